/*
 * Runs the emulator the way a shell runs a command, on a private X server and a pseudo-terminal,
 * and lets a test watch its window, its output and its process state. An XvfbServer comes first,
 * because EmulatorProcess takes the display name from it; the process then forks a session leader,
 * which forks the emulator and reports its pid and each later wait status through a pipe. The
 * waiting methods poll against a deadline and call read_state_changes between looks, which
 * collects both terminal output and reports. X errors go into one shared variable, so X code
 * clears it, makes its requests, calls XSync and only then reads it.
 */
#include "tests/emulator_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "emulator/frame.h"
#include "frame_files/frame_files.h"
#include "renderer/low_level_render.h"
#include "tests/emulator_expected_frames.h"

// After the renderer, and with Xlib's Font renamed, so that the two Font
// types do not meet.
#define Font XlibFont
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Font

#ifndef EMULATOR_PATH
#error "EMULATOR_PATH, the built emulator's path, is set by the build"
#endif

extern char** environ;

const char kEmulatorTitle[] = "0.5Hz Update Emulator";

namespace {

// A descriptor that the test process opens must never land on 0, 1 or 2:
// a test run with standard input closed would otherwise hand the terminal
// or a pipe out as descriptor 0 and the dup2 calls in a child would go
// wrong. Filling the gaps with /dev/null keeps every later descriptor at 3
// or above.
void ensure_standard_descriptors_open() {
  // open returns the lowest free descriptor, so going upwards from 0 normally fills the gap
  // directly; dup2 is for the case where it lands elsewhere.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int opened = open("/dev/null", O_RDWR);
      if (opened != fd && opened >= 0) {
        dup2(opened, fd);
        close(opened);
      }
    }
  }
}

// A descriptor without this flag would stay open in the programs the harness starts. The old flags
// are read first so that they survive.
void set_close_on_exec(int fd) { fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC); }

// The read loops on such a descriptor run until read reports that nothing is left; on a blocking
// one they would hang there.
void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// A file that cannot be opened gives an empty string, not an error, so callers must cope with
// empty text.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The child starts its program with execve, which does not search PATH, so the search is done here
// before the fork. An empty entry in PATH means the current directory, by the shell's convention.
std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  throw std::runtime_error("EMULATOR_WRAPPER names " + name + ", which is not on PATH");
}

// The words of the wrapper, its program found on PATH, then the emulator
// (or the program `start` names) and its arguments.
std::vector<std::string> emulator_command(const EmulatorStart& start) {
  // The wrapper is split at white space with no quoting, so one of its words cannot contain a
  // blank. A wrapper "tool -q" with tool in /usr/bin gives "/usr/bin/tool", "-q", then the
  // emulator and its arguments; without a wrapper the emulator is the first word.
  std::vector<std::string> words;
  std::istringstream split(emulator_wrapper());
  for (std::string word; split >> word;) words.push_back(word);
  if (!words.empty() && words[0].find('/') == std::string::npos) {
    words[0] = find_on_path(words[0]);
  }
  words.push_back(start.program.empty() ? EMULATOR_PATH : start.program);
  words.insert(words.end(), start.arguments.begin(), start.arguments.end());
  return words;
}

}  // namespace

// Copies this process's environment but replaces DISPLAY, and leaves it unset when `display` is
// empty. Options already in ASAN_OPTIONS stay in front of the harness's own: "ASAN_OPTIONS=a=1"
// becomes "ASAN_OPTIONS=a=1:detect_leaks=0:..." and so on.
std::vector<std::string> window_program_environment(const std::string& display) {
  std::vector<std::string> environment;
  std::string asan_options = "ASAN_OPTIONS=";
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0) {
      asan_options = std::string(*e) + ":";
    } else if (std::strncmp(*e, "DISPLAY=", 8) != 0) {
      environment.emplace_back(*e);
    }
  }
  if (!display.empty()) environment.push_back("DISPLAY=" + display);
  // With the sanitizer's own signal handlers off, a crash ends the program by its signal, which is
  // what describe_wait_status can then report.
  environment.push_back(asan_options +
                        "detect_leaks=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0");
  return environment;
}

// Unset and empty mean the same, no wrapper, because emulator_command finds no words in either.
std::string emulator_wrapper() {
  const char* wrapper = std::getenv("EMULATOR_WRAPPER");
  return wrapper != nullptr ? wrapper : "";
}

// A backslash is itself written as \x5c, so a \n in the result can only stand for a real newline.
// The loop variable is unsigned so that byte 0xe2 prints as \xe2 and is not sign-extended.
std::string printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

// The stopped and continued cases do occur: the session leader waits with WUNTRACED and WCONTINUED
// and passes those statuses on.
std::string describe_wait_status(int status) {
  std::ostringstream out;
  if (WIFEXITED(status)) {
    out << "exited with status " << WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    out << "killed by signal " << WTERMSIG(status) << " (" << strsignal(WTERMSIG(status)) << ")";
  } else if (WIFSTOPPED(status)) {
    out << "stopped by signal " << WSTOPSIG(status) << " (" << strsignal(WSTOPSIG(status)) << ")";
  } else if (WIFCONTINUED(status)) {
    out << "continued";
  } else {
    out << "wait status " << status;
  }
  return out.str();
}

