#include "emulator/window.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SFML/Graphics.hpp>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <streambuf>
#include <vector>

#include "emulator/bands.h"
#include "emulator/display.h"
#include "emulator/headless_frames.h"
#include "emulator/mounted.h"
#include "emulator/qemu_firmware.h"
#include "emulator/refresh_playback.h"
#include "emulator/rgba.h"
#include "emulator/terminal.h"
#include "emulator/tick.h"

namespace {

constexpr int kMaxScale = 8;
constexpr int kMaxTickMs = 60000;
constexpr int kMaxFrames = 9999;
constexpr int kMaxRefreshMs = 60000;
constexpr int kMaxFullEvery = 9999;
constexpr int kMaxBandRows = 10000;
// Far beyond any panel, and small enough that width x height x 4 RGBA bytes
// fit in an int.
constexpr long kMaxPanelPixels = 16L * 1024 * 1024;
// X keeps window sizes in 16 bits.
constexpr long kMaxWindowSide = 32767;

// With standard input closed (`program <&-`), the first file or connection
// opened would become descriptor 0, and the keyboard poll would read the X
// connection's bytes; the same goes for output and error and the lines
// printed. /dev/null in each gap keeps them what they are meant to be.
void open_missing_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

std::string program_name(const PanelApp& app, const char* argv0) {
  if (!app.name.empty()) return app.name;
  if (argv0 == nullptr || argv0[0] == '\0') return "panel";
  const char* slash = std::strrchr(argv0, '/');
  return slash != nullptr ? slash + 1 : argv0;
}

bool panel_size_ok(const PanelApp& app) {
  return app.width > 0 && app.height > 0 &&
         static_cast<long>(app.width) * app.height <= kMaxPanelPixels;
}

// ---- The command line ----------------------------------------------------

// A whole number in [low, high], all of `text` and nothing else.
bool parse_int(const std::string& text, int low, int high, int& value) {
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) {
    return false;
  }
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  value = static_cast<int>(parsed);
  return true;
}

std::string range_error(const std::string& option, int low, int high, const std::string& value) {
  return option + " needs a whole number from " + std::to_string(low) + " to " +
         std::to_string(high) + ", not \"" + value + "\"";
}

bool whole_number(const char* option, const std::string& value, int low, int high, int& field,
                  std::string& error) {
  if (parse_int(value, low, high, field)) return true;
  error = range_error(option, low, high, value);
  return false;
}

// The options that take a value, each with what it does to the options;
// false, with `error` set, for a value it refuses.
struct ValueOption {
  const char* name;
  bool (*apply)(const std::string& value, WindowOptions& o, std::string& error);
};

