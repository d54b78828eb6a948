// The built emulator as a user meets it: its window on a real X server,
// read back pixel by pixel, and keys typed into a real terminal. Each test
// starts a server and an emulator of its own; one launch serves several
// checks in a row, since a launch costs about a second.
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tests/emulator_harness.h"

namespace {

// The window appears once the emulator has made its GL context; a loaded
// machine may take a while for that, while everything after it is paced by
// the 500 ms tick.
constexpr milliseconds kStartTimeout{15000};
constexpr milliseconds kFrameTimeout{3000};
constexpr milliseconds kEndTimeout{5000};
constexpr int kTickMs = 500;
// Bytes reach the line within a pass or two of the loop, so what was typed
// shows at the next tick, at worst the one after.
constexpr milliseconds kNextTicksTimeout{5 * kTickMs / 2};

bool editing(const termios& t) { return (t.c_lflag & (ECHO | ICANON)) == 0; }

double seconds_between(HarnessClock::time_point from, HarnessClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

class EmulatorTest : public WindowProgramTest {
 protected:
  void TearDown() override {
    if (HasFailure() && emulator) {
      std::ofstream(scratch->file("terminal.txt"), std::ios::binary) << emulator->output();
    }
    emulator.reset();
    WindowProgramTest::TearDown();
  }

  // Starts the emulator and waits for its window; on a terminal it owns in
  // the foreground, also for the terminal to be taken out of echo and
  // canonical mode.
  void start_emulator(EmulatorStart start = EmulatorStart()) {
    emulator = std::make_unique<EmulatorProcess>(*server, *scratch, start);
    ASSERT_TRUE(emulator->wait_for_window(kStartTimeout));
    if (start.input == EmulatorStart::Input::kTerminal && !start.background) {
      ASSERT_TRUE(
          emulator->wait_for_settings(editing, "echo and canonical mode off", kFrameTimeout));
    }
  }

  // Closes the window as a window manager does, and expects a clean exit
  // that gives the terminal back as it was.
  void close_and_expect_clean_exit() {
    emulator->request_close();
    int status = 0;
    ASSERT_TRUE(emulator->wait_for_end(&status, kEndTimeout));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe_wait_status(status);
    EXPECT_EQ(
        describe_settings_difference(emulator->terminal_settings(), emulator->settings_before()),
        "");
  }

  std::unique_ptr<EmulatorProcess> emulator;
};

// Watches the window while it shows `showing`, until it shows `next`.
// Every look in between must be exactly one of the two. `changed` receives
// the look that first showed `next`.
testing::AssertionResult watch_until_change(EmulatorProcess& emulator, const FrameImage& showing,
                                            const FrameImage& next, const std::string& label,
                                            milliseconds timeout, WindowCapture* changed) {
  const auto deadline = HarnessClock::now() + timeout;
  while (HarnessClock::now() < deadline) {
    WindowCapture look = emulator.capture();
    if (!look.ok) return testing::AssertionFailure() << label << ": " << look.error;
    if (look.picture == next) {
      *changed = look;
      return testing::AssertionSuccess();
    }
    if (look.picture != showing) {
      return testing::AssertionFailure()
             << label << ": the window showed a frame that is neither; against the one before: "
             << describe_difference(look.picture, showing) << "\n"
             << emulator.save_mismatch(look.picture, showing, label);
    }
    int ignored = 0;
    static_cast<void>(emulator.wait_for_state_change(&ignored, milliseconds(10)));
    if (emulator.ended()) return testing::AssertionFailure() << label << ": the emulator ended";
  }
  return testing::AssertionFailure()
         << label << ": the window did not change within " << timeout.count() << " ms";
}

using WindowTest = EmulatorTest;

TEST_F(WindowTest, ShowsTheDemoFrameAndFlipsItEveryEighthTick) {
  const FrameImage drawn = expected_frame("", false);
  const FrameImage inverse = expected_frame("", true);
  ASSERT_EQ(inverse, inverted_frame(drawn));
  ASSERT_NE(drawn, expected_frame("x", false)) << "the command line must show in the frame";

  ASSERT_NO_FATAL_FAILURE(start_emulator());

  // Until the first tick the window shows the panel as it starts, all
  // clear; the first tick's frame is the demo frame itself.
  FrameImage clear = drawn;
  std::fill(clear.bits.begin(), clear.bits.end(), 0);
  WindowCapture first;
  ASSERT_TRUE(watch_until_change(*emulator, clear, drawn, "first-frame", kFrameTimeout, &first));
  if (const char* png = std::getenv("EMULATOR_WINDOW_PNG")) {
    EXPECT_TRUE(write_png(first.picture, png)) << png;
  }

  // Ticks 1 to 7 as drawn, then 8 to 15 as the exact inverse, then as drawn
  // again from tick 16.
  WindowCapture flipped;
  ASSERT_TRUE(watch_until_change(*emulator, drawn, inverse, "ticks-1-to-7",
                                 milliseconds(7 * kTickMs) + kFrameTimeout, &flipped));
  EXPECT_EQ(flipped.picture, inverted_frame(first.picture));
  WindowCapture flipped_back;
  ASSERT_TRUE(watch_until_change(*emulator, inverse, drawn, "ticks-8-to-15",
                                 milliseconds(8 * kTickMs) + kFrameTimeout, &flipped_back));

  // Ticks are never early but may each be a little late, so the 8 ticks
  // shown inverted last at least 4 s, and the 7 ticks before them last 7/8
  // of the inverted stretch, give or take half a tick. An off-by-one in the
  // inversion cycle shifts that by a whole tick.
  const double drawn_stretch = seconds_between(first.answered, flipped.answered);
  const double inverted_stretch = seconds_between(flipped.answered, flipped_back.answered);
  EXPECT_GE(inverted_stretch, 8 * kTickMs / 1000.0 - 0.1);
  EXPECT_NEAR(drawn_stretch, inverted_stretch * 7 / 8, inverted_stretch / 16)
      << "the display flipped after " << drawn_stretch << " s as drawn and " << inverted_stretch
      << " s inverted";
}

// Keys typed into the terminal build the command line without echo, and
// Enter prints it.
struct TypingCase {
  const char* name;
  const char* keys;  // typed one at a time
  const char* printed;
};

using TypingTest = EmulatorTest;

TEST_F(TypingTest, EditsTheLineWithoutEchoAndShowsAPasteAtOnce) {
  const TypingCase cases[] = {
      {"delete key and carriage return",
       "abc\x7f"
       "d\r",
       "Command entered: abd\r\n"},
      {"backspace key and line feed",
       "abc\x08"
       "d\n",
       "Command entered: abd\r\n"},
  };
  ASSERT_NO_FATAL_FAILURE(start_emulator());
  ASSERT_TRUE(emulator->wait_for_frame({expected_frame("", false), expected_frame("", true)},
                                       "before-typing", kFrameTimeout));

  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t start = emulator->output().size();
    for (const char* key = c.keys; *key != 0; ++key) emulator->type(std::string(1, *key));
    ASSERT_TRUE(emulator->wait_for_output(c.printed, kFrameTimeout, start));
    const std::string since = emulator->output().substr(start);
    EXPECT_EQ(since.find("Command entered:"), since.find(c.printed)) << printable(since);
    // An echo would put the letters on the terminal before the printed line.
    const std::string before_line = since.substr(0, since.find("Command entered:"));
    EXPECT_TRUE(before_line.find("ab") == std::string::npos)
        << "the typed keys were echoed: \"" << printable(since) << "\"";
  }

  // A paste arrives as one write; every byte of it must reach the line
  // without waiting for another key.
  const std::vector<FrameImage> pasted = {expected_frame("xyz", false),
                                          expected_frame("xyz", true)};
  emulator->type("xyz");
  EXPECT_TRUE(emulator->wait_for_frame(pasted, "paste", kNextTicksTimeout));
  if (const char* png = std::getenv("EMULATOR_PASTE_PNG")) {
    const WindowCapture look = emulator->capture();
    EXPECT_TRUE(look.ok && write_png(look.picture, png)) << png;
  }

  // Enter prints the pasted line and empties the line in the window too.
  const size_t before_enter = emulator->output().size();
  emulator->type("\r");
  EXPECT_TRUE(emulator->wait_for_output("Command entered: xyz\r\n", kFrameTimeout, before_enter));
  EXPECT_TRUE(emulator->wait_for_frame({expected_frame("", false), expected_frame("", true)},
                                       "emptied", kNextTicksTimeout));
}

using CloseTest = EmulatorTest;

TEST_F(CloseTest, ClosingTheWindowExitsWithZeroAndGivesTheTerminalBack) {
  ASSERT_NO_FATAL_FAILURE(start_emulator());
  ASSERT_TRUE(editing(emulator->terminal_settings()));
  ASSERT_NO_FATAL_FAILURE(close_and_expect_clean_exit());
  const termios after = emulator->terminal_settings();
  EXPECT_NE(after.c_lflag & ECHO, 0u);
  EXPECT_NE(after.c_lflag & ICANON, 0u);
}

// The ways a user or the system ends the emulator by a signal, and the
// faults; each must give the terminal back before the process dies of that
// signal. (The faults as the processor raises them are in the window
// library's tests.)
struct EndingSignalCase {
  const char* name;
  const char* key;  // typed into the terminal; nullptr to send `sig` with kill()
  int sig;
};

void PrintTo(const EndingSignalCase& c, std::ostream* os) { *os << c.name; }

class EndingSignalTest : public EmulatorTest,
                         public testing::WithParamInterface<EndingSignalCase> {};

TEST_P(EndingSignalTest, RestoresTheTerminalAndDiesOfTheSignal) {
  const EndingSignalCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start_emulator());
  if (c.key != nullptr) {
    emulator->type(c.key);
  } else {
    emulator->send_signal(c.sig);
  }
  int status = 0;
  ASSERT_TRUE(emulator->wait_for_end(&status, kEndTimeout));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << describe_wait_status(status);
  EXPECT_EQ(
      describe_settings_difference(emulator->terminal_settings(), emulator->settings_before()), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest,
                         testing::Values(EndingSignalCase{"InterruptKey", "\x03", SIGINT},
                                         EndingSignalCase{"QuitKey", "\x1c", SIGQUIT},
                                         EndingSignalCase{"Terminate", nullptr, SIGTERM},
                                         EndingSignalCase{"HangUp", nullptr, SIGHUP},
                                         EndingSignalCase{"BrokenPipe", nullptr, SIGPIPE},
                                         EndingSignalCase{"Abort", nullptr, SIGABRT},
                                         EndingSignalCase{"Segfault", nullptr, SIGSEGV},
                                         EndingSignalCase{"BusError", nullptr, SIGBUS},
                                         EndingSignalCase{"ArithmeticFault", nullptr, SIGFPE}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

using HangUpTest = EmulatorTest;

TEST_F(HangUpTest, IgnoredAtTheStartItStaysIgnored) {
  // nohup: the user asked for the program to outlive the terminal.
  EmulatorStart start;
  start.hangup_ignored = true;
  ASSERT_NO_FATAL_FAILURE(start_emulator(start));
  emulator->send_signal(SIGHUP);
  int status = 0;
  EXPECT_FALSE(emulator->wait_for_state_change(&status, milliseconds(2 * kTickMs)))
      << "the emulator " << describe_wait_status(status);
  ASSERT_TRUE(emulator->wait_for_frame({expected_frame("", false), expected_frame("", true)},
                                       "after-hangup", kFrameTimeout));
  ASSERT_NO_FATAL_FAILURE(close_and_expect_clean_exit());
}

using SuspendTest = EmulatorTest;

TEST_F(SuspendTest, SuspendKeyGivesTheTerminalBackUntilContinued) {
  ASSERT_NO_FATAL_FAILURE(start_emulator());

  emulator->type("\x1a");
  int status = 0;
  ASSERT_TRUE(emulator->wait_for_state_change(&status, kEndTimeout));
  ASSERT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGTSTP) << describe_wait_status(status);
  EXPECT_EQ(
      describe_settings_difference(emulator->terminal_settings(), emulator->settings_before()), "");

  emulator->send_signal(SIGCONT);
  ASSERT_TRUE(emulator->wait_for_state_change(&status, kEndTimeout));
  ASSERT_TRUE(WIFCONTINUED(status)) << describe_wait_status(status);
  ASSERT_TRUE(
      emulator->wait_for_settings(editing, "echo and canonical mode off again", kFrameTimeout));

  // Back at work: keys still reach the line, and the window still refreshes.
  emulator->type("k");
  emulator->type("\r");
  EXPECT_TRUE(emulator->wait_for_output("Command entered: k\r\n", kFrameTimeout));
  EXPECT_TRUE(emulator->wait_for_frame({expected_frame("", false), expected_frame("", true)},
                                       "after-continue", kFrameTimeout));
  ASSERT_NO_FATAL_FAILURE(close_and_expect_clean_exit());
}

using NotATerminalTest = EmulatorTest;

TEST_F(NotATerminalTest, RunsCalmlyAtEndOfInputAndLeavesTheTerminalAlone) {
  ASSERT_NO_FATAL_FAILURE(start_emulator(EmulatorStart{EmulatorStart::Input::kNull}));
  ASSERT_TRUE(emulator->wait_for_frame({expected_frame("", false)}, "first-frame", kFrameTimeout));

  // Standard input is at its end from the start. A loop that kept reading
  // it would use a whole core; the paced loop leaves most of it idle.
  const double cpu_before = emulator->cpu_seconds();
  const auto wall_before = HarnessClock::now();
  int status = 0;
  EXPECT_FALSE(emulator->wait_for_state_change(&status, milliseconds(2000)))
      << "the emulator should keep running";
  const double cpu_share =
      (emulator->cpu_seconds() - cpu_before) / seconds_between(wall_before, HarnessClock::now());
  EXPECT_LT(cpu_share, 0.6) << "the emulator used " << cpu_share * 100
                            << "% of a core with nothing to read";

  // Its output is a terminal, but not its input: the settings stay as they
  // were all along.
  EXPECT_EQ(
      describe_settings_difference(emulator->terminal_settings(), emulator->settings_before()), "");
  ASSERT_NO_FATAL_FAILURE(close_and_expect_clean_exit());
}

// As under xvfb-run: the emulator is the X server's only client. A server
// whose last client leaves resets itself and refuses connections for a
// moment, so every start must keep one connection open from its first
// until its window is up; a gap is a start that a loaded machine aborts.
// Nothing else connects until the emulator takes the terminal, which it
// does only once its window is open.
std::string connection_gap(const std::vector<long>& events, pid_t emulator) {
  int open = 0;
  bool started = false;
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i] == emulator) {
      ++open;
      started = true;
    } else if (events[i] == -emulator) {
      if (--open == 0) {
        return "the emulator's connections all closed at event " + std::to_string(i + 1) + " of " +
               std::to_string(events.size()) + ", before its window was up";
      }
    }
  }
  return started ? "" : "the emulator never connected";
}

