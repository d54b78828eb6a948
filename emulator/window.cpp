#include "emulator/window.h"

#include <sys/stat.h>
#include <unistd.h>

#include <SFML/Graphics.hpp>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "emulator/display.h"
#include "emulator/rgba.h"
#include "emulator/schedule.h"
#include "emulator/terminal.h"

namespace {

constexpr int kMaxScale = 8;
constexpr int kMaxTickMs = 60000;
constexpr int kMaxFrames = 9999;
// Far beyond any panel, and small enough that width x height x 4 RGBA bytes
// fit in an int.
constexpr long kMaxPanelPixels = 16L * 1024 * 1024;
// X keeps window sizes in 16 bits.
constexpr long kMaxWindowSide = 32767;

std::string program_name(const PanelApp& app, const char* argv0) {
  if (!app.name.empty()) return app.name;
  if (argv0 == nullptr || argv0[0] == '\0') return "panel";
  const char* slash = std::strrchr(argv0, '/');
  return slash != nullptr ? slash + 1 : argv0;
}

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

bool panel_size_ok(const PanelApp& app) {
  return app.width > 0 && app.height > 0 &&
         static_cast<long>(app.width) * app.height <= kMaxPanelPixels;
}

int byte_count(const PanelApp& app) {
  return static_cast<int>((static_cast<long>(app.width) * app.height + 7) / 8);
}

RgbaConverter converter_for(PanelColors colors) {
  const PanelRgb on = set_pixel_rgb(colors);
  const PanelRgb off = clear_pixel_rgb(colors);
  return RgbaConverter({on.r, on.g, on.b}, {off.r, off.g, off.b});
}

// The frame buffer and renderer of a run, and one tick's drawing into it.
class PanelFrame {
 public:
  explicit PanelFrame(const PanelApp& panel_app)
      : app(panel_app),
        own(panel_app.buffer == nullptr ? static_cast<size_t>(byte_count(panel_app)) : 0),
        bits(panel_app.buffer != nullptr ? panel_app.buffer : own.data()),
        renderer(bits, panel_app.width, panel_app.height) {}

  // Counts a tick and draws its frame: cleared, the program's drawing,
  // inverted on the inverted stretches when the schedule is on.
  void tick(bool schedule) {
    invert_display = count_tick(cycle_count, invert_display);
    std::memset(bits, 0, static_cast<size_t>(byte_count(app)));
    if (app.draw) app.draw(renderer, cycle_count, std::string(command_buffer));
    if (schedule && invert_display) renderer.invert_buffer();
  }

  const unsigned char* frame() const { return bits; }