const ValueOption kValueOptions[] = {
    {"--scale",
     [](const std::string& v, WindowOptions& o, std::string& e) {
       return whole_number("--scale", v, 1, kMaxScale, o.scale, e);
     }},
    {"--tick-ms",
     [](const std::string& v, WindowOptions& o, std::string& e) {
       return whole_number("--tick-ms", v, 1, kMaxTickMs, o.tick_ms, e);
     }},
    {"--frames",
     [](const std::string& v, WindowOptions& o, std::string& e) {
       return whole_number("--frames", v, 1, kMaxFrames, o.frames, e);
     }},
    {"--bands",
     [](const std::string& v, WindowOptions& o, std::string& e) {
       return whole_number("--bands", v, 1, kMaxBandRows, o.bands, e);
     }},
    {"--title",
     [](const std::string& v, WindowOptions& o, std::string& e) {
       o.title = v;
       if (v.empty()) e = "--title needs a text that is not empty";
       return !v.empty();
     }},
    {"--colors",
     [](const std::string& v, WindowOptions& o, std::string& e) {
       if (v == "classic" || v == "paper" || v == "oled") {
         o.colors = v == "paper"  ? PanelColors::kPaper
                    : v == "oled" ? PanelColors::kOled
                                  : PanelColors::kClassic;
         return true;
       }
       e = "--colors needs classic, paper or oled, not \"" + v + "\"";
       return false;
     }},
    {"--refresh",
     [](const std::string& v, WindowOptions& o, std::string& e) {
       if (v == "instant" || v == "full" || v == "partial") {
         o.refresh.mode = v == "full"      ? RefreshMode::kFull
                          : v == "partial" ? RefreshMode::kPartial
                                           : RefreshMode::kInstant;
         return true;
       }
       e = "--refresh needs instant, full or partial, not \"" + v + "\"";
       return false;
     }},
    {"--refresh-ms",
     [](const std::string& v, WindowOptions& o, std::string& e) {
       return whole_number("--refresh-ms", v, 1, kMaxRefreshMs, o.refresh.refresh_ms, e);
     }},
    {"--partial-ms",
     [](const std::string& v, WindowOptions& o, std::string& e) {
       return whole_number("--partial-ms", v, 1, kMaxRefreshMs, o.refresh.partial_ms, e);
     }},
    {"--full-every",
     [](const std::string& v, WindowOptions& o, std::string& e) {
       return whole_number("--full-every", v, 1, kMaxFullEvery, o.refresh.full_every, e);
     }},
    {"--accent",
     [](const std::string& v, WindowOptions& o, std::string& e) {
       if (v == "red" || v == "yellow") {
         o.accent = v == "red" ? PanelAccent::kRed : PanelAccent::kYellow;
         return true;
       }
       e = "--accent needs red or yellow, not \"" + v + "\"";
       return false;
     }},
    {"--rotate",
     [](const std::string& v, WindowOptions& o, std::string& e) {
       for (int turns = 0; turns < 4; ++turns) {
         if (v == std::to_string(90 * turns)) {
           o.rotate = turns;
           return true;
         }
       }
       e = "--rotate needs 0, 90, 180 or 270, not \"" + v + "\"";
       return false;
     }},
    {"--command",
     [](const std::string& v, WindowOptions& o, std::string& e) {
       o.command = v;
       for (char c : v) {
         if (c < 32 || c > 126) e = "--command takes printable ASCII characters only";
       }
       if (e.empty() && v.size() > 255) e = "--command takes at most 255 characters";
       return e.empty();
     }},
    {"--out",
     [](const std::string& v, WindowOptions& o, std::string& e) {
       o.out_dir = v;
       if (v.empty()) e = "--out needs a folder";
       return !v.empty();
     }},
    {"--from-qemu",
     [](const std::string& v, WindowOptions& o, std::string& e) {
       o.firmware = v;
       if (v.empty()) e = "--from-qemu needs a firmware's .elf file";
       return !v.empty();
     }},
    {"--board",
     [](const std::string& v, WindowOptions& o, std::string& e) {
       QemuBoard board;
       o.board = v;
       if (parse_qemu_board(v, board)) return true;
       e = "--board needs microbit or mps2-an386, not \"" + v + "\"";
       return false;
     }},
};