TEST(StartTest, AsTheServersOnlyClientItKeepsAConnectionUntilItsWindowIsUp) {
  constexpr int kStarts = 5;
  for (int start = 1; start <= kStarts; ++start) {
    SCOPED_TRACE("start " + std::to_string(start) + " of " + std::to_string(kStarts));
    ScratchDir scratch("emulator_window_test.StartTest");
    XvfbServer server(scratch.file("xvfb.log"), XvfbServer::Connection::kLater);
    EmulatorProcess emulator(server, scratch);
    ASSERT_TRUE(emulator.wait_for_settings(editing, "echo and canonical mode off", kStartTimeout));
    server.connect();
    const std::string gap = connection_gap(server.client_connections(), emulator.pid());
    if (!gap.empty()) scratch.keep();
    EXPECT_EQ(gap, "") << "the server's log is " << scratch.file("xvfb.log");
    ASSERT_TRUE(emulator.wait_for_window(kFrameTimeout));
    ASSERT_TRUE(emulator.wait_for_frame({expected_frame("", false)}, "first-frame", kFrameTimeout));
    emulator.request_close();
    int status = 0;
    ASSERT_TRUE(emulator.wait_for_end(&status, kEndTimeout));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe_wait_status(status);
    EXPECT_EQ(
        describe_settings_difference(emulator.terminal_settings(), emulator.settings_before()), "");
  }
}

