// Runs the built emulator as a user meets it: on an X server of its own, in
// a pseudo-terminal of its own, with its window read back as pixels and its
// keyboard typed into the terminal. Every wait polls for a condition until
// a deadline, so a slow machine makes a run slower, not flaky.
#ifndef TESTS_EMULATOR_HARNESS_H
#define TESTS_EMULATOR_HARNESS_H

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame_files/frame_files.h"
#include "tests/emulator_expected_frames.h"

// Xlib stays out of this header: its macros (None, Bool, Status) and its
// Font clash with names of the test framework and of the renderer.
typedef struct _XDisplay Display;
using XWindow = unsigned long;

using HarnessClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The title the emulator gives its window.
extern const char kEmulatorTitle[];

// Writes the frame as a PNG in white and black; false if the file could not
// be written.
bool write_png(const FrameImage& frame, const std::string& path);

// A directory for one test's leftovers (logs, pictures of a mismatch). It is
// removed on destruction unless keep() was called.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return dir_path; }
  std::string file(const std::string& name) const { return dir_path + "/" + name; }
  void keep() { kept = true; }

 private:
  std::string dir_path;
  bool kept = false;
};

// An Xvfb of our own on a display number it picks itself, and one Xlib
// connection to it. The constructor throws std::runtime_error when the
// server does not come up; the destructor stops it.
class XvfbServer {
 public:
  // kLater: no connection until connect(), so that a program started on
  // the server is its only client, as under xvfb-run; the server then
  // also logs each client's connection and disconnection (see
  // client_connections).
  enum class Connection { kNow, kLater };

  explicit XvfbServer(const std::string& log_path, Connection connection = Connection::kNow);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // ":N", for DISPLAY.
  const std::string& display_name() const { return name; }
  // Null until the connection is made.
  Display* display() const { return connection; }
  // Makes the connection, for a server made with kLater; throws when the
  // server refuses it.
  void connect();

  // Kills the server at once, as a crash would; its clients lose their
  // connections. This process's connection is dropped unused.
  void kill_server();

  // For a server made with kLater: each client's connection (+pid) and
  // disconnection (-pid), in the order the server logged them.
  std::vector<long> client_connections() const;

 private:
  pid_t server_pid = -1;
  std::string name;
  std::string log;
  Display* connection = nullptr;
};

// A test with an X server and a scratch directory of its own, named after
// the test (and `label`, when given). When the test fails, the directory,
// with the server's log and whatever the test left there, is kept and named
// on standard output. A fixture that starts programs on the server ends
// them in its own TearDown before it calls this one, which stops the
// server.
class WindowProgramTest : public ::testing::Test {
 protected:
  explicit WindowProgramTest(std::string label = "") : scratch_label(std::move(label)) {}
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<ScratchDir> scratch;
  std::unique_ptr<XvfbServer> server;

 private:
  std::string scratch_label;
};

// The X window of one top-level client with the given title, or 0.
XWindow find_window_by_title(Display* display, const std::string& title);
// The same for a title that starts with `prefix`, for titles that change.
XWindow find_window_by_title_prefix(Display* display, const std::string& prefix);
// The window's title now; empty when it has none or is gone.
std::string title_of_window(Display* display, XWindow window);

// One look at a window: its pixels as the X server holds them.
struct WindowCapture {
  bool ok = false;
  std::string error;  // why the capture failed, when !ok
  // Pixels neither pure black nor pure white; `picture` then holds the
  // pure white ones as set and every other pixel as clear.
  int grey_pixels = 0;
  FrameImage picture;
  // The X server answered between these two moments.
  HarnessClock::time_point requested;
  HarnessClock::time_point answered;
};

// Reads the window's whole area. Fails when the window is gone, is not
// 400 x 300, or holds a pixel that is neither pure black nor pure white.
WindowCapture capture_window(Display* display, XWindow window);

// This process's environment for a program under test that opens a window:
// DISPLAY names `display` (left out when empty), and in a sanitizer build
// the leak check is off for it. The exit of a program that opened a window
// would report a one-time allocation that the GL driver never frees, from a
// driver module that is unloaded before the report, so no suppression can
// name it. The leak check stays on for our own code in the unit tests;
// every other error the sanitizers find still ends the program. The
// sanitizers also leave SIGSEGV, SIGBUS and SIGFPE to the program, whose
// own handlers (the terminal given back) are what the tests check.
std::vector<std::string> window_program_environment(const std::string& display);