const ValueOption* value_option(const std::string& name) {
  for (const ValueOption& option : kValueOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

// The next option from argv[i] on: its name, and its value after '=' or in
// the next word, which `i` is then moved to. False, with `error` set, for a
// missing or unwanted value.
bool next_option(int argc, const char* const* argv, int& i, std::string& word, std::string& value,
                 std::string& error) {
  word = argv[i];
  const size_t equals = word.compare(0, 2, "--") == 0 ? word.find('=') : std::string::npos;
  const bool inline_value = equals != std::string::npos;
  if (inline_value) {
    value = word.substr(equals + 1);
    word.resize(equals);
  }
  const bool wants_value = value_option(word) != nullptr;
  if (wants_value && !inline_value) {
    if (i + 1 >= argc) {
      error = word + " needs a value";
      return false;
    }
    value = argv[++i];
  } else if (!wants_value && inline_value) {
    error = word + " takes no value";
    return false;
  }
  return true;
}

// The refresh's timings and outlines belong to the modes that use them.
std::string refresh_combination_error(const WindowOptions& o,
                                      const std::vector<std::string>& given) {
  auto was_given = [&given](const char* name) {
    return std::find(given.begin(), given.end(), name) != given.end();
  };
  if (!o.firmware.empty() && o.accent != PanelAccent::kNone) {
    return "--accent cannot be given with --from-qemu: a firmware's frames are black and white";
  }
  const RefreshMode mode = o.refresh.mode;
  if (was_given("--refresh-ms") && mode == RefreshMode::kInstant) {
    return "--refresh-ms needs --refresh full or partial";
  }
  for (const char* partial_only : {"--partial-ms", "--full-every", "--show-windows"}) {
    if (was_given(partial_only) && mode != RefreshMode::kPartial) {
      return std::string(partial_only) + " needs --refresh partial";
    }
  }
  return "";
}

// The options that only make sense together.
std::string combination_error(const WindowOptions& o, bool have_out) {
  if (o.frames > 0 && !have_out) return "--frames needs --out DIR, the folder to write to";
  if (have_out && o.frames == 0) return "--out needs --frames N, the number of frames";
  if (!o.command.empty() && o.frames == 0) return "--command needs --frames N --out DIR";
  if (!o.firmware.empty() && o.board.empty()) {
    return "--from-qemu needs --board microbit or mps2-an386, the board the firmware is built for";
  }
  if (!o.board.empty() && o.firmware.empty()) return "--board needs --from-qemu FIRMWARE.elf";
  // The firmware draws its own frames, inverted or not, and keeps its own
  // command line.
  if (!o.firmware.empty() && !o.invert) {
    return "--no-invert cannot be given with --from-qemu: the firmware inverts its own frames";
  }
  if (!o.firmware.empty() && !o.command.empty()) {
    return "--command cannot be given with --from-qemu: the firmware keeps its own command line";
  }
  if (!o.firmware.empty() && o.bands > 0) {
    return "--bands cannot be given with --from-qemu: the firmware draws its own frames";
  }
  return "";
}

// ---- The window ----------------------------------------------------------

// The program's drawing, in the form that also takes an accent plane.
TickDrawAccent panel_draw(const PanelApp& app) {
  if (app.draw_with_accent) return app.draw_with_accent;
  return [draw = app.draw](LowLevelRenderer& panel, LowLevelRenderer*, int tick,
                           const std::string& command) {
    if (draw) draw(panel, tick, command);
  };
}

// What the frames are drawn by: the program's drawing, or with --bands the
// same drawn band by band, with a line on standard error for each tick
// whose frame differs from the drawing made whole.
TickDrawAccent scene_drawing(const PanelApp& app, const WindowOptions& options,
                             const std::string& name) {
  if (options.bands <= 0) return panel_draw(app);
  const int rows = options.bands;
  return draw_in_bands(rows, panel_draw(app), [name, rows](const BandDifference& difference) {
    std::cerr << name << ": " << band_difference_line(difference, rows) << std::endl;
  });
}

// The accent colour the panel has: the one asked for, else the program's.
PanelAccent panel_accent(const PanelApp& app, const WindowOptions& options) {
  return options.accent != PanelAccent::kNone ? options.accent : app.accent;
}

RgbaConverter converter_for(PanelColors colors) {
  const PanelRgb on = set_pixel_rgb(colors);
  const PanelRgb off = clear_pixel_rgb(colors);
  return RgbaConverter({on.r, on.g, on.b}, {off.r, off.g, off.b});
}

// What the graphics library prints while the window is made, kept in a
// fixed buffer: the library ends the process with an abort when it cannot
// use the display, and the handler that turns that into one line and exit
// status 1 may read the buffer but allocate nothing.
class FixedLog : public std::streambuf {
 public:
  const char* text() const { return held; }
  size_t size() const { return length; }

 protected:
  int overflow(int c) override {
    if (c != EOF && length + 1 < sizeof held) {
      held[length++] = static_cast<char>(c);
      held[length] = '\0';
    }
    return c == EOF ? 0 : c;
  }

 private:
  char held[1024] = {};
  size_t length = 0;
};

FixedLog opening_log;
char opening_prefix[256];
size_t opening_prefix_length = 0;

// "<program>: cannot open the window: " and the library's first line.
void on_abort_while_opening(int) {
  const char* text = opening_log.text();
  size_t first_line = 0;
  while (first_line < opening_log.size() && text[first_line] != '\n') ++first_line;
  ssize_t ignored = write(STDERR_FILENO, opening_prefix, opening_prefix_length);
  if (first_line == 0) {
    static const char kNoReason[] = "the graphics library gave up";
    ignored = write(STDERR_FILENO, kNoReason, sizeof kNoReason - 1);
  } else {
    ignored = write(STDERR_FILENO, text, first_line);
  }
  ignored = write(STDERR_FILENO, "\n", 1);
  static_cast<void>(ignored);
  _exit(1);
}

// While the window is being made: the library's messages are held, and an
// abort becomes one line and exit status 1. Afterwards the messages go to
// standard error as they would have.
class WindowOpening {
 public:
  explicit WindowOpening(const std::string& name) {
    const std::string prefix = name + ": cannot open the window: ";
    opening_prefix_length = std::min(prefix.size(), sizeof opening_prefix);
    std::memcpy(opening_prefix, prefix.data(), opening_prefix_length);
    library_log = sf::err().rdbuf(&opening_log);
    struct sigaction action = {};
    action.sa_handler = on_abort_while_opening;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, &abort_before);
  }
  ~WindowOpening() {
    sigaction(SIGABRT, &abort_before, nullptr);
    sf::err().rdbuf(library_log);
    sf::err().write(opening_log.text(), static_cast<std::streamsize>(opening_log.size()));
    sf::err().flush();
  }
  WindowOpening(const WindowOpening&) = delete;
  WindowOpening& operator=(const WindowOpening&) = delete;

 private:
  std::streambuf* library_log = nullptr;
  struct sigaction abort_before = {};
};

// Why the window cannot show the panel at this scale; empty when it can.
// A texture larger than the graphics driver takes, or a window larger than
// X can make, would fail without a word and show nothing.
std::string size_problem(const PanelApp& app, int scale) {
  const long texture_limit = static_cast<long>(sf::Texture::getMaximumSize());
  // Both sides are held to the same limits, so a turned panel fits as its
  // upright one does.
  if (app.width <= texture_limit && app.height <= texture_limit &&
      static_cast<long>(app.width) * scale <= kMaxWindowSide &&
      static_cast<long>(app.height) * scale <= kMaxWindowSide) {
    return "";
  }
  return "a " + std::to_string(app.width) + " x " + std::to_string(app.height) +
         " panel at scale " + std::to_string(scale) +
         " is larger than this display can show; use a smaller --scale or --frames";
}

// The window, the texture it shows the panel through, and the RGBA
// staging pixels, made once. Frames come in the panel's native order; with
// --rotate the window and its texture are the panel as mounted, and each
// picture is turned on its way in.
class PanelWindow {
 public:
  PanelWindow(const PanelApp& app, const WindowOptions& options, const std::string& title)
      : window(sf::VideoMode(static_cast<unsigned>(shown_width(app, options) * options.scale),
                             static_cast<unsigned>(shown_height(app, options) * options.scale), 32),
               sf::String::fromUtf8(title.begin(), title.end()), sf::Style::Default,
               sf::ContextSettings()),
        width(app.width),
        height(app.height),
        turns(options.rotate),
        pixels(static_cast<long>(app.width) * app.height),
        converter(converter_for(options.colors)),
        rgba_pixels(static_cast<size_t>(pixels * 4), 0),
        turned_pixels(turns != 0 ? static_cast<size_t>(pixels * 4) : 0, 0),
        background(clear_pixel_rgb(options.colors)) {
    texture.create(static_cast<unsigned>(shown_width(app, options)),
                   static_cast<unsigned>(shown_height(app, options)));
    // Nearest neighbour: each panel pixel a sharp scale x scale block.
    texture.setSmooth(false);
    sprite.setTexture(texture, true);
    sprite.setScale(static_cast<float>(options.scale), static_cast<float>(options.scale));
  }

  bool is_open() const { return window.isOpen(); }

  // Only the close event is acted on.
  void handle_events() {
    sf::Event event;
    while (window.pollEvent(event)) {
      if (event.type == sf::Event::Closed) window.close();
    }
  }

  // Puts the frame into the texture, the whole of it in one upload.
  void show(const unsigned char* frame) {
    converter.convert(frame, pixels, rgba_pixels.data());
    show_rgba(rgba_pixels.data());
  }

  // The same for a picture already in RGBA, four bytes a pixel.
  void show_rgba(const unsigned char* rgba) {
    if (turns == 0) {
      texture.update(rgba);
      return;
    }
    turn_to_mounted(rgba, width, height, 4, turns, turned_pixels.data());
    texture.update(turned_pixels.data());
  }

  void set_title(const std::string& title) {
    window.setTitle(sf::String::fromUtf8(title.begin(), title.end()));
  }

  void present() {
    window.clear(sf::Color(background.r, background.g, background.b, 255));
    window.draw(sprite, sf::RenderStates::Default);
    window.display();
  }

 private:
  static int shown_width(const PanelApp& app, const WindowOptions& options) {
    return mounted_width(app.width, app.height, options.rotate);
  }
  static int shown_height(const PanelApp& app, const WindowOptions& options) {
    return mounted_height(app.width, app.height, options.rotate);
  }

  sf::RenderWindow window;
  int width;
  int height;
  int turns;
  long pixels;
  RgbaConverter converter;
  std::vector<unsigned char> rgba_pixels;
  std::vector<unsigned char> turned_pixels;  // with a turn: the picture as mounted
  sf::Texture texture;
  sf::Sprite sprite;
  PanelRgb background;
};

// Makes the window, or says in one line why it cannot be made; null then.
std::unique_ptr<PanelWindow> make_window(const PanelApp& app, const WindowOptions& options,
                                         const std::string& name, bool mention_frames) {
  // The check's connection stays open until the window has its own.
  const DisplayCheck display;
  if (!display.problem().empty()) {
    std::cerr << name << ": cannot open the window: " << display.problem()
              << "; run it in a desktop session or under xvfb-run"
              << (mention_frames ? ", or write image files with --frames N --out DIR" : "") << "\n";
    return nullptr;
  }
  end_cleanly_if_display_lost(name);
  const WindowOpening opening(name);
  const std::string too_large = size_problem(app, options.scale);
  if (!too_large.empty()) {
    std::cerr << name << ": " << too_large << "\n";
    return nullptr;
  }
  auto window = std::make_unique<PanelWindow>(app, options,
                                              options.title.empty() ? app.title : options.title);
  if (!window->is_open()) {
    std::cerr << name << ": cannot open the window: the graphics library did not make it\n";
    return nullptr;
  }
  return window;
}

// What the window shows of each tick's frame: the frame as it is, or, for
// a panel in three colours or refreshed as e-paper does, the pictures of
// the refresh model at their moments, the title counting the refreshes.
class FramePresenter {
 public:
  FramePresenter(const PanelApp& app, const WindowOptions& options, PanelAccent accent,
                 const unsigned char* initial, PanelWindow& shown_in)
      : window(shown_in),
        counted(options.refresh.mode != RefreshMode::kInstant),
        title(options.title.empty() ? app.title : options.title) {
    if (counted || accent != PanelAccent::kNone) {
      playback =
          std::make_unique<RefreshPlayback>(app.width, app.height, options.tick_ms, options.refresh,
                                            shown_palette(options.colors, accent), initial);
      playback->advance(0);
      window.show_rgba(playback->rgba());
    } else {
      window.show(initial);
    }
    if (counted) window.set_title(refresh_title(title, 0, 0));
  }

  // The frame of the tick that has just come; `accent` may be null.
  void show(const unsigned char* plane, const unsigned char* accent) {
    if (!playback) {
      window.show(plane);
      return;
    }
    playback->show(plane, accent);
    if (counted) {
      window.set_title(refresh_title(title, playback->refresh_count(), playback->share_percent()));
    }
  }

  // Brings the picture to `ms` after the last tick.
  void advance(long long ms) {
    if (playback && playback->advance(ms)) window.show_rgba(playback->rgba());
  }

  // How long after the last tick the next one is due.
  int period_ms(int tick_ms) const { return playback ? playback->period_ms() : tick_ms; }

 private:
  PanelWindow& window;
  bool counted;
  std::string title;
  std::unique_ptr<RefreshPlayback> playback;
};

// The loop: events, the terminal, a tick when one is due, presentation.
void run_loop(const PanelApp& app, const WindowOptions& options, PanelWindow& window,
              const std::string& name) {
  set_command_listener(app.on_command);
  const PanelAccent accent = panel_accent(app, options);
  PanelTick panel(app.width, app.height, app.buffer, scene_drawing(app, options, name),
                  accent != PanelAccent::kNone);
  panel.set_rotation(options.rotate);
  // Until the first tick the window shows the panel as it starts: clear,
  // or as the program's own buffer holds it.
  FramePresenter presenter(app, options, accent, panel.frame(), window);
  // Taken only now that the window is open, so that no failure to open it
  // leaves the terminal changed.
  const termios saved_termios = configure_terminal();
  sf::Clock clock;
  while (window.is_open()) {
    window.handle_events();
    poll_terminal();
    // A refresh longer than the tick holds the next tick back, as firmware
    // waits for a busy panel.
    if (clock.getElapsedTime().asMilliseconds() >= presenter.period_ms(options.tick_ms)) {
      // Restarted at once: the next tick is due a period from now, and a
      // late tick is not made up.
      clock.restart();
      panel.tick(options.invert, command_buffer);
      presenter.show(panel.frame(), panel.accent());
    }
    presenter.advance(clock.getElapsedTime().asMilliseconds());
    window.present();
  }
  // The terminal comes back before the window and its resources go.
  restore_terminal(saved_termios);
  set_command_listener(nullptr);
}

// What a window program runs a firmware with: its frames at the panel's
// size, its output on standard output.
QemuFirmwareOptions firmware_options(const PanelApp& app, const WindowOptions& options,
                                     bool every_frame) {
  QemuFirmwareOptions run;
  run.elf = options.firmware;
  parse_qemu_board(options.board, run.board);
  run.width = app.width;
  run.height = app.height;
  run.every_frame = every_frame;
  return run;
}

// The loop with a firmware drawing: events, the terminal's keys to the
// firmware, at each tick the newest frame it sent, presentation. A bad
// frame or a failed firmware ends it with one line and status 1; a
// firmware that ends well leaves its last frame shown, says so, and the
// window open.
int run_firmware_loop(const PanelApp& app, const WindowOptions& options, PanelWindow& window,
                      QemuFirmware& firmware, const std::string& name) {
  std::vector<unsigned char> own(
      app.buffer == nullptr ? static_cast<size_t>(frame_payload_bytes(app.width, app.height)) : 0);
  unsigned char* const bits = app.buffer != nullptr ? app.buffer : own.data();
  std::vector<unsigned char> frame;
  // A firmware's frames have no accent plane.
  FramePresenter presenter(app, options, PanelAccent::kNone, bits, window);
  set_key_listener([&firmware](char byte) { firmware.send_keys(std::string(1, byte)); });
  const termios saved_termios = configure_terminal();
  sf::Clock clock;
  int status = 0;
  bool over = false;
  while (window.is_open()) {
    window.handle_events();
    poll_terminal();
    const bool ended = !over && firmware.ended();
    if (ended || clock.getElapsedTime().asMilliseconds() >= presenter.period_ms(options.tick_ms)) {
      if (!ended) clock.restart();
      if (firmware.take_latest_frame(frame)) {
        std::memcpy(bits, frame.data(), frame.size());
        presenter.show(bits, nullptr);
      }
    }
    presenter.advance(clock.getElapsedTime().asMilliseconds());
    if (ended) {
      over = true;
      std::cerr << name << ": " << firmware.message() << "\n";
      if (firmware.failed()) {
        status = 1;
        break;
      }
    }
    window.present();
  }
  restore_terminal(saved_termios);
  set_key_listener(nullptr);
  firmware.stop();
  return status;
}

int open_window(const PanelApp& app, const WindowOptions& options, const std::string& name,
                bool mention_frames) {
  open_missing_standard_descriptors();
  if (!panel_size_ok(app)) {
    std::cerr << name << ": the panel size " << app.width << " x " << app.height
              << " is not one a window can show\n";
    return 2;
  }
  // Started before the window opens, so that a firmware that cannot run
  // is one line with no window shown; ended with the program either way.
  QemuFirmware firmware;
  if (!options.firmware.empty()) {
    std::string error;
    if (!firmware.start(firmware_options(app, options, false), error)) {
      std::cerr << name << ": " << error << "\n";
      return 1;
    }
  }
  const std::unique_ptr<PanelWindow> window = make_window(app, options, name, mention_frames);
  if (!window) return 1;
  if (!options.firmware.empty()) return run_firmware_loop(app, options, *window, firmware, name);
  run_loop(app, options, *window, name);
  return 0;
}

// ---- Headless ------------------------------------------------------------

bool check_out_dir(const std::string& dir, std::string& error) {
  struct stat info = {};
  if (stat(dir.c_str(), &info) != 0) {
    error = "cannot write frames to " + dir + ": " +
            (errno == ENOENT ? std::string("no such folder") : std::strerror(errno));
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    error = "cannot write frames to " + dir + ": it is not a folder";
    return false;
  }
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    error = "cannot write frames to " + dir + ": no permission to write there";
    return false;
  }
  return true;
}

