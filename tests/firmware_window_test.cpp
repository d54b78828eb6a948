// A window program's --from-qemu in its window, with a stand-in for qemu
// (tests/firmware_stand_in.h) on PATH, so that what the program does when a
// firmware misbehaves can be shown without one: a real X server, a real
// pseudo-terminal, the window read back. The demo firmware itself runs in
// the window in firmware_loop_test.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/emulator_harness.h"
#include "tests/firmware_stand_in.h"

#ifndef DEMO_FRAMES_PATH
#error "DEMO_FRAMES_PATH, the built demo_frames program, is set by the build"
#endif

namespace {

constexpr milliseconds kStartTimeout{15000};
constexpr milliseconds kFrameTimeout{5000};
constexpr milliseconds kEndTimeout{5000};

bool process_gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

class FirmwareWindowStandIn : public WindowProgramTest {
 protected:
  void SetUp() override {
    WindowProgramTest::SetUp();
    firmware = scratch->file("firmware.elf");
    std::ofstream(firmware, std::ios::binary) << checked_elf();
    const char* path = std::getenv("PATH");
    saved_path = path != nullptr ? path : "";
  }
  void TearDown() override {
    program.reset();
    setenv("PATH", saved_path.c_str(), 1);
    WindowProgramTest::TearDown();
  }

  // demo_frames in its window with the stand-in doing `body`; `stand_in`
  // is the stand-in's pid.
  void start(const std::string& body) {
    setenv("PATH", write_stand_in(scratch->path(), body).c_str(), 1);
    EmulatorStart start;
    start.program = DEMO_FRAMES_PATH;
    start.arguments = {"--from-qemu", firmware, "--board", "microbit"};
    program = std::make_unique<EmulatorProcess>(*server, *scratch, start);
    const auto deadline = HarnessClock::now() + kStartTimeout;
    for (;;) {
      std::ifstream children("/proc/" + std::to_string(program->pid()) + "/task/" +
                             std::to_string(program->pid()) + "/children");
      if (children >> stand_in) break;
      ASSERT_LT(HarnessClock::now(), deadline) << "the stand-in for qemu did not start";
      poll(nullptr, 0, 5);
    }
  }

  testing::AssertionResult stand_in_gone() {
    const auto deadline = HarnessClock::now() + kEndTimeout;
    while (!process_gone(stand_in)) {
      if (HarnessClock::now() >= deadline) {
        return testing::AssertionFailure() << "the stand-in (pid " << stand_in << ") still runs";
      }
      poll(nullptr, 0, 5);
    }
    return testing::AssertionSuccess();
  }

  std::unique_ptr<EmulatorProcess> program;
  std::string firmware;
  std::string saved_path;
  pid_t stand_in = -1;
};

FrameImage all_white() {
  return FrameImage{400, 300, std::vector<unsigned char>(400 * 300 / 8, 0xFF)};
}

TEST_F(FirmwareWindowStandIn, ABadFrameEndsTheProgramWithOneLine) {
  start(stand_in_frame(1, "377", 296) + "exec sleep 60");
  int status = 0;
  ASSERT_TRUE(program->wait_for_end(&status, kStartTimeout));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << describe_wait_status(status);
  EXPECT_NE(program->output().find("demo_frames: bad frame from " + firmware +
                                   ": frame 1 is 296 x 300 pixels, but the panel is 400 x 300\r\n"),
            std::string::npos)
      << printable(program->output());
  EXPECT_TRUE(stand_in_gone());
  EXPECT_EQ(describe_settings_difference(program->terminal_settings(), program->settings_before()),
            "");
}

TEST_F(FirmwareWindowStandIn, AFirmwareThatEndsLeavesItsLastFrameShown) {
  start(stand_in_frame(1, "377") + "echo bye\nexit 0");
  ASSERT_TRUE(program->wait_for_window(kStartTimeout));
  ASSERT_TRUE(program->wait_for_output("demo_frames: " + firmware + " ended after 1 frame\r\n",
                                       kFrameTimeout));
  EXPECT_NE(program->output().find("bye\r\n"), std::string::npos) << printable(program->output());
  ASSERT_TRUE(program->wait_for_frame({all_white()}, "last", kFrameTimeout));
  EXPECT_FALSE(program->ended());
  program->request_close();
  int status = 0;
  ASSERT_TRUE(program->wait_for_end(&status, kEndTimeout));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe_wait_status(status);
}

TEST_F(FirmwareWindowStandIn, KeysGoToTheUartAsTypedWithEnterAsCarriageReturn) {
  // The UART is the socket qemu is given as "socket,id=uart,fd=N".
  const std::string keys = scratch->file("keys");
  start(
      "fd=$(printf '%s\\n' \"$@\" | sed -n 's/^socket,id=uart,fd=//p')\n"
      "eval \"head -c 5 <&$fd\" > " +
      keys + ".part && mv " + keys + ".part " + keys + "\nexec sleep 60");
  ASSERT_TRUE(program->wait_for_window(kStartTimeout));
  // Typed only once the program has the terminal: before, the terminal's
  // own line editing would take the delete.
  ASSERT_TRUE(program->wait_for_settings(
      [](const termios& t) { return (t.c_lflag & (ICANON | ECHO)) == 0; },
      "without echo and "
      "canonical mode",
      kStartTimeout));
  program->type("a\x7f");
  program->type("\x1b");
  program->type("z\n");
  const auto deadline = HarnessClock::now() + kFrameTimeout;
  while (access(keys.c_str(), F_OK) != 0) {
    ASSERT_LT(HarnessClock::now(), deadline) << "the UART did not get 5 bytes";
    poll(nullptr, 0, 5);
  }
  std::ifstream in(keys, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(printable(got.str()), printable("a\x7f\x1bz\r"));
  // The host keeps no command line of its own: nothing is printed.
  EXPECT_EQ(program->output().find("Command entered"), std::string::npos);
  program->request_close();
  int status = 0;
  ASSERT_TRUE(program->wait_for_end(&status, kEndTimeout));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe_wait_status(status);
  EXPECT_TRUE(stand_in_gone());
}

}  // namespace