// The command the emulator runs under, from the environment variable
// EMULATOR_WRAPPER: words separated by spaces (no quoting), the first found
// on PATH, the emulator's path appended as the last argument; for example
// "valgrind --leak-check=full --log-file=/tmp/emulator.%p.log". Empty, the
// default, runs the emulator itself. A wrapper that writes to standard error
// writes into the emulator's terminal, so give it a log file of its own.
std::string emulator_wrapper();

// How the emulator is started, each way as a user's shell can start it.
struct EmulatorStart {
  // Standard input: the terminal, /dev/null (`< /dev/null`), or closed
  // (`<&-`).
  enum class Input { kTerminal, kNull, kClosed } input = Input::kTerminal;
  // Standard output: the terminal, closed (`>&-`), or a pipe whose reader
  // has gone (`emulator | true`).
  enum class Output { kTerminal, kClosed, kBrokenPipe } output = Output::kTerminal;
  bool error_closed = false;  // standard error closed (`2>&-`)
  // A background job: a process group of its own, but the terminal's
  // foreground stays with the shell, as for `emulator &` or for
  // `timeout 3 emulator` run from a script.
  bool background = false;
  // Started with SIGHUP ignored, as `nohup emulator` starts it.
  bool hangup_ignored = false;
  // Another window program of the same panel and title to run, and its
  // arguments; empty: the emulator.
  std::string program = {};
  std::vector<std::string> arguments = {};
};

// The emulator, started from a session of its own on a fresh
// pseudo-terminal: a small job-control stand-in for a shell leads the
// session and runs the emulator as its foreground job, as an interactive
// shell would, so that the suspend key stops it. The stand-in reports every
// change of the emulator's state (stopped, continued, exited, killed) back
// to this process. The destructor kills whatever is still running. The
// program is the one the build names in the compile definition EMULATOR_PATH,
// run under emulator_wrapper() when one is set.
class EmulatorProcess {
 public:
  using Start = EmulatorStart;
  using Input = Start::Input;

  EmulatorProcess(const XvfbServer& x_server, const ScratchDir& scratch,
                  EmulatorStart start = EmulatorStart());
  EmulatorProcess(const XvfbServer& x_server, const ScratchDir& scratch, Input input)
      : EmulatorProcess(x_server, scratch, EmulatorStart{input}) {}
  ~EmulatorProcess();
  EmulatorProcess(const EmulatorProcess&) = delete;
  EmulatorProcess& operator=(const EmulatorProcess&) = delete;

  pid_t pid() const { return emulator_pid; }

  // The terminal's settings now, and as they were before the emulator ran.
  termios terminal_settings() const;
  const termios& settings_before() const { return before; }

  // Writes the bytes to the terminal in one write, as a paste arrives; a key
  // is a one-byte call.
  void type(const std::string& bytes);

  // Everything the emulator wrote to the terminal so far.
  const std::string& output();

  // Waits until the output from byte `from` on holds `text`.
  testing::AssertionResult wait_for_output(const std::string& text, milliseconds timeout,
                                           size_t from = 0);

  // Waits until the terminal's settings satisfy `wanted`, described as
  // `what` in the failure message.
  template <typename Predicate>
  testing::AssertionResult wait_for_settings(Predicate wanted, const char* what,
                                             milliseconds timeout);

  // Waits until the emulator's window exists, is mapped and is 400 x 300.
  testing::AssertionResult wait_for_window(milliseconds timeout);
  XWindow window() const { return window_id; }

  // One capture of the window found by wait_for_window.
  WindowCapture capture();

  // Waits until the window shows one of `frames`; `matched` receives its
  // index, `seen` the capture that showed it. A look with a grey pixel
  // fails at once: the panel has only black and white. On a timeout the
  // message compares the last capture with the nearest of `frames` and
  // names the PNG files of both, written to the scratch directory as
  // `label`-window.png and `label`-expected.png.
  testing::AssertionResult wait_for_frame(const std::vector<FrameImage>& frames,
                                          const std::string& label, milliseconds timeout,
                                          size_t* matched = nullptr, WindowCapture* seen = nullptr);