// What a headless run has written, the refresh's log and its totals.
bool finish_frames(HeadlessFrames& files, const std::string& name) {
  std::string error;
  if (!files.finish(error)) {
    std::cerr << name << ": " << error << "\n";
    return false;
  }
  const std::string summary = files.summary();
  if (!summary.empty()) std::cout << name << ": " << summary << "\n";
  return true;
}

// The firmware's first N frames, each written as it comes.
int write_firmware_frames(const PanelApp& app, const WindowOptions& options,
                          const std::string& name) {
  QemuFirmware firmware;
  std::string error;
  if (!firmware.start(firmware_options(app, options, true), error)) {
    std::cerr << name << ": " << error << "\n";
    return 1;
  }
  std::vector<unsigned char> frame;
  // The panel starts clear, as the firmware's board does.
  const std::vector<unsigned char> clear(
      static_cast<size_t>((static_cast<long>(app.width) * app.height + 7) / 8), 0);
  HeadlessFrames files(app.width, app.height, options, PanelAccent::kNone, clear.data());
  for (int n = 1; n <= options.frames; ++n) {
    if (!firmware.next_frame(frame)) {
      std::cerr << name << ": " << firmware.message()
                << (firmware.failed()
                        ? ""
                        : ", fewer than the " + std::to_string(options.frames) + " asked for")
                << "\n";
      return 1;
    }
    if (!files.write(n, frame.data(), nullptr, error)) {
      std::cerr << name << ": " << error << "\n";
      return 1;
    }
  }
  return finish_frames(files, name) ? 0 : 1;
}

