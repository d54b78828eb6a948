// The command line: the line editor's bytes, and the terminal settings and
// input reading of the real descriptors (a pseudo-terminal and a pipe put in
// place of standard input).
#include "emulator/terminal.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// Checks the command line at two levels. The editor tests push bytes straight into
// handle_command_char and look at the printed text and at the global command_buffer with its
// index, which SetUp empties because they outlive each test. The descriptor tests put a
// pseudo-terminal or a pipe in place of standard input, then call configure_terminal,
// restore_terminal or poll_terminal as the program would.
class LineEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    command_buffer_index = 0;
    command_buffer[0] = 0;
  }

  // Feeds the bytes to the editor and returns what it printed.
  static std::string type(const std::string& bytes) {
    testing::internal::CaptureStdout();
    for (char c : bytes) handle_command_char(c);
    return testing::internal::GetCapturedStdout();
  }

  // Takes the length from the index and not from the terminator, so the terminator needs a check
  // of its own.
  static std::string line() { return std::string(command_buffer, command_buffer_index); }
};

// printed is everything the bytes send to standard output, and line_after is what is still being
// edited afterwards.
struct Keys {
  const char* name;
  std::string bytes;
  const char* printed;
  const char* line_after;
};

// Deriving from LineEditor brings in its SetUp, so each case starts with an empty line.
class LineEditorKeys : public LineEditor, public ::testing::WithParamInterface<Keys> {};

TEST_P(LineEditorKeys, PrintsAndKeepsTheExpectedLine) {
  const Keys& k = GetParam();
  EXPECT_EQ(type(k.bytes), k.printed);
  EXPECT_EQ(line(), k.line_after);
  EXPECT_EQ(command_buffer[command_buffer_index], '\0');
}

// In the escape case, ESC, the tab and the two bytes of the accented letter are dropped, while
// '[', 'A' and 'z' are printable and stay, giving "[Az". The zero byte is appended as a string of
// its own because a C string would end at it.
INSTANTIATE_TEST_SUITE_P(
    Bytes, LineEditorKeys,
    ::testing::Values(
        Keys{"BackspaceDeletesTheLastCharacter", "abc\bd\n", "Command entered: abd\n", ""},
        Keys{"DeleteOnAnEmptyLineDoesNothing", "ab\x7f\x7f\x7f\x7fx\r", "Command entered: x\n", ""},
        Keys{"EnterOnAnEmptyLinePrintsItToo", "\n", "Command entered: \n", ""},
        Keys{"CarriageReturnSubmitsLikeLineFeed", "hi\rthere\n",
             "Command entered: hi\nCommand entered: there\n", ""},
        Keys{"EscapeSequenceLeavesItsPrintableTail", "\x1b[A\t\xc3\xa9z\n",
             "Command entered: [Az\n", ""},
        Keys{"ControlBytesAndHighBytesAreIgnored",
             std::string("a\x01\x02\x03\x04\x05\x06\x07\x0b\x0c\x0e\x1f\x80\xfe\xff", 15) +
                 std::string(1, '\0') + "b",
             "", "ab"},
        Keys{"LineWithoutEnterIsKept", "ls -la ~", "", "ls -la ~"},
        Keys{"EveryPrintableCharacterIsTaken", " !~", "", " !~"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Of 300 bytes 255 are kept. Delete leaves 254, Z fills the line again and Y is dropped, yet Enter
// still works on the full line and empties it.
TEST_F(LineEditor, HoldsAtMost255CharactersAndStillEdits) {
  type(std::string(300, 'q'));
  EXPECT_EQ(line(), std::string(255, 'q'));
  type("\x7f");
  EXPECT_EQ(line(), std::string(254, 'q'));
  type("Z");
  EXPECT_EQ(line(), std::string(254, 'q') + "Z");
  type("Y");
  EXPECT_EQ(line(), std::string(254, 'q') + "Z") << "full again: the byte is dropped";
  EXPECT_EQ(type("\n"), "Command entered: " + std::string(254, 'q') + "Z\n");
  EXPECT_EQ(command_buffer_index, 0);
}

// ---- Real descriptors as standard input -------------------------------

// Puts `fd` in place of standard input for the life of the object.
class StandardInputSwap {
 public:
  // The initializer duplicates the old standard input before the body replaces it; the other order
  // would lose it. The caller still owns fd.
  explicit StandardInputSwap(int fd) : saved_(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
  ~StandardInputSwap() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

TEST(TerminalSettings, EditingModeClearsOnlyCanonicalModeAndEcho) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before = {};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  // Both flags must be on at first, or finding them cleared later would prove nothing.
  ASSERT_TRUE(before.c_lflag & ICANON);
  ASSERT_TRUE(before.c_lflag & ECHO);
  {
    StandardInputSwap swap(slave);
    const termios saved = configure_terminal();
    EXPECT_EQ(std::memcmp(&saved, &before, sizeof saved), 0) << "returns the settings it replaced";

    termios during = {};
    // Settings belong to the terminal and not to a descriptor, so reading them through slave shows
    // what was changed through standard input.
    ASSERT_EQ(tcgetattr(slave, &during), 0);
    EXPECT_EQ(during.c_lflag, before.c_lflag & ~static_cast<tcflag_t>(ICANON | ECHO));
    EXPECT_TRUE(during.c_lflag & ISIG) << "Ctrl-C and Ctrl-Z keep working";
    EXPECT_EQ(during.c_iflag, before.c_iflag);
    EXPECT_EQ(during.c_oflag, before.c_oflag);
    EXPECT_EQ(during.c_cflag, before.c_cflag);
    EXPECT_EQ(std::memcmp(during.c_cc, before.c_cc, sizeof during.c_cc), 0);

    restore_terminal(saved);
    termios after = {};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
  }
  close(slave);
  close(master);
}

// Terminal calls fail on a pipe, so the value returned here describes no terminal, and
// restore_terminal has to cope with it.
TEST(TerminalSettings, AnythingButATerminalIsLeftAlone) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    StandardInputSwap swap(fds[0]);
    const termios saved = configure_terminal();
    restore_terminal(saved);  // must not fail or touch anything
  }
  close(fds[0]);
  close(fds[1]);
}

TEST(TerminalInput, EveryByteDeliveredTogetherIsHandledOnePerPoll) {
  // This test does not use the LineEditor fixture, so it empties the shared buffer itself.
  command_buffer_index = 0;
  command_buffer[0] = 0;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // All three bytes wait in the pipe before the first poll. A reader that took them into a buffer
  // of its own would then find the descriptor empty and hold back "bc".
  ASSERT_EQ(write(fds[1], "abc", 3), 3);
  {
    StandardInputSwap swap(fds[0]);
    poll_terminal();
    EXPECT_STREQ(command_buffer, "a") << "one byte per poll";
    poll_terminal();
    poll_terminal();
    EXPECT_STREQ(command_buffer, "abc") << "bytes that arrived together are not held back";
    // The write end is still open, so this is an input with no data and not one at its end.
    poll_terminal();  // nothing waiting: returns after its timeout
    EXPECT_STREQ(command_buffer, "abc");
  }
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
