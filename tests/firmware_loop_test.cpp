// The demo firmware on an emulated core, as a user meets it: driven from
// the host's side by the library a window program uses (its frames
// against the demo frames, keys typed to its UART, its printed lines), then
// in the window program itself: `demo_frames --from-qemu` in a real X
// server and a real pseudo-terminal, and headless, its frames equal to the
// host's own. After every test, qemu is gone by its pid.
//
// The firmware build registers this program once per core, naming the
// ELF in PANEL_FIRMWARE_ELF and qemu's board in PANEL_FIRMWARE_BOARD.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "emulator/qemu_firmware.h"
#include "tests/emulator_harness.h"
#include "tests/run_program.h"

#ifndef DEMO_FRAMES_PATH
#error "DEMO_FRAMES_PATH, the built demo_frames program, is set by the build"
#endif

namespace {

constexpr milliseconds kStartTimeout{15000};
constexpr milliseconds kFrameTimeout{8000};
constexpr milliseconds kEndTimeout{5000};

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

const std::string& firmware_elf() {
  static const std::string elf = environment("PANEL_FIRMWARE_ELF");
  return elf;
}
const std::string& board_name() {
  static const std::string board = environment("PANEL_FIRMWARE_BOARD");
  return board;
}

// A frame as the firmware sent it.
FrameImage frame_of(const std::vector<unsigned char>& bytes) { return FrameImage{400, 300, bytes}; }

bool process_gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// Polls until the process no longer exists.
testing::AssertionResult wait_until_gone(pid_t pid, milliseconds timeout) {
  const auto deadline = HarnessClock::now() + timeout;
  while (!process_gone(pid)) {
    if (HarnessClock::now() >= deadline) {
      return testing::AssertionFailure() << "qemu (pid " << pid << ") still runs";
    }
    poll(nullptr, 0, 5);
  }
  return testing::AssertionSuccess();
}

void SetUpFirmware() {
  ASSERT_FALSE(firmware_elf().empty()) << "PANEL_FIRMWARE_ELF names no firmware";
  QemuBoard board;
  ASSERT_TRUE(parse_qemu_board(board_name(), board)) << "no board \"" << board_name() << "\"";
}

// ---- The library a window program uses ----------------------------------

class FirmwareDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpFirmware();
    options.elf = firmware_elf();
    parse_qemu_board(board_name(), options.board);
    ASSERT_EQ(pipe2(output, O_CLOEXEC | O_NONBLOCK), 0);
    options.output_fd = output[1];
  }
  void TearDown() override {
    close(output[0]);
    close(output[1]);
  }

  // Reads what the firmware printed until it holds `text`.
  testing::AssertionResult wait_for_output(const std::string& text, milliseconds timeout) {
    const auto deadline = HarnessClock::now() + timeout;
    while (printed.find(text) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<milliseconds>(deadline - HarnessClock::now()).count();
      if (left <= 0) {
        return testing::AssertionFailure() << "the firmware did not print \"" << printable(text)
                                           << "\"; it printed \"" << printable(printed) << "\"";
      }
      pollfd fd = {output[0], POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left)) > 0) {
        char chunk[256];
        const ssize_t got = read(output[0], chunk, sizeof chunk);
        if (got > 0) printed.append(chunk, static_cast<size_t>(got));
      }
    }
    return testing::AssertionSuccess();
  }

  QemuFirmwareOptions options;
  int output[2] = {-1, -1};
  std::string printed;
};

TEST_F(FirmwareDemo, SendsTheDemoFramesInOrder) {
  options.every_frame = true;
  pid_t pid = -1;
  {
    QemuFirmware firmware;
    std::string error;
    ASSERT_TRUE(firmware.start(options, error)) << error;
    pid = firmware.pid();
    // Ticks 1 to 7 as drawn, tick 8 inverted.
    for (int tick = 1; tick <= 8; ++tick) {
      std::vector<unsigned char> frame;
      ASSERT_TRUE(firmware.next_frame(frame)) << firmware.message();
      EXPECT_EQ(describe_difference(frame_of(frame), expected_frame("", tick == 8)), "")
          << "tick " << tick;
    }
    EXPECT_FALSE(firmware.ended()) << firmware.message();
  }
  EXPECT_TRUE(process_gone(pid));
}