 private:
  const PanelApp& app;
  std::vector<unsigned char> own;
  unsigned char* bits;
  LowLevelRenderer renderer;
  int cycle_count = 0;
  bool invert_display = false;
};

int open_window(const PanelApp& app, const WindowOptions& options, const std::string& name,
                bool mention_frames) {
  if (!panel_size_ok(app)) {
    std::cerr << name << ": the panel size " << app.width << " x " << app.height
              << " is not one a window can show\n";
    return 2;
  }
  // Asked before the terminal is touched, so a refusal leaves it as it was.
  const std::string problem = display_problem();
  if (!problem.empty()) {
    std::cerr << name << ": cannot open the window: " << problem
              << "; run it in a desktop session or under xvfb-run"
              << (mention_frames ? ", or write image files with --frames N --out DIR" : "") << "\n";
    return 1;
  }
  const int scale = options.scale;
  // A texture larger than the graphics driver takes, or a window larger
  // than X can make, would fail without a word and show nothing.
  const long texture_limit = static_cast<long>(sf::Texture::getMaximumSize());
  if (app.width > texture_limit || app.height > texture_limit ||
      static_cast<long>(app.width) * scale > kMaxWindowSide ||
      static_cast<long>(app.height) * scale > kMaxWindowSide) {
    std::cerr << name << ": a " << app.width << " x " << app.height << " panel at scale " << scale
              << " is larger than this display can show; use a smaller --scale or --frames\n";
    return 1;
  }
  const std::string& title = options.title.empty() ? app.title : options.title;
  set_command_listener(app.on_command);

  const termios saved_termios = configure_terminal();
  {
    sf::RenderWindow window(sf::VideoMode(static_cast<unsigned>(app.width * scale),
                                          static_cast<unsigned>(app.height * scale), 32),
                            sf::String::fromUtf8(title.begin(), title.end()), sf::Style::Default,
                            sf::ContextSettings());
    const long pixels = static_cast<long>(app.width) * app.height;
    const RgbaConverter converter = converter_for(options.colors);
    std::vector<unsigned char> rgba_pixels(static_cast<size_t>(pixels * 4), 0);
    sf::Texture texture;
    texture.create(static_cast<unsigned>(app.width), static_cast<unsigned>(app.height));
    // Nearest neighbour: each panel pixel a sharp scale x scale block.
    texture.setSmooth(false);
    PanelFrame frame(app);
    // Until the first tick the window shows the panel as it starts: clear,
    // or as the program's own buffer holds it.
    converter.convert(frame.frame(), pixels, rgba_pixels.data());
    texture.update(rgba_pixels.data());
    sf::Sprite sprite(texture);
    sprite.setScale(static_cast<float>(scale), static_cast<float>(scale));
    sf::Clock clock;

    while (window.isOpen()) {
      sf::Event event;
      while (window.pollEvent(event)) {
        if (event.type == sf::Event::Closed) window.close();
      }

      poll_terminal();

      if (clock.getElapsedTime().asMilliseconds() >= options.tick_ms) {
        // Restarted at once: the next tick is due a period from now, and a
        // late tick is not made up.
        clock.restart();
        frame.tick(options.invert);
        converter.convert(frame.frame(), pixels, rgba_pixels.data());
        texture.update(rgba_pixels.data());
      }

      const PanelRgb off = clear_pixel_rgb(options.colors);
      window.clear(sf::Color(off.r, off.g, off.b, 255));
      window.draw(sprite, sf::RenderStates::Default);
      window.display();
    }
    // The terminal comes back before the window and its resources go.
    restore_terminal(saved_termios);
  }
  set_command_listener(nullptr);
  return 0;
}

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

int write_frames_named(const PanelApp& app, const WindowOptions& options, const std::string& name) {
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
  set_command_listener(nullptr);
  // As if typed without Enter: the line editor keeps what it would keep.
  for (char c : options.command) handle_command_char(c);
  PanelFrame frame(app);
  const PanelRgb on = set_pixel_rgb(options.colors);
  const PanelRgb off = clear_pixel_rgb(options.colors);
  for (int n = 1; n <= options.frames; ++n) {
    frame.tick(options.invert);
    char stem[32];
    std::snprintf(stem, sizeof stem, "/frame-%04d", n);
    const std::string base = options.out_dir + stem;
    if (!write_file_whole(base + ".pbm", encode_pbm(frame.frame(), app.width, app.height), error) ||
        !write_file_whole(base + ".png",
                          encode_png(frame.frame(), app.width, app.height, options.scale, on, off),
                          error)) {
      std::cerr << name << ": " << error << "\n";
      return 1;
    }
  }
  return 0;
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
  WindowOptions& o = parsed.options;
  bool have_out = false;
  auto error = [&parsed](const std::string& text) {
    parsed.outcome = ParsedOptions::Outcome::kError;
    parsed.error = text;
    return parsed;
  };
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    std::string value;
    bool inline_value = false;
    if (word.compare(0, 2, "--") == 0) {
      const size_t equals = word.find('=');
      if (equals != std::string::npos) {
        value = word.substr(equals + 1);
        word.resize(equals);
        inline_value = true;
      }
    }
    const bool wants_value = word == "--scale" || word == "--tick-ms" || word == "--title" ||
                             word == "--colors" || word == "--frames" || word == "--out" ||
                             word == "--command";
    if (wants_value && !inline_value) {
      if (i + 1 >= argc) return error(word + " needs a value");
      value = argv[++i];
    } else if (!wants_value && inline_value) {
      return error(word + " takes no value");
    }
    if (word == "--help" || word == "-h") {
      parsed.outcome = ParsedOptions::Outcome::kHelp;
      return parsed;
    } else if (word == "--no-invert") {
      o.invert = false;
    } else if (word == "--scale") {
      if (!parse_int(value, 1, kMaxScale, o.scale)) {
        return error(range_error(word, 1, kMaxScale, value));
      }
    } else if (word == "--tick-ms") {
      if (!parse_int(value, 1, kMaxTickMs, o.tick_ms)) {
        return error(range_error(word, 1, kMaxTickMs, value));
      }
    } else if (word == "--frames") {
      if (!parse_int(value, 1, kMaxFrames, o.frames)) {
        return error(range_error(word, 1, kMaxFrames, value));
      }
    } else if (word == "--title") {
      o.title = value;
      if (o.title.empty()) return error("--title needs a text that is not empty");
    } else if (word == "--colors") {
      if (value == "classic") {
        o.colors = PanelColors::kClassic;
      } else if (value == "paper") {
        o.colors = PanelColors::kPaper;
      } else if (value == "oled") {
        o.colors = PanelColors::kOled;
      } else {
        return error("--colors needs classic, paper or oled, not \"" + value + "\"");
      }
    } else if (word == "--command") {
      o.command = value;
      for (char c : value) {
        if (c < 32 || c > 126) return error("--command takes printable ASCII characters only");
      }
      if (value.size() > 255) return error("--command takes at most 255 characters");
    } else if (word == "--out") {
      o.out_dir = value;
      have_out = true;
      if (o.out_dir.empty()) return error("--out needs a folder");
    } else {
      return error("unknown option \"" + std::string(argv[i]) + "\"");
    }
  }
  if (o.frames > 0 && !have_out) return error("--frames needs --out DIR, the folder to write to");
  if (have_out && o.frames == 0) return error("--out needs --frames N, the number of frames");
  if (!o.command.empty() && o.frames == 0) return error("--command needs --frames N --out DIR");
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
         "  --frames N --out DIR\n"
         "                     no window: draw ticks 1 to N (1 to 9999) and write each\n"
         "                     as DIR/frame-0001.pbm and DIR/frame-0001.png, the PNG\n"
         "                     at the chosen scale and colors; needs no display\n"
         "  --command TEXT     with --frames: the command line the frames show as typed\n"
         "  --help             this text\n";
}

int run_window(const PanelApp& app, const WindowOptions& options) {
  return open_window(app, options, program_name(app, nullptr), false);
}

int write_frames(const PanelApp& app, const WindowOptions& options) {
  return write_frames_named(app, options, program_name(app, nullptr));
}

int run_panel(const PanelApp& app, int argc, char** argv) {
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
  if (parsed.options.frames > 0) return write_frames_named(app, parsed.options, name);
  return open_window(app, parsed.options, name, true);
}