namespace {

// Xlib's default error handler ends the process; a window that vanishes
// while we look at it is an ordinary event here, so errors are recorded and
// checked after each request instead.
int last_x_error = 0;

// Errors arrive some time after the request that caused them, so a caller has to XSync before it
// reads last_x_error. Only the latest error is kept.
int record_x_error(Display*, XErrorEvent* error) {
  last_x_error = error->error_code;
  return 0;
}

// Prefers the UTF-8 title in _NET_WM_NAME and falls back to the older WM_NAME. A window without a
// title, or one that has vanished, gives an empty string.
std::string window_title(Display* display, Window window) {
  std::string title;
  const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8_string = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  // The length is counted in units of 32 bits, so 1024 allows titles of up to 4096 bytes.
  if (XGetWindowProperty(display, window, net_wm_name, 0, 1024, False, utf8_string, &type, &format,
                         &count, &remaining, &data) == Success &&
      data != nullptr) {
    if (type == utf8_string && format == 8) title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (!title.empty()) return title;
  char* name = nullptr;
  if (XFetchName(display, window, &name) != 0 && name != nullptr) {
    title = name;
    XFree(name);
  }
  return title;
}

// The first window at or below `window` whose title is `title`, or with
// `prefix_only` one that starts with it.
Window find_in_tree(Display* display, Window window, const std::string& title,
                    bool prefix_only = false) {
  const std::string own = window_title(display, window);
  // In prefix mode an untitled window is ruled out first. The window itself is tested before its
  // children, so the outermost match on a branch wins.
  if (prefix_only ? !own.empty() && own.rfind(title, 0) == 0 : own == title) return window;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // The query fails when the window was destroyed meanwhile. That counts as not found, and a
  // polling caller simply looks again.
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    found = find_in_tree(display, children[i], title, prefix_only);
  }
  // The list belongs to Xlib's allocator and is released whether or not a child matched.
  if (children != nullptr) XFree(children);
  return found;
}

// Runs parallel to kLocalFlags, and describe_settings_difference uses one index for both, so a
// flag must be added at the same place in each.
const char* const kLocalFlagNames[] = {"ISIG",   "ICANON", "ECHO",   "ECHOE", "ECHOK",
                                       "ECHONL", "NOFLSH", "TOSTOP", "IEXTEN"};
const tcflag_t kLocalFlags[] = {ISIG, ICANON, ECHO, ECHOE, ECHOK, ECHONL, NOFLSH, TOSTOP, IEXTEN};

}  // namespace

// The error text is dropped, since the caller only needs to know whether the picture was saved.
bool write_png(const FrameImage& frame, const std::string& path) {
  std::string error;
  return write_file_whole(
      path, encode_png(frame.bits.data(), frame.width, frame.height, 1, {255, 255, 255}, {0, 0, 0}),
      error);
}

// Characters other than letters and digits become underscores, because the slash in a
// parameterised test's name would otherwise point into a folder that does not exist.
// "Suite.Name/0" gives "Suite_Name_0." and six characters chosen by mkdtemp.
ScratchDir::ScratchDir(const std::string& name) {
  std::string base = testing::TempDir();
  if (base.empty() || base.back() != '/') base += '/';
  std::string pattern = base;
  for (char c : name) pattern += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  pattern += ".XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable copy that ends in a null
  // character.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    throw std::runtime_error("cannot make a scratch directory from " + pattern + ": " +
                             std::strerror(errno));
  }
  dir_path = buffer.data();
}

// The folder goes with the object unless keep was called. The overload with an error code is used
// because a destructor must not throw.
ScratchDir::~ScratchDir() {
  if (kept) return;
  std::error_code ignored;
  std::filesystem::remove_all(dir_path, ignored);
}

// The scratch folder has to exist before the server is made, since the server's log is written
// into it.
void WindowProgramTest::SetUp() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  if (!scratch_label.empty()) name += "." + scratch_label;
  scratch = std::make_unique<ScratchDir>(name);
  server = std::make_unique<XvfbServer>(scratch->file("xvfb.log"));
}

void WindowProgramTest::TearDown() {
  // The server ends first, while the folder with its log is still there, so the log is complete
  // when a failed test points to it.
  server.reset();
  if (HasFailure()) {
    scratch->keep();
    std::cout << "The logs and pictures of this test are in " << scratch->path() << "\n";
  }
}