int write_frames(const PanelApp& app, const WindowOptions& options, const std::string& name) {
  if (!panel_size_ok(app)) {
    std::cerr << name << ": the panel size " << app.width << " x " << app.height
              << " is not one this writes\n";
    return 2;
  }
  std::string error;
  if (!check_out_dir(options.out_dir, error)) {
    std::cerr << name << ": " << error << "\n";
    return 1;
  }
  if (!options.firmware.empty()) return write_firmware_frames(app, options, name);
  set_command_listener(nullptr);
  // As if typed without Enter: the line editor keeps what it would keep.
  for (char c : options.command) handle_command_char(c);
  const PanelAccent accent = panel_accent(app, options);
  PanelTick panel(app.width, app.height, app.buffer, scene_drawing(app, options, name),
                  accent != PanelAccent::kNone);
  panel.set_rotation(options.rotate);
  HeadlessFrames files(app.width, app.height, options, accent, panel.frame());
  for (int n = 1; n <= options.frames; ++n) {
    panel.tick(options.invert, command_buffer);
    if (!files.write(n, panel.frame(), panel.accent(), error)) {
      std::cerr << name << ": " << error << "\n";
      return 1;
    }
  }
  return finish_frames(files, name) ? 0 : 1;
}

}  // namespace

PanelRgb set_pixel_rgb(PanelColors colors) {
  switch (colors) {
    case PanelColors::kPaper:
      return {0xEC, 0xE9, 0xE0};
    case PanelColors::kOled:
      return {0xD4, 0xEC, 0xFF};
    case PanelColors::kClassic:
      break;
  }
  return {255, 255, 255};
}