using BrokenPipeTest = EmulatorTest;

// `emulator | true`: the reader of its output has gone, so the first line
// Enter prints kills it with SIGPIPE.
TEST_F(BrokenPipeTest, EnterIntoAGoneReaderRestoresTheTerminalAndDiesOfSigpipe) {
  EmulatorStart start;
  start.output = EmulatorStart::Output::kBrokenPipe;
  ASSERT_NO_FATAL_FAILURE(start_emulator(start));
  emulator->type("ls\r");
  int status = 0;
  ASSERT_TRUE(emulator->wait_for_end(&status, kEndTimeout));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << describe_wait_status(status);
  EXPECT_EQ(
      describe_settings_difference(emulator->terminal_settings(), emulator->settings_before()), "");
}

// The display goes away under the window: one line, status 1, and the
// terminal as it was.
struct DisplayLossCase {
  const char* name;
  bool kill_server;  // else the window's X client is killed
};

void PrintTo(const DisplayLossCase& c, std::ostream* os) { *os << c.name; }

class DisplayLossTest : public EmulatorTest, public testing::WithParamInterface<DisplayLossCase> {};

TEST_P(DisplayLossTest, SaysSoGivesTheTerminalBackAndExitsWithOne) {
  ASSERT_NO_FATAL_FAILURE(start_emulator());
  ASSERT_TRUE(emulator->wait_for_frame({expected_frame("", false)}, "first-frame", kFrameTimeout));
  const size_t before_loss = emulator->output().size();
  if (GetParam().kill_server) {
    server->kill_server();
  } else {
    emulator->kill_window_client();
  }
  int status = 0;
  ASSERT_TRUE(emulator->wait_for_end(&status, kEndTimeout));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << describe_wait_status(status);
  EXPECT_EQ(emulator->output().substr(before_loss),
            "emulator: lost the connection to the display\r\n");
  EXPECT_EQ(
      describe_settings_difference(emulator->terminal_settings(), emulator->settings_before()), "");
}