// Starts Xvfb and waits until it accepts clients. The server chooses a free display number itself
// and reports it through a pipe, so tests running at the same time do not compete for one. With
// kLater the constructor returns without opening a connection, and connect must be called before
// the display is used.
XvfbServer::XvfbServer(const std::string& log_path, Connection when) : log(log_path) {
  ensure_standard_descriptors_open();
  // Xlib has one error handler for the whole process, so installing it once serves later servers
  // as well.
  static bool handler_installed = false;
  if (!handler_installed) {
    XSetErrorHandler(record_x_error);
    handler_installed = true;
  }

  int ready[2];
  if (pipe(ready) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  // Only the reading end is closed on exec. The writing end has to stay open in Xvfb, which is
  // given its number as text.
  set_close_on_exec(ready[0]);
  const int log_fd = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const std::string fd_text = std::to_string(ready[1]);
  const pid_t parent = getpid();

  server_pid = fork();
  if (server_pid == 0) {
    // The server goes when the test process goes, however it ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the test process died before prctl took effect, no death signal would follow. The changed
    // parent reveals that case.
    if (getppid() != parent) _exit(1);
    dup2(null_fd, 0);
    if (log_fd >= 0) {
      dup2(log_fd, 1);
      dup2(log_fd, 2);
    }
    // The audit option makes the server log connecting and disconnecting clients, which
    // client_connections reads. As no connection is opened here in this mode, the test itself
    // stays out of that log until connect.
    if (when == Connection::kLater) {
      execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", "640x480x24",
             "-nolisten", "tcp", "-audit", "4", static_cast<char*>(nullptr));
    } else {
      execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", "640x480x24",
             "-nolisten", "tcp", static_cast<char*>(nullptr));
    }
    // Reached only when Xvfb could not be started. The pipe then closes, which ends the wait in
    // the parent.
    _exit(127);
  }
  // The parent's copy of the writing end must go, or the read below would not see the end of the
  // pipe when the server dies early.
  close(ready[1]);
  if (log_fd >= 0) close(log_fd);
  if (null_fd >= 0) close(null_fd);
  if (server_pid < 0) {
    close(ready[0]);
    throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  }

  // The server writes its display number, then a newline, once it accepts
  // clients.
  std::string number;
  const auto deadline = HarnessClock::now() + std::chrono::seconds(20);
  bool complete = false;
  while (!complete && HarnessClock::now() < deadline) {
    pollfd p = {ready[0], POLLIN, 0};
    // A timeout and an interrupted poll are treated alike: the loop goes back to check the
    // deadline.
    if (poll(&p, 1, 100) <= 0) continue;
    char c = 0;
    const ssize_t got = read(ready[0], &c, 1);
    if (got == 1) {
      if (c == '\n') {
        complete = true;
      } else {
        number += c;
      }
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  close(ready[0]);
  // Digits without the newline may be only part of the number, so both conditions are needed. "97"
  // and a newline give the display ":97".
  if (complete && !number.empty()) {
    name = ":" + number;
    if (when == Connection::kLater) return;
    connection = XOpenDisplay(name.c_str());
  }
  // A kLater server has already returned, so a null connection here means failure. The child is
  // reaped on the spot because no destructor runs for an object whose constructor throws; a server
  // that had already ended keeps its own status, such as 127 when Xvfb was not found.
  if (connection == nullptr) {
    const std::string log_text = read_file(log_path);
    kill(server_pid, SIGKILL);
    int status = 0;
    waitpid(server_pid, &status, 0);
    server_pid = -1;
    throw std::runtime_error("Xvfb did not come up (" + describe_wait_status(status) +
                             "; it comes with the package xvfb). Its log, " + log_path + ":\n" +
                             log_text);
  }
  // Otherwise the emulator would inherit the test's own connection to the server.
  set_close_on_exec(ConnectionNumber(connection));
}

// Does nothing when a connection is already open, so it may be called more than once.
void XvfbServer::connect() {
  if (connection != nullptr) return;
  connection = XOpenDisplay(name.c_str());
  if (connection == nullptr) throw std::runtime_error("the X server " + name + " refused us");
  set_close_on_exec(ConnectionNumber(connection));
}

// Ends the server abruptly, as a crash would. Afterwards the pid is -1 and the connection null, so
// the destructor and a second call find nothing left to do.
void XvfbServer::kill_server() {
  if (server_pid <= 0) return;
  kill(server_pid, SIGKILL);
  int status = 0;
  waitpid(server_pid, &status, 0);
  server_pid = -1;
  // Any request on the dead connection, closing it included, would end
  // this process through Xlib's I/O error handler, so it is given up
  // without a word, its descriptor closed and its memory kept where the
  // leak check sees it as still in use.
  static std::vector<Display*>* const abandoned = new std::vector<Display*>();
  if (connection != nullptr) {
    close(ConnectionNumber(connection));
    abandoned->push_back(connection);
  }
  connection = nullptr;
}

// Returns the events in log order, a connection as the client's pid and a disconnection as its
// negative: one program with pid 4711 that connects and leaves gives 4711, -4711. A line without a
// pid counts as 0.
std::vector<long> XvfbServer::client_connections() const {
  // "client 3 connected from local host ( uid=0 gid=0 pid=4711 )" and
  // "client 3 disconnected"; a client number is reused once it is free.
  std::vector<long> events;
  std::map<long, long> pid_of_client;
  std::istringstream lines(read_file(log));
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(": client ");
    if (at == std::string::npos) continue;
    // The 9 characters of ": client " are skipped, so the first word read is the client number.
    std::istringstream words(line.substr(at + 9));
    long client = 0;
    std::string what;
    if (!(words >> client >> what)) continue;
    if (what == "connected") {
      const size_t pid_at = line.find("pid=");
      const long pid = pid_at == std::string::npos ? 0 : std::atol(line.c_str() + pid_at + 4);
      pid_of_client[client] = pid;
      events.push_back(pid);
    } else if (what == "disconnected") {
      events.push_back(-pid_of_client[client]);
      // Forgetting the client here keeps a reused number from being tied to the program that held
      // it before.
      pid_of_client.erase(client);
    }
  }
  return events;
}

namespace {

// Waits up to `grace` for a child that was asked to end, then kills it;
// either way the child is reaped, so no zombie outlives its owner.
void reap_within(pid_t pid, std::chrono::seconds grace) {
  const auto deadline = HarnessClock::now() + grace;
  int status = 0;
  // Zero means the child is still running. Its pid ends the loop, and so does -1, when there is no
  // such child to wait for.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (HarnessClock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return;
    }
    usleep(10000);
  }
}

}  // namespace

XvfbServer::~XvfbServer() {
  // The connection is closed while the server still runs, since a request to a dead server would
  // end the test process.
  if (connection != nullptr) XCloseDisplay(connection);
  connection = nullptr;
  if (server_pid <= 0) return;
  kill(server_pid, SIGTERM);
  reap_within(server_pid, std::chrono::seconds(5));
}

