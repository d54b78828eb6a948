// The demo firmware on an emulated core, driven from the host as a window
// program drives it: its frames against the host's own demo frames, keys
// typed to its UART, its printed lines, and qemu gone by its pid at the
// end. The firmware build registers this program once per core, naming the
// ELF in PANEL_FIRMWARE_ELF and qemu's board in PANEL_FIRMWARE_BOARD.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "emulator/frame.h"
#include "emulator/qemu_firmware.h"
#include "emulator/terminal.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The host's frame of a tick that shows `command`, as the emulator draws it.
std::vector<unsigned char> host_frame(const std::string& command, bool inverted) {
  std::snprintf(command_buffer, sizeof command_buffer, "%s", command.c_str());
  command_buffer_index = static_cast<int>(std::strlen(command_buffer));
  LowLevelRenderer renderer(bit_buffer, kPanelWidth, kPanelHeight);
  draw_tick_frame(renderer, inverted);
  command_buffer_index = 0;
  command_buffer[0] = 0;
  return std::vector<unsigned char>(bit_buffer, bit_buffer + kPanelBytes);
}

bool process_gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

class FirmwareDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    options.elf = environment("PANEL_FIRMWARE_ELF");
    const std::string board = environment("PANEL_FIRMWARE_BOARD");
    ASSERT_FALSE(options.elf.empty()) << "PANEL_FIRMWARE_ELF names no firmware";
    ASSERT_TRUE(parse_qemu_board(board, options.board)) << "no board \"" << board << "\"";
    ASSERT_EQ(pipe2(output, O_CLOEXEC | O_NONBLOCK), 0);
    options.output_fd = output[1];
  }
  void TearDown() override {
    close(output[0]);
    close(output[1]);
  }

  // Reads what the firmware printed until it holds `text`, for at most
  // `seconds`.
  testing::AssertionResult wait_for_output(const std::string& text, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (printed.find(text) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) {
        return testing::AssertionFailure()
               << "the firmware did not print \"" << text << "\"; it printed \"" << printed << "\"";
      }
      pollfd fd = {output[0], POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left.count())) > 0) {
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

TEST_F(FirmwareDemo, SendsTheHostsFramesInOrder) {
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
      EXPECT_TRUE(frame == host_frame("", tick == 8)) << "tick " << tick;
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
    ASSERT_TRUE(wait_for_output("Command entered: ac\n", 10));
    firmware.send_keys("status --all");
    // The line shows on a frame of one of the next ticks.
    const std::vector<unsigned char> shown = host_frame("status --all", false);
    const std::vector<unsigned char> inverted = host_frame("status --all", true);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::vector<unsigned char> frame;
    bool seen = false;
    while (!seen && Clock::now() < deadline && !firmware.ended()) {
      if (firmware.take_latest_frame(frame)) seen = frame == shown || frame == inverted;
      poll(nullptr, 0, 5);
    }
    EXPECT_TRUE(seen) << "no frame showed the typed line; " << firmware.message();
    firmware.send_keys("\r");
    EXPECT_TRUE(wait_for_output("Command entered: status --all\n", 10));
    // A paste of 300 characters in one piece: the UART takes them as the
    // firmware reads them, none lost, and the line keeps its first 255.
    std::string paste;
    for (int i = 0; i < 300; ++i) paste += static_cast<char>('a' + i % 26);
    firmware.send_keys(paste + "\n");
    EXPECT_TRUE(wait_for_output("Command entered: " + paste.substr(0, 255) + "\n", 10));
  }
  EXPECT_TRUE(process_gone(pid));
}

}  // namespace