TEST_F(FirmwareDemo, TypedKeysReachItsCommandLine) {
  pid_t pid = -1;
  {
    QemuFirmware firmware;
    std::string error;
    ASSERT_TRUE(firmware.start(options, error)) << error;
    pid = firmware.pid();
    // Backspace and delete edit the line as the emulator's editor does.
    firmware.send_keys("ab\x08");
    firmware.send_keys("cx\x7f\n");
    ASSERT_TRUE(wait_for_output("Command entered: ac\n", kFrameTimeout));
    firmware.send_keys("ship ahoy");
    // The line shows on a frame of one of the next ticks.
    const FrameImage shown = expected_frame("ship ahoy", false);
    const FrameImage inverted = expected_frame("ship ahoy", true);
    const auto deadline = HarnessClock::now() + kFrameTimeout;
    std::vector<unsigned char> frame;
    bool seen = false;
    while (!seen && HarnessClock::now() < deadline && !firmware.ended()) {
      if (firmware.take_latest_frame(frame)) {
        const FrameImage picture = frame_of(frame);
        seen = picture == shown || picture == inverted;
      }
      poll(nullptr, 0, 5);
    }
    EXPECT_TRUE(seen) << "no frame showed the typed line; " << firmware.message();
    firmware.send_keys("\r");
    EXPECT_TRUE(wait_for_output("Command entered: ship ahoy\n", kFrameTimeout));
    // A paste of 300 characters in one piece: the UART takes them as the
    // firmware reads them, none lost, and the line keeps its first 255.
    std::string paste;
    for (int i = 0; i < 300; ++i) paste += static_cast<char>('a' + i % 26);
    firmware.send_keys(paste + "\n");
    EXPECT_TRUE(wait_for_output("Command entered: " + paste.substr(0, 255) + "\n", kFrameTimeout));
  }
  EXPECT_TRUE(process_gone(pid));
}

// ---- demo_frames --from-qemu ----------------------------------------------

// The qemu that `program` started: its one child.
pid_t child_of(pid_t program, milliseconds timeout) {
  const auto deadline = HarnessClock::now() + timeout;
  for (;;) {
    std::ifstream children("/proc/" + std::to_string(program) + "/task/" + std::to_string(program) +
                           "/children");
    pid_t child = -1;
    if (children >> child) return child;
    if (HarnessClock::now() >= deadline) return -1;
    poll(nullptr, 0, 5);
  }
}

class FirmwareWindow : public WindowProgramTest {
 protected:
  FirmwareWindow() : WindowProgramTest(board_name()) {}
  void SetUp() override {
    SetUpFirmware();
    WindowProgramTest::SetUp();
  }
  void TearDown() override {
    program.reset();
    WindowProgramTest::TearDown();
  }

  // demo_frames running the firmware in its window, in a terminal of its
  // own; `qemu` is the pid of the qemu it started.
  void start() {
    EmulatorStart start;
    start.program = DEMO_FRAMES_PATH;
    start.arguments = {"--from-qemu", firmware_elf(), "--board", board_name()};
    program = std::make_unique<EmulatorProcess>(*server, *scratch, start);
    ASSERT_TRUE(program->wait_for_window(kStartTimeout));
    qemu = child_of(program->pid(), kStartTimeout);
    ASSERT_GT(qemu, 0);
    std::ifstream comm("/proc/" + std::to_string(qemu) + "/comm");
    std::string name;
    comm >> name;
    EXPECT_EQ(name, "qemu-system-arm");
  }

  std::unique_ptr<EmulatorProcess> program;
  pid_t qemu = -1;
};

TEST_F(FirmwareWindow, ShowsItsFramesTakesKeysAndEndsWithTheWindow) {
  start();
  const std::vector<FrameImage> empty_line = {expected_frame("", false), expected_frame("", true)};
  ASSERT_TRUE(program->wait_for_frame(empty_line, "first", kFrameTimeout));
  program->type("hello");
  const std::vector<FrameImage> typed = {expected_frame("hello", false),
                                         expected_frame("hello", true)};
  ASSERT_TRUE(program->wait_for_frame(typed, "typed", kFrameTimeout));
  // The firmware's own line, printed by the firmware and passed on.
  program->type("\n");
  EXPECT_TRUE(program->wait_for_output("Command entered: hello", kFrameTimeout));
  ASSERT_TRUE(program->wait_for_frame(empty_line, "entered", kFrameTimeout));
  program->request_close();
  int status = 0;
  ASSERT_TRUE(program->wait_for_end(&status, kEndTimeout));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe_wait_status(status);
  EXPECT_TRUE(wait_until_gone(qemu, kEndTimeout));
  // The terminal is given back as it was.
  EXPECT_EQ(describe_settings_difference(program->terminal_settings(), program->settings_before()),
            "");
}