// Returns 0 when no window has exactly this title. The XSync brings in late errors from vanished
// windows now, so that they are not blamed on a later request.
XWindow find_window_by_title(Display* display, const std::string& title) {
  last_x_error = 0;
  const Window found = find_in_tree(display, DefaultRootWindow(display), title);
  XSync(display, False);
  return found;
}

XWindow find_window_by_title_prefix(Display* display, const std::string& prefix) {
  last_x_error = 0;
  const Window found = find_in_tree(display, DefaultRootWindow(display), prefix, true);
  XSync(display, False);
  return found;
}

std::string title_of_window(Display* display, XWindow window) {
  last_x_error = 0;
  const std::string title = window_title(display, window);
  XSync(display, False);
  return title;
}

// Takes one picture of the window and turns it into one bit per pixel. `requested` and `answered`
// enclose the moment the pixels were read, so a test can reason about timing without knowing that
// moment exactly. On failure `ok` stays unset and `error` says why.
WindowCapture capture_window(Display* display, XWindow window) {
  WindowCapture capture;
  capture.requested = HarnessClock::now();
  last_x_error = 0;
  XWindowAttributes attributes = {};
  const Status have_attributes = XGetWindowAttributes(display, window, &attributes);
  XSync(display, False);
  if (have_attributes == 0 || last_x_error != 0) {
    capture.error = "the window is gone";
    capture.answered = HarnessClock::now();
    return capture;
  }
  // Reading the pixels of a window that is not viewable is an X error, so this case is sorted out
  // beforehand.
  if (attributes.map_state != IsViewable) {
    capture.error = "the window is not shown";
    capture.answered = HarnessClock::now();
    return capture;
  }
  // The size is checked first because the rectangle read below must lie inside the window.
  if (attributes.width != kPanelWidth || attributes.height != kPanelHeight) {
    capture.error = "the window is " + std::to_string(attributes.width) + " x " +
                    std::to_string(attributes.height) + ", not 400 x 300";
    capture.answered = HarnessClock::now();
    return capture;
  }
  XImage* image = XGetImage(display, window, 0, 0, kPanelWidth, kPanelHeight, AllPlanes, ZPixmap);
  XSync(display, False);
  capture.answered = HarnessClock::now();
  // The window can still vanish between the attribute check and this request, hence the second
  // look at the error.
  if (image == nullptr || last_x_error != 0) {
    if (image != nullptr) XDestroyImage(image);
    capture.error =
        "the window's pixels could not be read (X error " + std::to_string(last_x_error) + ")";
    return capture;
  }
  // The bits that carry colour. With the masks 0xff0000, 0xff00 and 0xff this is 0xffffff, so
  // white is the full mask and unused bits of a pixel are ignored.
  const unsigned long rgb =
      attributes.visual->red_mask | attributes.visual->green_mask | attributes.visual->blue_mask;
  capture.picture.width = kPanelWidth;
  capture.picture.height = kPanelHeight;
  capture.picture.bits.assign(kPanelBytes, 0);
  int grey_count = 0;
  std::ostringstream first_grey;
  for (int y = 0; y < kPanelHeight; ++y) {
    for (int x = 0; x < kPanelWidth; ++x) {
      const unsigned long value = XGetPixel(image, x, y) & rgb;
      // A pixel between black and white is counted and stored as black. The scan goes on, so the
      // picture is complete and can still be saved for the failure message.
      if (value != 0 && value != rgb) {
        if (grey_count == 0) {
          first_grey << "(" << x << ", " << y << ") is 0x" << std::hex << value;
        }
        ++grey_count;
      }
      capture.picture.set_pixel(x, y, value == rgb);
    }
  }
  XDestroyImage(image);
  if (grey_count > 0) {
    // The count lets wait_for_frame tell wrong colours, which fail at once, from a window that is
    // merely not ready.
    capture.grey_pixels = grey_count;
    capture.error = std::to_string(grey_count) +
                    " pixels are neither pure black nor pure white; the first, " + first_grey.str();
    return capture;
  }
  capture.ok = true;
  return capture;
}

// An empty result means that the settings are equal. With only ECHO switched off it reads like
// "c_lflag is 0x8a33, was 0x8a3b; ECHO is off; ".
std::string describe_settings_difference(const termios& actual, const termios& expected) {
  std::ostringstream out;
  auto flags = [&out](const char* field, tcflag_t a, tcflag_t e) {
    if (a != e) {
      // Back to decimal at the end, because the same stream later prints the indexes and values of
      // c_cc.
      out << field << " is 0x" << std::hex << a << ", was 0x" << e << std::dec << "; ";
    }
  };
  flags("c_iflag", actual.c_iflag, expected.c_iflag);
  flags("c_oflag", actual.c_oflag, expected.c_oflag);
  flags("c_cflag", actual.c_cflag, expected.c_cflag);
  flags("c_lflag", actual.c_lflag, expected.c_lflag);
  for (size_t i = 0; i < sizeof kLocalFlags / sizeof kLocalFlags[0]; ++i) {
    const bool a = (actual.c_lflag & kLocalFlags[i]) != 0;
    const bool e = (expected.c_lflag & kLocalFlags[i]) != 0;
    if (a != e) out << kLocalFlagNames[i] << (a ? " is on" : " is off") << "; ";
  }
  for (int i = 0; i < NCCS; ++i) {
    if (actual.c_cc[i] != expected.c_cc[i]) {
      // Without the cast the value would be printed as a character, often an invisible control
      // character.
      out << "c_cc[" << i << "] is " << static_cast<int>(actual.c_cc[i]) << ", was "
          << static_cast<int>(expected.c_cc[i]) << "; ";
    }
  }
  if (cfgetispeed(&actual) != cfgetispeed(&expected) ||
      cfgetospeed(&actual) != cfgetospeed(&expected)) {
    out << "the speeds differ; ";
  }
  return out.str();
}

