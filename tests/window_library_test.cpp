// The window library as a user's program meets it: the test scene (a panel
// of 296 x 128) built as a program, run on an X server of its own in a
// pseudo-terminal of its own, its window read back pixel by pixel and keys
// typed into the terminal. Also the emulator and the scene where there is
// no display. Every wait polls for a condition until a deadline.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/panel_testing.h"
#include "tests/emulator_harness.h"
#include "tests/scene_as_shown.h"
#include "tests/window_scene.h"

// After the renderer, and with Xlib's Font renamed, so that the two Font
// types do not meet.
#define Font XlibFont
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Font

#ifndef WINDOW_TEST_SCENE_PATH
#error "WINDOW_TEST_SCENE_PATH and EMULATOR_PATH, the built programs' paths, are set by the build"
#endif

extern char** environ;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif

constexpr milliseconds kStartTimeout{15000};
constexpr milliseconds kFrameTimeout{5000};
constexpr milliseconds kEndTimeout{5000};

bool editing(const termios& t) { return (t.c_lflag & (ECHO | ICANON)) == 0; }

// A program on a fresh pseudo-terminal that it has as its controlling
// terminal, standard input, output and error, with DISPLAY as given (empty:
// removed), no core files, no other descriptor of ours (nor any a test
// runner left open), and at most `max_descriptors` open files when that is
// above 0.
class TerminalProgram {
 public:
  TerminalProgram(const std::string& path, const std::vector<std::string>& args,
                  const std::string& display, int max_descriptors = 0) {
    if (openpty(&master_fd, &slave_fd, nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    }
    fcntl(master_fd, F_SETFD, FD_CLOEXEC);
    fcntl(slave_fd, F_SETFD, FD_CLOEXEC);
    fcntl(master_fd, F_SETFL, fcntl(master_fd, F_GETFL) | O_NONBLOCK);
    tcgetattr(slave_fd, &before);
    std::vector<std::string> environment = window_program_environment(display);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = {path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int slave = slave_fd;
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(1);
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      closefrom(3);
      const rlimit no_core = {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      if (max_descriptors > 0) {
        const rlimit descriptors = {static_cast<rlim_t>(max_descriptors),
                                    static_cast<rlim_t>(max_descriptors)};
        setrlimit(RLIMIT_NOFILE, &descriptors);
      }
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  }

  ~TerminalProgram() {
    if (!ended) {
      kill(pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
    }
    close(master_fd);
    close(slave_fd);
  }

  TerminalProgram(const TerminalProgram&) = delete;
  TerminalProgram& operator=(const TerminalProgram&) = delete;

  void type(const std::string& bytes) {
    ASSERT_EQ(write(master_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  const std::string& output() {
    char chunk[4096];
    for (ssize_t got; (got = read(master_fd, chunk, sizeof chunk)) > 0;) {
      terminal_output.append(chunk, static_cast<size_t>(got));
    }
    return terminal_output;
  }

  termios settings() const {
    termios now = {};
    tcgetattr(slave_fd, &now);
    return now;
  }
  const termios& settings_before() const { return before; }

  testing::AssertionResult wait_for_output(const std::string& text, milliseconds timeout) {
    const auto deadline = HarnessClock::now() + timeout;
    while (output().find(text) == std::string::npos) {
      if (HarnessClock::now() >= deadline) {
        return testing::AssertionFailure() << "the terminal did not show \"" << printable(text)
                                           << "\"; it showed \"" << printable(output()) << "\"";
      }
      pollfd p = {master_fd, POLLIN, 0};
      poll(&p, 1, 10);
    }
    return testing::AssertionSuccess();
  }

  testing::AssertionResult wait_for_editing(milliseconds timeout) {
    const auto deadline = HarnessClock::now() + timeout;
    while (!editing(settings())) {
      if (HarnessClock::now() >= deadline) {
        return testing::AssertionFailure() << "echo and canonical mode stayed on";
      }
      output();
      usleep(10000);
    }
    return testing::AssertionSuccess();
  }

  testing::AssertionResult wait_for_end(int& status, milliseconds timeout) {
    const auto deadline = HarnessClock::now() + timeout;
    for (;;) {
      output();
      const pid_t got = waitpid(pid, &status, WNOHANG);
      if (got == pid) {
        ended = true;
        output();
        return testing::AssertionSuccess();
      }
      if (HarnessClock::now() >= deadline) {
        return testing::AssertionFailure()
               << "the program did not end; its output: \"" << printable(output()) << "\"";
      }
      usleep(10000);
    }
  }

  bool has_ended() {
    if (!ended) {
      int status = 0;
      ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    return ended;
  }

 private:
  int master_fd = -1;
  int slave_fd = -1;
  pid_t pid = -1;
  bool ended = false;
  termios before = {};
  std::string terminal_output;
};

// One look at a window of any size: its pixels as 0xRRGGBB.
struct Look {
  bool ok = false;
  std::string error;
  int width = 0;
  int height = 0;
  std::vector<unsigned long> rgb;
};

Look look_at(Display* display, XWindow window) {
  Look look;
  XWindowAttributes attributes = {};
  if (XGetWindowAttributes(display, window, &attributes) == 0) {
    look.error = "the window is gone";
    return look;
  }
  if (attributes.map_state != IsViewable) {
    look.error = "the window is not shown";
    return look;
  }
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  XSync(display, False);
  if (image == nullptr) {
    look.error = "the window's pixels could not be read";
    return look;
  }
  look.width = attributes.width;
  look.height = attributes.height;
  look.rgb.resize(static_cast<size_t>(look.width) * look.height);
  for (int y = 0; y < look.height; ++y) {
    for (int x = 0; x < look.width; ++x) {
      look.rgb[static_cast<size_t>(y) * look.width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
    }
  }
  XDestroyImage(image);
  look.ok = true;
  return look;
}

// What a set and a clear pixel look like, as 0xRRGGBB, written out here
// rather than taken from the library.
struct Colours {
  unsigned long on;
  unsigned long off;
};
constexpr Colours kClassic = {0xFFFFFF, 0x000000};
constexpr Colours kPaper = {0xECE9E0, 0x3C3E44};
constexpr Colours kOled = {0xD4ECFF, 0x000000};

// The panel a look shows at `scale` in `colors`, as text art; empty, with
// the reason in `why`, when the window is not the panel's size times the
// scale, a pixel is neither colour, or a scale x scale block is not
// uniform.
std::string panel_in(const Look& look, int scale, Colours colors, std::string& why) {
  if (look.width != kSceneWidth * scale || look.height != kSceneHeight * scale) {
    why = "the window is " + std::to_string(look.width) + " x " + std::to_string(look.height);
    return "";
  }
  const unsigned long on = colors.on;
  const unsigned long off = colors.off;
  std::string art;
  for (int py = 0; py < kSceneHeight; ++py) {
    for (int px = 0; px < kSceneWidth; ++px) {
      const unsigned long first =
          look.rgb[static_cast<size_t>(py * scale) * look.width + px * scale];
      if (first != on && first != off) {
        why = "pixel (" + std::to_string(px * scale) + ", " + std::to_string(py * scale) +
              ") has a colour of neither kind";
        return "";
      }
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          const int x = px * scale + dx;
          const int y = py * scale + dy;
          if (look.rgb[static_cast<size_t>(y) * look.width + x] != first) {
            why = "the block of panel pixel (" + std::to_string(px) + ", " + std::to_string(py) +
                  ") is not one colour at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            return "";
          }
        }
      }
      art += first == on ? '#' : '.';
    }
    art += '\n';
  }
  return art;
}

// The frames the scene can show: for each tick, drawn directly, as drawn
// and inverted.
class SceneFrames {
 public:
  SceneFrames(std::string typed, std::string last)
      : command(std::move(typed)), line(std::move(last)) {}

  // The tick whose frame `art` is, and whether it is inverted; 0 if none
  // of the first 400 ticks.
  int tick_of(const std::string& art, bool& inverted) {
    for (int tick = 1; tick <= 400; ++tick) {
      const auto& [drawn, flipped] = frames(tick);
      if (art == drawn || art == flipped) {
        inverted = art == flipped;
        return tick;
      }
    }
    return 0;
  }

 private:
  const std::pair<std::string, std::string>& frames(int tick) {
    auto found = cache.find(tick);
    if (found != cache.end()) return found->second;
    PanelTestFrame frame(kSceneWidth, kSceneHeight);
    draw_window_scene(frame.renderer, tick, command, line);
    std::string drawn = frame.picture();
    frame.renderer.invert_buffer();
    return cache[tick] = {drawn, frame.picture()};
  }

  std::string command;
  std::string line;
  std::map<int, std::pair<std::string, std::string>> cache;
};

class WindowLibrary : public WindowProgramTest {
 protected:
  void TearDown() override {
    program.reset();
    WindowProgramTest::TearDown();
  }

  // Starts the scene and waits for its window, titled `title` or, with
  // `prefix_only`, with a title that starts with it.
  void start(const std::vector<std::string>& args, const std::string& title,
             bool prefix_only = false) {
    program =
        std::make_unique<TerminalProgram>(WINDOW_TEST_SCENE_PATH, args, server->display_name());
    const auto deadline = HarnessClock::now() + kStartTimeout;
    auto find = [&]() {
      return prefix_only ? find_window_by_title_prefix(server->display(), title)
                         : find_window_by_title(server->display(), title);
    };
    while ((window = find()) == 0 || !look_at(server->display(), window).ok) {
      ASSERT_FALSE(program->has_ended()) << "the scene ended: " << printable(program->output());
      ASSERT_LT(HarnessClock::now(), deadline) << "no window titled \"" << title << "\"";
      usleep(20000);
    }
    ASSERT_TRUE(program->wait_for_editing(kFrameTimeout));
  }

  // Waits until the window shows a frame of `frames` that `accept(tick,
  // inverted)` takes; puts its tick in `shown`. Every look on the way must
  // be a frame of the scene.
  template <typename Accept>
  testing::AssertionResult wait_for_frame(SceneFrames& frames, int scale, Colours colors,
                                          Accept accept, int* shown = nullptr) {
    const auto deadline = HarnessClock::now() + kFrameTimeout;
    std::string why = "no look yet";
    for (;;) {
      const Look look = look_at(server->display(), window);
      if (look.ok) {
        const std::string art = panel_in(look, scale, colors, why);
        if (!art.empty()) {
          bool inverted = false;
          const int tick = frames.tick_of(art, inverted);
          if (tick > 0 && accept(tick, inverted)) {
            if (shown != nullptr) *shown = tick;
            return testing::AssertionSuccess();
          }
          why = tick > 0 ? "the last frame was tick " + std::to_string(tick) +
                               (inverted ? ", inverted" : ", as drawn")
                         : "the window shows no frame of the scene";
          if (tick == 0) {
            FrameImage image;
            std::string error;
            if (frame_from_picture(art, image, error)) {
              write_file_whole(scratch->file("window.png"),
                               encode_png(image.bits.data(), image.width, image.height, 1,
                                          {255, 255, 255}, {0, 0, 0}),
                               error);
            }
          }
        }
      } else {
        why = look.error;
      }
      if (HarnessClock::now() >= deadline) {
        return testing::AssertionFailure() << "the window did not show the frame: " << why;
      }
      usleep(10000);
    }
  }

  void close_and_expect_clean_exit() {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(server->display(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(server->display(), "WM_DELETE_WINDOW", False));
    XSendEvent(server->display(), window, False, NoEventMask, &event);
    XFlush(server->display());
    int status = 0;
    ASSERT_TRUE(program->wait_for_end(status, kEndTimeout));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe_wait_status(status);
    EXPECT_EQ(describe_settings_difference(program->settings(), program->settings_before()), "");
  }

  std::unique_ptr<TerminalProgram> program;
  XWindow window = 0;
};

TEST_F(WindowLibrary, ScaledPanelOfAnotherSizeWithTheScheduleAndItsCommands) {
  start({"--scale", "2", "--tick-ms", "100", "--title", "Scene at scale 2"}, "Scene at scale 2");
  SceneFrames empty("", "");
  // Every panel pixel a 2 x 2 block, the ticks shown as drawn at first and
  // inverted from the eighth on.
  int tick = 0;
  ASSERT_TRUE(wait_for_frame(
      empty, 2, kClassic, [](int t, bool inv) { return t < 8 && !inv; }, &tick));
  ASSERT_TRUE(
      wait_for_frame(empty, 2, kClassic, [](int t, bool inv) { return t >= 8 && t <= 15 && inv; }));
  ASSERT_TRUE(wait_for_frame(empty, 2, kClassic,
                             [](int t, bool inv) { return t >= 16 && t <= 23 && !inv; }));

  // The line typed shows at the next ticks; Enter prints it, and the
  // program's callback receives it.
  program->type("unit F");
  SceneFrames typing("unit F", "");
  ASSERT_TRUE(wait_for_frame(typing, 2, kClassic,
                             [](int t, bool inv) { return inv == ((t / 8) % 2 == 1); }));
  program->type("\r");
  ASSERT_TRUE(program->wait_for_output("Command entered: unit F", kFrameTimeout));
  ASSERT_TRUE(program->wait_for_output("scene received: unit F", kFrameTimeout));
  SceneFrames received("", "unit F");
  ASSERT_TRUE(wait_for_frame(received, 2, kClassic,
                             [](int t, bool inv) { return inv == ((t / 8) % 2 == 1); }));
  EXPECT_EQ(program->output().find("unit F"),
            program->output().find("Command entered: unit F") + std::strlen("Command entered: "))
      << "keys are not echoed: " << printable(program->output());
  close_and_expect_clean_exit();
}

TEST_F(WindowLibrary, NoInvertKeepsEveryTickAsDrawn) {
  start({"--no-invert", "--tick-ms", "100", "--title", "Not inverted"}, "Not inverted");
  SceneFrames empty("", "");
  // Through the stretch of ticks 8 to 15, which would be inverted, and on:
  // any inverted look fails the wait at once below.
  bool saw_inverted = false;
  bool saw_middle = false;
  int tick = 0;
  ASSERT_TRUE(wait_for_frame(
      empty, 1, kClassic,
      [&](int t, bool inv) {
        saw_inverted = saw_inverted || inv;
        saw_middle = saw_middle || (t >= 8 && t <= 15);
        return inv || t >= 17;
      },
      &tick));
  EXPECT_FALSE(saw_inverted) << "tick " << tick << " was shown inverted";
  EXPECT_TRUE(saw_middle) << "no look fell on ticks 8 to 15";
  close_and_expect_clean_exit();
}

class WindowColors : public WindowLibrary, public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowColors, ShowSetAndClearPixelsInTheChosenColours) {
  const std::string name = GetParam();
  const Colours colors = name == "paper" ? kPaper : kOled;
  start({"--colors", name, "--title", "Colours " + name}, "Colours " + name);
  SceneFrames empty("", "");
  // panel_in refuses any pixel that is not exactly one of the two colours.
  ASSERT_TRUE(wait_for_frame(empty, 1, colors, [](int, bool inv) { return !inv; }));
  close_and_expect_clean_exit();
}

INSTANTIATE_TEST_SUITE_P(Window, WindowColors, ::testing::Values("paper", "oled"));

// ---- Three colours and the e-paper refresh in the window ------------------

constexpr unsigned long kRed = 0xC02028;
constexpr unsigned long kOutline = 0x0099FF;

// The look of a width x height panel at `scale` as one character a panel
// pixel, by `legend`; empty, with the reason in `why`, for a pixel of a
// colour the legend lacks, a block that is not one colour, or a window of
// another size.
std::string classify(const Look& look, const std::map<unsigned long, char>& legend,
                     std::string& why, int width = kSceneWidth, int height = kSceneHeight,
                     int scale = 1) {
  if (look.width != width * scale || look.height != height * scale) {
    why = "the window is " + std::to_string(look.width) + " x " + std::to_string(look.height);
    return "";
  }
  std::string art;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long c = look.rgb[static_cast<size_t>(y * scale) * look.width + x * scale];
      const auto found = legend.find(c);
      if (found == legend.end()) {
        char text[80];
        std::snprintf(text, sizeof text, "pixel (%d, %d) is %06lx, a colour of no kind", x, y, c);
        why = text;
        return "";
      }
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          if (look.rgb[static_cast<size_t>(y * scale + dy) * look.width + x * scale + dx] != c) {
            why = "the block of panel pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                  ") is not one colour";
            return "";
          }
        }
      }
      art += found->second;
    }
    art += '\n';
  }
  return art;
}

// The test scene of a tick drawn upright on a frame of the accent plane's
// size, with 'a' where the accent plane is set: what the window shows.
std::string scene_with_accent(const PanelTestFrame& accent, int tick) {
  PanelTestFrame frame(accent.width, accent.height);
  draw_window_scene(frame.renderer, tick, "", "");
  std::string art = frame.picture();
  const std::string ink = accent.picture();
  for (size_t i = 0; i < art.size(); ++i) {
    if (ink[i] == '#') art[i] = 'a';
  }
  return art;
}

TEST_F(WindowLibrary, AccentInkShowsOverBlackAndWhite) {
  start({"--accent", "red", "--no-invert", "--title", "Accent"}, "Accent");
  PanelTestFrame accent(kSceneWidth, kSceneHeight);
  draw_window_scene_accent(accent.renderer);
  auto expected = [&accent](int tick) { return scene_with_accent(accent, tick); };
  const auto deadline = HarnessClock::now() + kFrameTimeout;
  std::string why = "no look yet";
  for (;;) {
    const Look look = look_at(server->display(), window);
    const std::string art =
        look.ok ? classify(look, {{0xFFFFFF, '#'}, {0x000000, '.'}, {kRed, 'a'}}, why) : "";
    if (!look.ok) why = look.error;
    if (art.find('a') != std::string::npos) {
      int tick = 1;
      while (tick <= 100 && art != expected(tick)) ++tick;
      ASSERT_LE(tick, 100) << "the window shows the accent, but over no frame of the scene";
      break;
    }
    ASSERT_LT(HarnessClock::now(), deadline) << "the window showed no accent: " << why;
    usleep(10000);
  }
  close_and_expect_clean_exit();
}

// The full refresh as a panel does it: the old image inverted, all black,
// all white, then the new image, each for a quarter of --refresh-ms; the
// title counts the refreshes and the share of the time they took.
TEST_F(WindowLibrary, FullRefreshFlashesTheOldImageInvertedThenBlackThenWhite) {
  start({"--refresh", "full", "--tick-ms", "100", "--no-invert", "--title", "Full"},
        "Full: ", true);
  SceneFrames empty("", "");
  // What a look shows: "B" all black, "W" all white, "F<n>" tick n's frame,
  // "I<n>" it inverted; empty when none of these.
  auto state_of = [&empty](const std::string& art) -> std::string {
    if (art.find('#') == std::string::npos) return "B";
    if (art.find('.') == std::string::npos) return "W";
    bool inverted = false;
    const int tick = empty.tick_of(art, inverted);
    if (tick == 0) return "";
    return (inverted ? "I" : "F") + std::to_string(tick);
  };
  std::vector<std::string> seen;
  int first = 0;
  const auto deadline = HarnessClock::now() + milliseconds(15000);
  std::string why = "no look yet";
  for (;;) {
    const Look look = look_at(server->display(), window);
    std::string art = look.ok ? panel_in(look, 1, kClassic, why) : "";
    if (!look.ok) why = look.error;
    if (!art.empty()) {
      const std::string state = state_of(art);
      ASSERT_NE(state, "") << "the window shows no stage of a full refresh";
      if (seen.empty() || seen.back() != state) seen.push_back(state);
      // From the first frame shown on, the next refresh in order.
      if (first == 0 && state[0] == 'F') first = static_cast<int>(seen.size());
      if (first > 0 && seen.size() == static_cast<size_t>(first) + 4) break;
    }
    ASSERT_LT(HarnessClock::now(), deadline)
        << "the stages seen: " << testing::PrintToString(seen) << "; " << why;
    usleep(5000);
  }
  const int tick = std::stoi(seen[static_cast<size_t>(first) - 1].substr(1));
  EXPECT_EQ(std::vector<std::string>(seen.begin() + first - 1, seen.end()),
            (std::vector<std::string>{"F" + std::to_string(tick), "I" + std::to_string(tick), "B",
                                      "W", "F" + std::to_string(tick + 1)}));
  // Tick n comes 100 ms after the start and every 2000 ms after it, each
  // refreshing for 2000 ms: n x 2000 of 100 + n x 2000 ms.
  const int share[] = {0, 95, 98, 98, 99, 99, 99};
  ASSERT_LE(tick + 1, 6) << "the test came too late to the first frame";
  EXPECT_EQ(title_of_window(server->display(), window),
            "Full: " + std::to_string(tick + 1) + " refreshes, " + std::to_string(share[tick + 1]) +
                "% of the time refreshing");
  close_and_expect_clean_exit();
}

// Partial refreshes: the panel shows each new frame at once, with faint
// grey ghosts where pixels changed, and --show-windows outlines the part
// redrawn while it is.
TEST_F(WindowLibrary, PartialRefreshesLeaveGreyGhostsAndOutlineTheirWindows) {
  start({"--refresh", "partial", "--refresh-ms", "400", "--partial-ms", "80", "--tick-ms", "150",
         "--no-invert", "--show-windows", "--title", "Partial"},
        "Partial: ", true);
  // Pure black and white, the ghosts over each (eighths of the other), and
  // the outline.
  const std::map<unsigned long, char> legend = {{0x000000, '.'}, {0x202020, '.'}, {0x404040, '.'},
                                                {0x606060, '.'}, {0xFFFFFF, '#'}, {0xDFDFDF, '#'},
                                                {0xBFBFBF, '#'}, {0x9F9F9F, '#'}, {kOutline, 'o'}};
  SceneFrames empty("", "");
  bool outlined = false;
  int ghosted_tick = 0;
  const auto deadline = HarnessClock::now() + milliseconds(15000);
  std::string why = "no look yet";
  while (!outlined || ghosted_tick == 0) {
    ASSERT_LT(HarnessClock::now(), deadline)
        << "outline seen: " << outlined << ", ghosts checked: " << ghosted_tick << "; " << why;
    usleep(5000);
    const Look look = look_at(server->display(), window);
    if (!look.ok) {
      why = look.error;
      continue;
    }
    const std::string art = classify(look, legend, why);
    ASSERT_NE(art, "") << why;
    if (art.find('o') != std::string::npos) {
      if (outlined) continue;
      // The border of whole byte columns round the pixels of the tick's
      // digits that changed, within their rows, 42 to 46.
      int left = kSceneWidth, right = -1, top = kSceneHeight, bottom = -1;
      for (int y = 0; y < kSceneHeight; ++y) {
        for (int x = 0; x < kSceneWidth; ++x) {
          if (art[static_cast<size_t>(y) * (kSceneWidth + 1) + x] != 'o') continue;
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
      EXPECT_EQ(left, 40);
      EXPECT_TRUE(right == 47 || right == 55) << right;
      EXPECT_GE(top, 42);
      EXPECT_LE(bottom, 46);
      EXPECT_LT(top, bottom);
      for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
          const bool border = x == left || x == right || y == top || y == bottom;
          EXPECT_EQ(art[static_cast<size_t>(y) * (kSceneWidth + 1) + x] == 'o', border)
              << "(" << x << ", " << y << ")";
        }
      }
      outlined = true;
      continue;
    }
    // The first refresh, a full one, from the clear panel: all white, all
    // black, all white, before the first frame.
    if (ghosted_tick == 0 && !outlined &&
        (art.find('#') == std::string::npos || art.find('.') == std::string::npos)) {
      continue;
    }
    bool inverted = false;
    const int tick = empty.tick_of(art, inverted);
    ASSERT_TRUE(tick > 0 && !inverted) << "the window shows no frame of the scene";
    // Late enough that the digits have changed up to three times.
    if (tick < 12) continue;
    const std::vector<unsigned long> expected = scene_after_partial_refreshes(tick);
    int differing = 0;
    for (size_t i = 0; i < expected.size(); ++i) differing += look.rgb[i] != expected[i];
    EXPECT_EQ(differing, 0) << "pixels of tick " << tick << " unlike the panel's ghosts";
    ghosted_tick = tick;
  }
  close_and_expect_clean_exit();
}

// ---- A panel mounted turned ---------------------------------------------

struct TurnedWindow {
  const char* name;
  std::vector<std::string> args;
  int turns;
  int scale;
  bool accent;
};

void PrintTo(const TurnedWindow& t, std::ostream* os) { *os << t.name; }

class TurnedWindows : public WindowLibrary, public ::testing::WithParamInterface<TurnedWindow> {};

// The window is the panel as mounted: the scene as drawn upright on a
// frame of the mounted size (the accent over it), whatever order the
// frame buffer holds it in.
TEST_P(TurnedWindows, ShowThePanelAsMounted) {
  const TurnedWindow& c = GetParam();
  const std::string title = std::string("Turned ") + c.name;
  std::vector<std::string> args = {"--no-invert", "--tick-ms", "100", "--title", title};
  args.insert(args.end(), c.args.begin(), c.args.end());
  start(args, title);
  const int width = c.turns % 2 == 1 ? kSceneHeight : kSceneWidth;
  const int height = c.turns % 2 == 1 ? kSceneWidth : kSceneHeight;
  PanelTestFrame accent(width, height);
  if (c.accent) draw_window_scene_accent(accent.renderer);
  auto expected = [&accent](int tick) { return scene_with_accent(accent, tick); };
  const auto deadline = HarnessClock::now() + kFrameTimeout;
  std::string why = "no look yet";
  for (;;) {
    const Look look = look_at(server->display(), window);
    const std::string art = look.ok
                                ? classify(look, {{0xFFFFFF, '#'}, {0x000000, '.'}, {kRed, 'a'}},
                                           why, width, height, c.scale)
                                : "";
    if (!look.ok) why = look.error;
    // Past the panel as it starts, all clear.
    if (art.find('#') != std::string::npos) {
      int tick = 1;
      while (tick <= 100 && art != expected(tick)) ++tick;
      if (tick <= 100) break;
      why = "the window shows no frame of the scene as mounted";
    }
    ASSERT_LT(HarnessClock::now(), deadline) << why;
    usleep(10000);
  }
  close_and_expect_clean_exit();
}

INSTANTIATE_TEST_SUITE_P(
    Rotate, TurnedWindows,
    // The test's screen is 640 x 480: a panel turned on its side fits it
    // at scale 1.
    ::testing::Values(
        TurnedWindow{"Quarter", {"--rotate", "90"}, 1, 1, false},
        TurnedWindow{"HalfAtScaleTwo", {"--rotate", "180", "--scale", "2"}, 2, 2, false},
        TurnedWindow{
            "ThreeQuartersWithAnAccent", {"--rotate", "270", "--accent", "red"}, 3, 1, true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Without a display: one line that says what to do, status 1, and the
// terminal as it was (the check comes before the terminal is touched).
struct NoDisplay {
  const char* name;
  const char* program;
  const char* display;
  const char* line;
};

class WithoutDisplay : public ::testing::TestWithParam<NoDisplay> {};

TEST_P(WithoutDisplay, SaysWhatToDoAndLeavesTheTerminalAlone) {
  const NoDisplay& c = GetParam();
  TerminalProgram run(c.program, {}, c.display);
  int status = 0;
  ASSERT_TRUE(run.wait_for_end(status, kEndTimeout));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << describe_wait_status(status);
  EXPECT_EQ(run.output(), std::string(c.line) + "\r\n");
  EXPECT_EQ(describe_settings_difference(run.settings(), run.settings_before()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Window, WithoutDisplay,
    ::testing::Values(
        NoDisplay{"EmulatorWithDisplayUnset", EMULATOR_PATH, "",
                  "emulator: cannot open the window: there is no display (DISPLAY is not set); "
                  "run it in a desktop session or under xvfb-run"},
        NoDisplay{"EmulatorWithADeadDisplay", EMULATOR_PATH, "/nonexistent/panel-display:0",
                  "emulator: cannot open the window: the display \"/nonexistent/panel-display:0\" "
                  "does not answer; run it in a desktop session or under xvfb-run"},
        NoDisplay{"UserProgram", WINDOW_TEST_SCENE_PATH, "",
                  "window_test_scene: cannot open the window: there is no display (DISPLAY is "
                  "not set); run it in a desktop session or under xvfb-run, or write image files "
                  "with --frames N --out DIR"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The ways a program can die after the window is open and the terminal
// taken, by a fault as a bug raises it or by exit(): each gives the
// terminal back and ends the process as it would have ended.
struct Death {
  const char* name;
  const char* line;  // typed, then Enter
  int signal;        // 0: an exit with `status`
  int status;
};

void PrintTo(const Death& d, std::ostream* os) { *os << d.name; }

class WindowDeaths : public WindowLibrary, public ::testing::WithParamInterface<Death> {};

TEST_P(WindowDeaths, GiveTheTerminalBackAndEndAsTheyWould) {
  const Death& d = GetParam();
  start({"--title", "Dies"}, "Dies");
  program->type(std::string(d.line) + "\r");
  int status = 0;
  ASSERT_TRUE(program->wait_for_end(status, kEndTimeout));
  if (d.signal != 0) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == d.signal)
        << describe_wait_status(status);
  } else {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == d.status)
        << describe_wait_status(status);
  }
  EXPECT_EQ(describe_settings_difference(program->settings(), program->settings_before()), "");
}

INSTANTIATE_TEST_SUITE_P(Window, WindowDeaths,
                         ::testing::Values(Death{"Segfault", "fault segv", SIGSEGV, 0},
                                           Death{"StackOverflow", "fault stack", SIGSEGV, 0},
                                           Death{"BusError", "fault bus", SIGBUS, 0},
                                           Death{"DivisionByZero", "fault fpe", SIGFPE, 0},
                                           Death{"Abort", "fault abort", SIGABRT, 0},
                                           Death{"UncaughtException", "fault throw", SIGABRT, 0},
                                           Death{"Exit", "exit 3", 0, 3}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The display answers the check, but the graphics library cannot open its
// own connection (no descriptor is left for it) and ends the process with
// an abort: one line says so, the status is 1, and the terminal, not yet
// taken, is as it was.
TEST_F(WindowLibrary, AWindowTheLibraryCannotMakeIsOneLineAndStatusOne) {
  if (kSanitizerBuild) {
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own, which the limit leaves "
                    "no room for";
  }
  // Standard input, output and error, then the display check's connection.
  TerminalProgram run(WINDOW_TEST_SCENE_PATH, {}, server->display_name(), 4);
  int status = 0;
  ASSERT_TRUE(run.wait_for_end(status, kEndTimeout));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << describe_wait_status(status);
  EXPECT_EQ(run.output(),
            "window_test_scene: cannot open the window: Failed to open X11 display; make sure the "
            "DISPLAY environment variable is set correctly\r\n");
  EXPECT_EQ(describe_settings_difference(run.settings(), run.settings_before()), "");
}

}  // namespace