PanelRgb accent_pixel_rgb(PanelAccent accent) {
  // The muted red and the deep yellow of the inks such panels have.
  if (accent == PanelAccent::kYellow) return {0xE8, 0xB8, 0x00};
  return {0xC0, 0x20, 0x28};
}

PanelRgb refresh_outline_rgb() { return {0x00, 0x99, 0xFF}; }

PanelRgb clear_pixel_rgb(PanelColors colors) {
  switch (colors) {
    case PanelColors::kPaper:
      return {0x3C, 0x3E, 0x44};
    case PanelColors::kOled:
    case PanelColors::kClassic:
      break;
  }
  return {0, 0, 0};
}

ParsedOptions parse_window_options(int argc, const char* const* argv) {
  ParsedOptions parsed;
  bool have_out = false;
  std::vector<std::string> given;
  std::string error;
  for (int i = 1; i < argc && error.empty(); ++i) {
    std::string word;
    std::string value;
    if (!next_option(argc, argv, i, word, value, error)) break;
    if (word == "--help" || word == "-h") {
      parsed.outcome = ParsedOptions::Outcome::kHelp;
      return parsed;
    }
    given.push_back(word);
    if (word == "--no-invert") {
      parsed.options.invert = false;
    } else if (word == "--show-windows") {
      parsed.options.refresh.show_windows = true;
    } else if (const ValueOption* option = value_option(word)) {
      have_out = have_out || word == "--out";
      option->apply(value, parsed.options, error);
    } else {
      error = "unknown option \"" + std::string(argv[i]) + "\"";
    }
  }
  if (error.empty()) error = combination_error(parsed.options, have_out);
  if (error.empty()) error = refresh_combination_error(parsed.options, given);
  if (!error.empty()) {
    parsed.outcome = ParsedOptions::Outcome::kError;
    parsed.error = error;
  }
  return parsed;
}