namespace {

// The session leader's job and what it does when the test asks it, by a
// signal, to hand the terminal's foreground over. Only the leader process
// uses these.
pid_t leader_job = -1;
// Kept global because a signal handler receives nothing but the signal number. Both values are set
// before the handlers are installed.
int leader_terminal = -1;

// The leader is in the background when this runs. The call works from there because the leader
// ignores SIGTTOU, which would otherwise stop it.
void leader_takes_foreground(int) { tcsetpgrp(leader_terminal, getpgrp()); }
void leader_gives_foreground(int) { tcsetpgrp(leader_terminal, leader_job); }

// No SA_RESTART is set, so a signal interrupts the leader's waitpid with EINTR, and the leader's
// loop then waits again.
void leader_handles(int sig, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

}  // namespace

// Builds three layers: the test holds the master side of a terminal, a session leader plays the
// shell, and the emulator runs as the leader's job. The constructor returns once the leader has
// reported the emulator's pid; the window may not exist yet, which is what wait_for_window is for.
EmulatorProcess::EmulatorProcess(const XvfbServer& x_server, const ScratchDir& scratch, Start start)
    : server(x_server), scratch_path(scratch.path()) {
  ensure_standard_descriptors_open();
  if (openpty(&master_fd, &slave_fd, nullptr, nullptr, nullptr) != 0) {
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  }
  set_close_on_exec(master_fd);
  set_close_on_exec(slave_fd);
  set_nonblocking(master_fd);
  // The settings before the emulator touches the terminal, to compare with later ones.
  tcgetattr(slave_fd, &before);

  int reports[2];
  int broken[2];
  // Closed on exec, so the emulator does not hold the pipes under extra descriptors; what it
  // should have is put on 0, 1 and 2 by dup2.
  if (pipe2(reports, O_CLOEXEC) != 0 || pipe2(broken, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  status_fd = reports[0];
  set_nonblocking(status_fd);
  const int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);

  // Everything the children need is made before fork: they only call
  // functions that are safe there.
  std::vector<std::string> environment = window_program_environment(server.display_name());
  std::vector<char*> envp;
  // The pointers lead into the strings of `environment`, which must not be changed from here until
  // the exec. The same holds for `command` and argv.
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> command = emulator_command(start);
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  const char* const path = argv[0];
  const pid_t test_pid = getpid();
  const int slave = slave_fd;
  const int report_fd = reports[1];
  const int stdin_fd = start.input == Input::kNull ? null_fd : slave_fd;
  // Both ends of this pipe are later closed in the leader and in the test, so the emulator writes
  // to a pipe that has no reader.
  const int stdout_fd = start.output == Start::Output::kBrokenPipe ? broken[1] : slave_fd;

  leader_pid = fork();
  if (leader_pid == 0) {
    // The session leader, in the role of the user's shell.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != test_pid) _exit(1);
    // A new session starts without a controlling terminal, and the next call makes the
    // pseudo-terminal just that. Without it there would be no foreground group, and typed control
    // characters would raise no signals.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    // Signals typed at the terminal are meant for the job, so the leader ignores them. Ignoring
    // SIGTTOU also lets it change the foreground group from the background.
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGHUP}) signal(sig, SIG_IGN);
    const pid_t leader = getpid();
    const pid_t job = fork();
    if (job == 0) {
      // The job: a process group of its own, in the foreground unless it
      // runs in the background, as a shell starts a command, then the
      // emulator with every signal at its default and none blocked, and
      // no core files.
      setpgid(0, 0);
      // Must come before the signals are reset: the new group is still in the background here, and
      // SIGTTOU, ignored by inheritance, would otherwise stop the process.
      if (!start.background) tcsetpgrp(slave, getpid());
      // An ignored signal stays ignored across exec, so what was inherited from the leader has to
      // be undone. The call fails without effect for SIGKILL and SIGSTOP, which cannot be changed.
      for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
      if (start.hangup_ignored) signal(SIGHUP, SIG_IGN);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      const rlimit no_core = {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      // The death signal is not inherited through fork, so the job asks for its own, again
      // followed by the check for a parent that is already gone.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != leader) _exit(1);
      // dup2 clears close-on-exec on the new descriptor, so 0, 1 and 2 survive the exec while
      // their sources close.
      if (start.input == Input::kClosed) {
        close(0);
      } else {
        dup2(stdin_fd, 0);
      }
      if (start.output == Start::Output::kClosed) {
        close(1);
      } else {
        dup2(stdout_fd, 1);
      }
      if (start.error_closed) {
        close(2);
      } else {
        dup2(slave, 2);
      }
      execve(path, argv.data(), envp.data());
      _exit(127);
    }
    if (job < 0) _exit(2);
    // The pipe's reader goes with the shell's copy: only the emulator
    // holds it, as its standard output, once it runs.
    close(broken[0]);
    close(broken[1]);
    // Done here and in the job, because either may run first. The group then exists before the
    // leader hands it the foreground.
    setpgid(job, job);
    if (!start.background) tcsetpgrp(slave, job);
    leader_job = job;
    leader_terminal = slave;
    leader_handles(SIGUSR1, leader_takes_foreground);
    leader_handles(SIGUSR2, leader_gives_foreground);
    // The first value in the pipe is the job's pid and the ones after it are wait statuses, each
    // the size of an int. The reader relies on that order.
    if (write(report_fd, &job, sizeof job) != sizeof job) _exit(3);
    for (;;) {
      int status = 0;
      const pid_t got = waitpid(job, &status, WUNTRACED | WCONTINUED);
      if (got < 0) {
        if (errno == EINTR) continue;
        _exit(4);
      }
      if (write(report_fd, &status, sizeof status) != sizeof status) _exit(5);
      // Nothing follows the final status, so the leader ends by itself and the destructor only has
      // to reap it.
      if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
    }
  }
  close(report_fd);
  // With this last reader outside the job gone, a write to the broken pipe fails as intended.
  close(broken[0]);
  close(broken[1]);
  if (null_fd >= 0) close(null_fd);
  if (leader_pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  // setsid made the leader the head of its own group, so its pid is also the group's number.
  shell_group = leader_pid;

  const auto deadline = HarnessClock::now() + std::chrono::seconds(10);
  while (emulator_pid <= 0 && HarnessClock::now() < deadline) {
    read_state_changes(10);
    if (!pending_states.empty()) {
      // The first value is taken out of the queue here, so what remains in pending_states is wait
      // statuses only.
      emulator_pid = pending_states.front();
      pending_states.erase(pending_states.begin());
    }
  }
  if (emulator_pid <= 0) throw std::runtime_error("the emulator's session did not start");
}

// The handover is done by the leader after a signal, some time after kill returns, so the result
// has to be polled for.
testing::AssertionResult EmulatorProcess::wait_for_foreground(pid_t group, const char* what) {
  const auto deadline = HarnessClock::now() + milliseconds(5000);
  for (;;) {
    // On the master side the terminal tells its foreground group to anyone.
    if (tcgetpgrp(master_fd) == group) return testing::AssertionSuccess();
    if (HarnessClock::now() >= deadline) {
      return testing::AssertionFailure() << "the terminal's foreground did not go to " << what;
    }
    read_state_changes(10);
  }
}

testing::AssertionResult EmulatorProcess::give_foreground_to_shell() {
  kill(leader_pid, SIGUSR1);
  return wait_for_foreground(shell_group, "the shell");
}

// The emulator's pid serves as its group's number, because the job made itself a group leader
// before the exec.
testing::AssertionResult EmulatorProcess::give_foreground_to_emulator() {
  kill(leader_pid, SIGUSR2);
  return wait_for_foreground(emulator_pid, "the emulator");
}

// The flush sends each step at once. The last one, step 39, goes to (390, 273), so the pointer
// stays inside the 400 x 300 window throughout.
void EmulatorProcess::move_pointer_over_window() {
  Display* display = server.display();
  for (int step = 0; step < 40; ++step) {
    XWarpPointer(display, 0, window_id, 0, 0, 0, 0, 10 * step % kPanelWidth,
                 7 * step % kPanelHeight);
    XFlush(display);
  }
  XSync(display, False);
}

// Makes the server cut the connection of the window's owner, without the polite message that
// request_close sends.
void EmulatorProcess::kill_window_client() {
  XKillClient(server.display(), window_id);
  XSync(server.display(), False);
}

EmulatorProcess::~EmulatorProcess() {
  if (emulator_pid > 0 && !has_ended) {
    // SIGKILL also ends a stopped emulator. Waiting for the report afterwards lets the leader reap
    // it and leave by itself before the leader is reaped here.
    kill(emulator_pid, SIGKILL);
    int status = 0;
    static_cast<void>(wait_for_end(&status, milliseconds(5000)));
  }
  if (leader_pid > 0) {
    reap_within(leader_pid, std::chrono::seconds(5));
  }
  for (int fd : {master_fd, slave_fd, status_fd}) {
    if (fd >= 0) close(fd);
  }
}

// Read through the test's own descriptor of the terminal, so it works after the emulator has ended
// too.
termios EmulatorProcess::terminal_settings() const {
  termios now = {};
  tcgetattr(slave_fd, &now);
  return now;
}

// The terminal may accept only part of the bytes, so the rest is offered again from where it
// stopped. While its buffer is full, output and echo are drained, which also serves as the pause.
void EmulatorProcess::type(const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t put = write(master_fd, bytes.data() + at, bytes.size() - at);
    if (put > 0) {
      at += static_cast<size_t>(put);
    } else if (put < 0 && errno != EINTR && errno != EAGAIN) {
      throw std::runtime_error(std::string("writing to the terminal: ") + std::strerror(errno));
    } else {
      read_state_changes(10);
    }
  }
}

// Reads until the master has nothing more to give; anything but data or an interruption ends the
// loop.
void EmulatorProcess::drain_output() {
  char chunk[4096];
  for (;;) {
    const ssize_t got = read(master_fd, chunk, sizeof chunk);
    if (got > 0) {
      terminal_output.append(chunk, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

void EmulatorProcess::read_state_changes(int timeout_ms) {
  // Also drains the terminal, so that a wait wakes for output as well and
  // the emulator never blocks on a full terminal.
  pollfd fds[2] = {{status_fd, POLLIN, 0}, {master_fd, POLLIN, 0}};
  // Returns early when a report or output arrives, so the timeout is an upper limit and not a
  // fixed sleep.
  poll(fds, 2, timeout_ms);
  drain_output();
  char chunk[256];
  for (;;) {
    const ssize_t got = read(status_fd, chunk, sizeof chunk);
    if (got > 0) {
      status_bytes.append(chunk, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  // A pipe carries bytes, not messages, so only whole values are taken. With 6 bytes in hand one
  // int is removed and 2 bytes wait for the next call.
  while (status_bytes.size() >= sizeof(int)) {
    int value = 0;
    std::memcpy(&value, status_bytes.data(), sizeof value);
    status_bytes.erase(0, sizeof value);
    pending_states.push_back(value);
  }
}

// The reference leads to the growing buffer itself, so text seen through it changes with later
// reads.
const std::string& EmulatorProcess::output() {
  drain_output();
  return terminal_output;
}

// `from` is an offset into the whole output. Passing the size noted before an action keeps older
// text from satisfying the wait.
testing::AssertionResult EmulatorProcess::wait_for_output(const std::string& text,
                                                          milliseconds timeout, size_t from) {
  const auto deadline = HarnessClock::now() + timeout;
  for (;;) {
    drain_output();
    if (terminal_output.find(text, from) != std::string::npos) return testing::AssertionSuccess();
    if (HarnessClock::now() >= deadline) {
      // The offset is limited to the output's size because substr throws when it starts beyond the
      // end.
      return testing::AssertionFailure()
             << "the terminal did not show \"" << printable(text) << "\" within " << timeout.count()
             << " ms; it showed \""
             << printable(terminal_output.substr(std::min(from, terminal_output.size())))
             << "\" since the wait began";
    }
    read_state_changes(10);
  }
}

testing::AssertionResult EmulatorProcess::wait_for_window(milliseconds timeout) {
  const auto deadline = HarnessClock::now() + timeout;
  std::string last = "no window has the title";
  for (;;) {
    Display* display = server.display();
    // The window is remembered once found. If it turns out to be gone, the id is cleared below and
    // the search starts over.
    if (window_id == 0) window_id = find_window_by_title(display, kEmulatorTitle);
    if (window_id != 0) {
      XWindowAttributes attributes = {};
      last_x_error = 0;
      const Status ok = XGetWindowAttributes(display, window_id, &attributes);
      XSync(display, False);
      if (ok == 0 || last_x_error != 0) {
        window_id = 0;
        last = "the window went away";
      } else if (attributes.map_state != IsViewable) {
        last = "the window is not mapped";
      } else if (attributes.width != kPanelWidth || attributes.height != kPanelHeight) {
        last = "the window is " + std::to_string(attributes.width) + " x " +
               std::to_string(attributes.height);
      } else {
        return testing::AssertionSuccess();
      }
    }
    // The end is only looked at, not taken from the queue, so wait_for_end can still report it.
    if (int end = 0; ended_or_ending(&end)) {
      return testing::AssertionFailure()
             << "the emulator " << describe_wait_status(end)
             << " before its window appeared; its output: \"" << printable(output()) << "\"";
    }
    if (HarnessClock::now() >= deadline) {
      return testing::AssertionFailure()
             << "no 400 x 300 window titled \"" << kEmulatorTitle << "\" within " << timeout.count()
             << " ms (" << last << "); the emulator's output: \"" << printable(output()) << "\"";
    }
    read_state_changes(10);
  }
}

WindowCapture EmulatorProcess::capture() {
  if (window_id == 0) {
    WindowCapture none;
    none.error = "no window was found";
    return none;
  }
  return capture_window(server.display(), window_id);
}

// The label becomes part of the file names, so a second mismatch with the same label replaces the
// pictures of the first.
std::string EmulatorProcess::save_mismatch(const FrameImage& actual, const FrameImage& expected,
                                           const std::string& label) const {
  const std::string window_png = scratch_path + "/" + label + "-window.png";
  const std::string expected_png = scratch_path + "/" + label + "-expected.png";
  const bool saved = write_png(actual, window_png) && write_png(expected, expected_png);
  return saved ? "the window is in " + window_png + ", the expected frame in " + expected_png
               : "the pictures could not be saved in " + scratch_path;
}

// Succeeds as soon as the window equals one of `frames`, and `matched` receives the index of the
// first that fits. The list must not be empty, since the failure messages compare with one of its
// entries.
testing::AssertionResult EmulatorProcess::wait_for_frame(const std::vector<FrameImage>& frames,
                                                         const std::string& label,
                                                         milliseconds timeout, size_t* matched,
                                                         WindowCapture* seen) {
  const auto deadline = HarnessClock::now() + timeout;
  WindowCapture last;
  for (;;) {
    WindowCapture now = capture();
    if (now.ok) {
      for (size_t i = 0; i < frames.size(); ++i) {
        if (now.picture == frames[i]) {
          if (matched != nullptr) *matched = i;
          if (seen != nullptr) *seen = now;
          return testing::AssertionSuccess();
        }
      }
    }
    // Waiting would not help with wrong colours, so this fails without using up the timeout.
    if (now.grey_pixels > 0) {
      return testing::AssertionFailure() << label << ": " << now.error << "\n"
                                         << save_mismatch(now.picture, frames[0], label);
    }
    last = std::move(now);
    if (int end = 0; ended_or_ending(&end)) {
      return testing::AssertionFailure() << label << ": the emulator " << describe_wait_status(end)
                                         << " while waiting for the frame";
    }
    // Checked after the look, so even a timeout of zero examines the window once.
    if (HarnessClock::now() >= deadline) break;
    read_state_changes(10);
  }
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << label << ": the window did not show the expected frame within " << timeout.count()
          << " ms; ";
  if (!last.ok) return failure << "the last look failed: " << last.error;
  // Against the nearest of the acceptable frames, which is the one the
  // reader wants to see the difference to.
  size_t nearest = 0;
  // Starts at the largest value so that the first frame is taken in any case; on a tie the earlier
  // frame stays.
  size_t fewest = SIZE_MAX;
  for (size_t i = 0; i < frames.size(); ++i) {
    const auto count = static_cast<size_t>(differing_pixels(last.picture, frames[i]));
    if (count < fewest) {
      fewest = count;
      nearest = i;
    }
  }
  return failure << "the last look differs: " << describe_difference(last.picture, frames[nearest])
                 << "\n"
                 << save_mismatch(last.picture, frames[nearest], label);
}

// Sends the message a window manager sends when the user clicks the close button. The program may
// react to it or not, so the caller has to wait for the end separately.
void EmulatorProcess::request_close() {
  Display* display = server.display();
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window_id;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window_id, False, NoEventMask, &event);
  XFlush(display);
}

// Looks through the queued statuses without removing any, then falls back to an end that was
// already taken. When it returns false, `status` holds no meaningful value.
bool EmulatorProcess::ended_or_ending(int* status) const {
  for (int state : pending_states) {
    if (WIFEXITED(state) || WIFSIGNALED(state)) {
      *status = state;
      return true;
    }
  }
  *status = final_status;
  return has_ended;
}

// Goes to the one process, whereas a control character sent with `type` reaches the whole
// foreground group.
void EmulatorProcess::send_signal(int sig) { kill(emulator_pid, sig); }

// Hands out one status per call, oldest first, so a stop followed by a continue takes two calls.
// Taking the final status sets has_ended, after which further calls fail at once.
testing::AssertionResult EmulatorProcess::wait_for_state_change(int* status, milliseconds timeout) {
  const auto deadline = HarnessClock::now() + timeout;
  for (;;) {
    if (!pending_states.empty()) {
      *status = pending_states.front();
      pending_states.erase(pending_states.begin());
      if (WIFEXITED(*status) || WIFSIGNALED(*status)) {
        has_ended = true;
        final_status = *status;
      }
      return testing::AssertionSuccess() << describe_wait_status(*status);
    }
    if (has_ended) return testing::AssertionFailure() << "the emulator has already ended";
    if (HarnessClock::now() >= deadline) {
      return testing::AssertionFailure()
             << "the emulator's state did not change within " << timeout.count()
             << " ms; its output: \"" << printable(output()) << "\"";
    }
    read_state_changes(10);
  }
}

testing::AssertionResult EmulatorProcess::wait_for_end(int* status, milliseconds timeout) {
  const auto deadline = HarnessClock::now() + timeout;
  for (;;) {
    // One deadline covers the whole wait, however many stops and continues are passed over. Once
    // it is past, the limit below at 0 still lets a status that is already queued be taken.
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - HarnessClock::now());
    testing::AssertionResult changed =
        wait_for_state_change(status, std::max(left, milliseconds(0)));
    if (!changed)
      return testing::AssertionFailure() << "the emulator did not end: " << changed.message();
    if (has_ended) return testing::AssertionSuccess() << describe_wait_status(*status);
  }
}

double EmulatorProcess::cpu_seconds() const {
  const std::string stat = read_file("/proc/" + std::to_string(emulator_pid) + "/stat");
  // The command name stands in parentheses and may itself contain blanks or parentheses, so
  // counting starts after the last one.
  const size_t paren = stat.rfind(')');
  if (paren == std::string::npos) return -1;
  std::istringstream fields(stat.substr(paren + 1));
  std::string field;
  // After the command name: the state is field 3, utime 14 and stime 15.
  unsigned long long utime = 0;
  unsigned long long stime = 0;
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index == 14) utime = std::stoull(field);
    if (index == 15) stime = std::stoull(field);
  }
  // The times are in clock ticks: 250 ticks at 100 per second are 2.5 seconds.
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Reads the resident size from a line such as "VmRSS:    5120 kB", where stol skips the blanks and
// stops before the unit, giving 5120. Returns -1 when there is no such line, as for a process that
// is gone.
long EmulatorProcess::resident_kib() const {
  std::istringstream status(read_file("/proc/" + std::to_string(emulator_pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, 6, "VmRSS:") == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Asked on the emulator's side of the terminal, so it counts typed input that is still waiting to
// be read there. -1 means that the question failed.
int EmulatorProcess::unread_input() const {
  int count = 0;
  if (ioctl(slave_fd, FIONREAD, &count) != 0) return -1;
  return count;
}

// Returns true when the time passed without a change of state and false as soon as one is waiting.
// The change stays queued for wait_for_state_change, and the terminal is drained meanwhile.
bool EmulatorProcess::keep_watch_until(HarnessClock::time_point deadline) {
  for (;;) {
    if (has_ended || !pending_states.empty()) return false;
    const auto now = HarnessClock::now();
    if (now >= deadline) return true;
    // Rounded up, so that the wait does not spin through its last
    // millisecond; a paced writer keeps its schedule from a fixed start, so
    // the lateness does not add up.
    const auto left = std::chrono::ceil<milliseconds>(deadline - now).count();
    read_state_changes(static_cast<int>(left));
  }
}