  // Writes both pictures to the scratch directory and says where.
  std::string save_mismatch(const FrameImage& actual, const FrameImage& expected,
                            const std::string& label) const;

  // Sends the window the request a window manager sends when its close
  // button is pressed.
  void request_close();

  // Sends `sig` to the emulator process.
  void send_signal(int sig);

  // The shell's part in job control: the terminal's foreground goes to the
  // shell (as when a stopped job is continued with bg) or back to the
  // emulator's group (fg). Waits until the terminal reports the change.
  testing::AssertionResult give_foreground_to_shell();
  testing::AssertionResult give_foreground_to_emulator();

  // Moves the pointer across the window, as a mouse would.
  void move_pointer_over_window();

  // Tells the X server to end the window's client, as xkill does.
  void kill_window_client();

  // Waits for the emulator's next change of state and puts its wait status
  // (as waitpid reports it) in `status`.
  testing::AssertionResult wait_for_state_change(int* status, milliseconds timeout);

  // Waits for changes of state until the emulator has ended, and gives its
  // final wait status.
  testing::AssertionResult wait_for_end(int* status, milliseconds timeout);

  bool ended() const { return has_ended; }

  // CPU time the emulator has used so far, user and system, all threads.
  double cpu_seconds() const;

  // The emulator's resident memory now, VmRSS of /proc/<pid>/status, in
  // KiB; -1 when it cannot be read. Under a wrapper that runs the program
  // in its own process (valgrind) it is the wrapper's.
  long resident_kib() const;

  // Bytes typed that the emulator has not read yet: what waits in the
  // terminal's input queue.
  int unread_input() const;

  // Keeps reading the terminal's output and the emulator's reports until
  // `deadline`, so that a paced writer can wait for its next key without
  // the emulator blocking on a full terminal. Returns false at once when
  // the emulator has stopped, continued or ended (the report stays for
  // wait_for_state_change), true at the deadline otherwise.
  bool keep_watch_until(HarnessClock::time_point deadline);

 private:
  void drain_output();
  // Whether the emulator has ended, or a report of its end waits to be
  // taken; `status` receives that end.
  bool ended_or_ending(int* status) const;
  void read_state_changes(int timeout_ms);

  testing::AssertionResult wait_for_foreground(pid_t group, const char* what);

  const XvfbServer& server;
  std::string scratch_path;
  int master_fd = -1;
  int slave_fd = -1;
  int status_fd = -1;  // the session leader's reports
  pid_t leader_pid = -1;
  pid_t emulator_pid = -1;
  pid_t shell_group = -1;
  termios before = {};
  std::string terminal_output;
  std::vector<int> pending_states;
  std::string status_bytes;
  bool has_ended = false;
  int final_status = 0;
  XWindow window_id = 0;
};

// Bytes made readable in a failure message: \r, \n and \xNN escapes.
std::string printable(const std::string& bytes);

// A wait status as words: "exited with status 0", "killed by signal 2 ...".
std::string describe_wait_status(int status);

// A readable account of how two terminal settings differ; empty when the
// flags, control characters and speeds are all equal.
std::string describe_settings_difference(const termios& actual, const termios& expected);

template <typename Predicate>
testing::AssertionResult EmulatorProcess::wait_for_settings(Predicate wanted, const char* what,
                                                            milliseconds timeout) {
  const auto deadline = HarnessClock::now() + timeout;
  for (;;) {
    drain_output();
    if (wanted(terminal_settings())) return testing::AssertionSuccess();
    if (int end = 0; ended_or_ending(&end)) {
      return testing::AssertionFailure() << "the emulator " << describe_wait_status(end)
                                         << " before the terminal's settings became " << what
                                         << "; its output: \"" << printable(output()) << "\"";
    }
    if (HarnessClock::now() >= deadline) {
      return testing::AssertionFailure() << "the terminal's settings did not become " << what
                                         << " within " << timeout.count() << " ms";
    }
    read_state_changes(10);
  }
}

#endif  // TESTS_EMULATOR_HARNESS_H