std::string window_usage(const std::string& program) {
  return "Usage: " + program +
         " [OPTION]...\n"
         "Shows the panel in a window, redrawn every tick, with this terminal as its\n"
         "keyboard: Enter prints the line typed. Close the window to quit.\n"
         "\n"
         "  --scale K          zoom the window K times, 1 to 8 (default 1)\n"
         "  --no-invert        keep the display as drawn (default: every eighth tick\n"
         "                     flips it)\n"
         "  --tick-ms N        the tick period in milliseconds, 1 to 60000 (default 500)\n"
         "  --title TEXT       the window's title\n"
         "  --colors NAME      what a set and a clear pixel look like: classic (white\n"
         "                     and black, the default), paper (off-white and ink grey)\n"
         "                     or oled (blue-white on black)\n"
         "  --refresh MODE     how each new frame reaches the panel: instant (at once,\n"
         "                     the default), full (the flashing of a full refresh) or\n"
         "                     partial (only the part that changed, leaving faint\n"
         "                     ghosts; the first refresh is full); the title then\n"
         "                     counts refreshes and the share of time they take\n"
         "  --refresh-ms N     with full or partial: a full refresh's length, 1 to\n"
         "                     60000 (default 2000)\n"
         "  --partial-ms N     with partial: a partial refresh's length, 1 to 60000\n"
         "                     (default 300)\n"
         "  --full-every N     with partial: every Nth refresh is a full one, which\n"
         "                     clears the ghosts (1 to 9999)\n"
         "  --show-windows     with partial: outline each part redrawn\n"
         "  --accent COLOR     a three-colour panel, red or yellow, for a program that\n"
         "                     draws an accent plane\n"
         "  --rotate DEGREES   the panel mounted turned clockwise by 0 (the default), 90,\n"
         "                     180 or 270: the scene is drawn turned and the window\n"
         "                     shows the panel as mounted; frames stay in the panel's\n"
         "                     native order, and with --frames frame-0001-shown.png is\n"
         "                     the panel as mounted\n"
         "  --frames N --out DIR\n"
         "                     no window: draw ticks 1 to N (1 to 9999) and write each\n"
         "                     as DIR/frame-0001.pbm and DIR/frame-0001.png, the PNG\n"
         "                     at the chosen scale and colors; needs no display. With\n"
         "                     an accent also frame-0001-accent.pbm; with --refresh\n"
         "                     full or partial also frame-0001-shown.png, the panel\n"
         "                     as it looks (ghosts grey), and refresh-log.csv\n"
         "  --command TEXT     with --frames: the command line the frames show as typed\n"
         "  --bands N          draw the scene band by band, N rows at a time (1 to 10000),\n"
         "                     as firmware short of RAM does, and show the frame the\n"
         "                     bands make; each tick that differs from the scene drawn\n"
         "                     whole prints how many pixels differ and the first\n"
         "  --from-qemu FIRMWARE.elf --board BOARD\n"
         "                     the firmware draws: qemu runs it on the emulated board,\n"
         "                     microbit (Cortex-M0+) or mps2-an386 (Cortex-M4F); the\n"
         "                     window shows its frames, this terminal's keys go to its\n"
         "                     UART, and what it prints is printed; with --frames, its\n"
         "                     first N frames are written\n"
         "  --help             this text\n";
}

int run_window(const PanelApp& app, const WindowOptions& options) {
  return open_window(app, options, program_name(app, nullptr), false);
}

int run_panel(const PanelApp& app, int argc, char** argv) {
  open_missing_standard_descriptors();
  const std::string name = program_name(app, argc > 0 ? argv[0] : nullptr);
  const ParsedOptions parsed = parse_window_options(argc, argv);
  switch (parsed.outcome) {
    case ParsedOptions::Outcome::kHelp:
      std::cout << window_usage(name);
      return 0;
    case ParsedOptions::Outcome::kError:
      std::cerr << name << ": " << parsed.error << "\nTry '" << name << " --help'.\n";
      return 2;
    case ParsedOptions::Outcome::kRun:
      break;
  }
  if (parsed.options.accent != PanelAccent::kNone && !app.draw_with_accent) {
    std::cerr << name << ": --accent: this program draws in black and white only\n";
    return 2;
  }
  if (parsed.options.frames > 0) return write_frames(app, parsed.options, name);
  return open_window(app, parsed.options, name, true);
}