INSTANTIATE_TEST_SUITE_P(Display, DisplayLossTest,
                         testing::Values(DisplayLossCase{"ServerKilled", true},
                                         DisplayLossCase{"WindowClientKilled", false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Started with standard input, output or error closed: the window's
// connection must not take the descriptor's place, where the keyboard
// poll would read its bytes or the printed lines would be written into it.
struct ClosedDescriptorCase {
  const char* name;
  EmulatorStart start;
};

void PrintTo(const ClosedDescriptorCase& c, std::ostream* os) { *os << c.name; }

class ClosedDescriptorTest : public EmulatorTest,
                             public testing::WithParamInterface<ClosedDescriptorCase> {};

TEST_P(ClosedDescriptorTest, RunsAsUsualAndExitsCleanly) {
  const EmulatorStart start = GetParam().start;
  ASSERT_NO_FATAL_FAILURE(start_emulator(start));
  ASSERT_TRUE(emulator->wait_for_frame({expected_frame("", false)}, "first-frame", kFrameTimeout));
  emulator->move_pointer_over_window();
  if (start.input == EmulatorStart::Input::kTerminal) {
    const size_t before_enter = emulator->output().size();
    emulator->type("ab\r");
    if (start.output == EmulatorStart::Output::kTerminal) {
      EXPECT_TRUE(
          emulator->wait_for_output("Command entered: ab\r\n", kFrameTimeout, before_enter));
    }
  }
  // A few ticks later it still runs and shows the frame.
  emulator->move_pointer_over_window();
  int status = 0;
  EXPECT_FALSE(emulator->wait_for_state_change(&status, milliseconds(3 * kTickMs)))
      << "the emulator " << describe_wait_status(status);
  ASSERT_TRUE(emulator->wait_for_frame({expected_frame("", false)}, "later", kFrameTimeout));
  ASSERT_NO_FATAL_FAILURE(close_and_expect_clean_exit());
}

EmulatorStart closed(EmulatorStart::Input input, EmulatorStart::Output output, bool error) {
  EmulatorStart start;
  start.input = input;
  start.output = output;
  start.error_closed = error;
  return start;
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, ClosedDescriptorTest,
    testing::Values(ClosedDescriptorCase{"Input", closed(EmulatorStart::Input::kClosed,
                                                         EmulatorStart::Output::kTerminal, false)},
                    ClosedDescriptorCase{"Output", closed(EmulatorStart::Input::kTerminal,
                                                          EmulatorStart::Output::kClosed, false)},
                    ClosedDescriptorCase{"Error", closed(EmulatorStart::Input::kTerminal,
                                                         EmulatorStart::Output::kTerminal, true)}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Job control: the emulator never takes a terminal whose foreground is
// another process group, and is never stopped on its way out.
using BackgroundTest = EmulatorTest;

TEST_F(BackgroundTest, StartedInTheBackgroundItLeavesTheTerminalAloneAndEndsOnSigterm) {
  EmulatorStart start;
  start.background = true;
  ASSERT_NO_FATAL_FAILURE(start_emulator(start));
  ASSERT_TRUE(emulator->wait_for_frame({expected_frame("", false)}, "first-frame", kFrameTimeout));
  int status = 0;
  EXPECT_FALSE(emulator->wait_for_state_change(&status, milliseconds(3 * kTickMs)))
      << "the emulator " << describe_wait_status(status);
  EXPECT_EQ(
      describe_settings_difference(emulator->terminal_settings(), emulator->settings_before()), "");
  // Brought to the foreground (fg), it takes the terminal as its keyboard.
  ASSERT_TRUE(emulator->give_foreground_to_emulator());
  ASSERT_TRUE(emulator->wait_for_settings(editing, "echo and canonical mode off", kFrameTimeout));
  emulator->type("k\r");
  EXPECT_TRUE(emulator->wait_for_output("Command entered: k\r\n", kFrameTimeout));
  emulator->send_signal(SIGTERM);
  ASSERT_TRUE(emulator->wait_for_end(&status, kEndTimeout));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << describe_wait_status(status);
  EXPECT_EQ(
      describe_settings_difference(emulator->terminal_settings(), emulator->settings_before()), "");
}

TEST_F(BackgroundTest, SentToTheBackgroundWithTheTerminalTakenSigtermStillEndsIt) {
  // As after a stop that cannot be caught (SIGSTOP), the shell takes the
  // foreground and continues the job in the background (bg): the terminal
  // is still in the emulator's settings.
  ASSERT_NO_FATAL_FAILURE(start_emulator());
  emulator->send_signal(SIGSTOP);
  int status = 0;
  ASSERT_TRUE(emulator->wait_for_state_change(&status, kEndTimeout));
  ASSERT_TRUE(WIFSTOPPED(status)) << describe_wait_status(status);
  ASSERT_TRUE(emulator->give_foreground_to_shell());
  emulator->send_signal(SIGCONT);
  ASSERT_TRUE(emulator->wait_for_state_change(&status, kEndTimeout));
  ASSERT_TRUE(WIFCONTINUED(status)) << describe_wait_status(status);
  emulator->send_signal(SIGTERM);
  ASSERT_TRUE(emulator->wait_for_state_change(&status, kEndTimeout));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << describe_wait_status(status);
  EXPECT_EQ(
      describe_settings_difference(emulator->terminal_settings(), emulator->settings_before()), "");
}

TEST_F(BackgroundTest, SuspendedThenContinuedInTheBackgroundItRunsOnWithoutTheTerminal) {
  ASSERT_NO_FATAL_FAILURE(start_emulator());
  emulator->type("\x1a");
  int status = 0;
  ASSERT_TRUE(emulator->wait_for_state_change(&status, kEndTimeout));
  ASSERT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGTSTP) << describe_wait_status(status);
  ASSERT_TRUE(emulator->give_foreground_to_shell());
  emulator->send_signal(SIGCONT);
  ASSERT_TRUE(emulator->wait_for_state_change(&status, kEndTimeout));
  ASSERT_TRUE(WIFCONTINUED(status)) << describe_wait_status(status);
  // Ticks go on in the background, with the shell's terminal untouched.
  ASSERT_TRUE(emulator->wait_for_frame({expected_frame("", true)}, "inverted",
                                       milliseconds(16 * kTickMs) + kFrameTimeout));
  EXPECT_FALSE(emulator->wait_for_state_change(&status, milliseconds(kTickMs)))
      << "the emulator " << describe_wait_status(status);
  EXPECT_EQ(
      describe_settings_difference(emulator->terminal_settings(), emulator->settings_before()), "");
  ASSERT_TRUE(emulator->give_foreground_to_emulator());
  ASSERT_TRUE(emulator->wait_for_settings(editing, "echo and canonical mode off", kFrameTimeout));
  ASSERT_NO_FATAL_FAILURE(close_and_expect_clean_exit());
}

}  // namespace