TEST_F(FirmwareWindow, QemuEndsWhenTheProgramIsKilled) {
  start();
  program->send_signal(SIGTERM);
  int status = 0;
  ASSERT_TRUE(program->wait_for_end(&status, kEndTimeout));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << describe_wait_status(status);
  EXPECT_TRUE(wait_until_gone(qemu, kEndTimeout));
}

// The pids of qemu processes still running `elf` (zombies aside), from
// /proc: a headless run gives no pid to watch while it runs.
std::vector<pid_t> qemus_running(const std::string& elf) {
  std::vector<pid_t> pids;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return pids;
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string command = bytes.str();
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t paren = line.rfind(')');
    const bool zombie = paren != std::string::npos && line.compare(paren + 1, 3, " Z ") == 0;
    if (!zombie && command.find("qemu-system-arm") != std::string::npos &&
        command.find(std::string(1, '\0') + elf + std::string(1, '\0')) != std::string::npos) {
      pids.push_back(pid);
    }
  }
  closedir(proc);
  return pids;
}

std::string file_contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(FirmwareHeadless, WritesTheHostsFramesBitForBit) {
  SetUpFirmware();
  ScratchDir scratch("firmware_loop_test.headless." + board_name());
  const std::string host = scratch.file("host");
  const std::string core = scratch.file("core");
  ASSERT_EQ(mkdir(host.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(core.c_str(), 0700), 0);
  const ProgramRun on_host = run_program(DEMO_FRAMES_PATH, {"--frames", "9", "--out", host});
  ASSERT_TRUE(on_host.exited_with(0)) << on_host.err;
  const ProgramRun on_core = run_program(
      DEMO_FRAMES_PATH,
      {"--from-qemu", firmware_elf(), "--board", board_name(), "--frames", "9", "--out", core});
  ASSERT_TRUE(on_core.exited_with(0)) << on_core.err;
  EXPECT_EQ(on_core.err, "");
  EXPECT_EQ(qemus_running(firmware_elf()), std::vector<pid_t>()) << "qemu outlived the program";
  for (int n = 1; n <= 9; ++n) {
    for (const char* type : {"pbm", "png"}) {
      char name[32];
      std::snprintf(name, sizeof name, "/frame-%04d.%s", n, type);
      const std::string expected = file_contents(host + name);
      ASSERT_FALSE(expected.empty()) << name;
      EXPECT_TRUE(file_contents(core + name) == expected) << name << " differs";
    }
  }
  // A build for the other core: one line naming the board it is for.
  const std::string other = board_name() == "microbit" ? "mps2-an386" : "microbit";
  const ProgramRun crossed = run_program(
      DEMO_FRAMES_PATH,
      {"--from-qemu", firmware_elf(), "--board", other, "--frames", "1", "--out", core});
  EXPECT_TRUE(crossed.exited_with(1));
  EXPECT_NE(crossed.err.find(" is built for another core than the " + other + "'s"),
            std::string::npos)
      << crossed.err;
  EXPECT_NE(crossed.err.find(" runs with --board " + board_name() + "\n"), std::string::npos)
      << crossed.err;
  // A file that is not a firmware: one line and status 1, before any qemu.
  const ProgramRun wrong =
      run_program(DEMO_FRAMES_PATH, {"--from-qemu", core + "/frame-0001.pbm", "--board",
                                     board_name(), "--frames", "1", "--out", core});
  EXPECT_TRUE(wrong.exited_with(1));
  EXPECT_EQ(wrong.err, "demo_frames: " + core +
                           "/frame-0001.pbm is not an ELF file; give the firmware's .elf\n");
}

}  // namespace
