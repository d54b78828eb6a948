// The window any panel scene runs in: a program states its panel's size and
// how one frame is drawn, and gets what the emulator gives its demo scene.
// A tick every 500 ms clears the frame buffer, draws the frame and shows it
// (every eighth tick flips the whole display, as an e-paper panel
// refreshing would); the terminal the program was started from is its
// keyboard, without echo, and Enter prints "Command entered: <line>" and
// hands the line to the program. The terminal is taken only once the
// window is open, and only while the program is in the terminal's
// foreground; every way out (closing the window, exit, the signals that
// end a program, a crash, the display lost) gives it back as it was.
//
//   int main(int argc, char** argv) {
//     PanelApp app;
//     app.width = 296;
//     app.height = 128;
//     app.draw = [](LowLevelRenderer& panel, int tick, const std::string& command) { ... };
//     return run_panel(app, argc, argv);
//   }
//
// run_panel also takes the options every such program accepts (see
// window_usage), among them a headless mode that writes frames as image
// files and needs no display.
//
// A three-colour panel (black, white and red or yellow) has a second
// plane, the accent plane: set `accent` (or pass --accent) and draw with
// `draw_with_accent`, which also gets a renderer over that plane. Where a
// pixel is set in it, the panel shows the accent colour over black and
// white.
//
// With --refresh full or partial the window shows each new frame the way
// an e-paper panel refreshes (see emulator/refresh_model.h): the flashing
// of a full refresh, or only the changed part redrawn, leaving faint ghosts.
// The next tick waits until the panel has finished, and the title then
// adds the refreshes so far and the share of the time spent refreshing,
// "<title>: 12 refreshes, 40% of the time refreshing".
#ifndef EMULATOR_WINDOW_H
#define EMULATOR_WINDOW_H

#include <functional>
#include <string>

#include "emulator/refresh_model.h"
#include "frame_files/frame_files.h"
#include "renderer/low_level_render.h"

// The colours the window shows for a set (1) and a clear (0) pixel. The
// bits themselves never change.
enum class PanelColors {
  kClassic,  // pure white and pure black
  kPaper,    // an e-paper's off-white and ink grey
  kOled,     // an OLED's lit blue-white on black
};

// The red, green and blue of a set and of a clear pixel in `colors`.
PanelRgb set_pixel_rgb(PanelColors colors);
PanelRgb clear_pixel_rgb(PanelColors colors);

// The third colour of a three-colour panel, or none.
enum class PanelAccent { kNone, kRed, kYellow };

// The red, green and blue the window shows accent ink in; the same in
// every PanelColors.
PanelRgb accent_pixel_rgb(PanelAccent accent);

// The outline --show-windows draws around each partial refresh's window.
PanelRgb refresh_outline_rgb();

// What the command line can change; the defaults are the emulator's.
struct WindowOptions {
  int scale = 1;       // whole zoom of the window, 1 to 8, nearest neighbour
  bool invert = true;  // false keeps the display as drawn on every tick
  int tick_ms = 500;   // the tick period
  std::string title;   // empty: the program's own title
  PanelColors colors = PanelColors::kClassic;
  int frames = 0;       // above 0: headless, ticks 1 to `frames` into `out_dir`
  std::string out_dir;  // the folder the headless frames go to
  std::string command;  // headless: the line the frames show as typed
  // Above 0: the drawing is made band by band in bands of this many rows,
  // as a firmware short of RAM makes it, and the frame the bands make is
  // shown; each tick whose frame differs from the drawing made whole prints
  // one line on standard error.
  int bands = 0;
  // How each new frame reaches the panel; instant, the default, shows it
  // at once as the window always has.
  RefreshOptions refresh;
  PanelAccent accent = PanelAccent::kNone;  // kNone: the program's own
  // The quarter turns clockwise the panel is mounted at, 0 to 3 (--rotate
  // 90 is 1): the scene is drawn through the renderers' rotation and the
  // window shows the panel as mounted; frames stay in the native order.
  int rotate = 0;
  // Not empty: the frames come from this firmware ELF, run on qemu's
  // emulated `board` ("microbit" or "mps2-an386"), instead of the drawing.
  std::string firmware;
  std::string board;
};

// Draws one frame onto the cleared frame buffer. `tick` counts from 1;
// `command` is the line typed so far in the terminal (when headless, the
// --command text or empty).
// The window inverts the frame afterwards on the inverted stretches.
using PanelDraw =
    std::function<void(LowLevelRenderer& panel, int tick, const std::string& command)>;
// Draws one frame of a panel that may have an accent colour: `panel` as
// PanelDraw gets it, and `accent` a renderer over the cleared accent plane
// (1 = accent ink), or null when the panel has no accent colour, so that
// one scene can serve both kinds of panel. The window inverts only the
// black and white plane on the inverted stretches.
using PanelDrawAccent = std::function<void(LowLevelRenderer& panel, LowLevelRenderer* accent,
                                           int tick, const std::string& command)>;
// Receives each line submitted with Enter, after it was printed.
using PanelCommand = std::function<void(const std::string& line)>;

struct PanelApp {
  int width = 400;
  int height = 300;
  std::string title = "0.5Hz Update Emulator";
  PanelDraw draw;
  // Called instead of `draw` when set.
  PanelDrawAccent draw_with_accent;
  // The panel's accent colour; --accent chooses one too. With an accent
  // colour the panel has an accent plane, which the window keeps.
  PanelAccent accent = PanelAccent::kNone;
  PanelCommand on_command;  // optional
  // Optional: a frame buffer of the program's own, (width * height + 7) / 8
  // bytes, for code that reads it between ticks. Null: the window keeps one.
  unsigned char* buffer = nullptr;
  // The program's name in messages; empty takes it from argv[0].
  std::string name;
};

// The result of reading the command line.
struct ParsedOptions {
  enum class Outcome { kRun, kHelp, kError };
  Outcome outcome = Outcome::kRun;
  WindowOptions options;
  std::string error;  // one line, for kError
};

// Reads the options (argv[0] is the program and is skipped). Values may
// follow as the next word or after '=' (--scale=2). Anything else, a value
// out of range, --frames without --out (or the reverse), and the timings
// or outlines of a refresh mode not chosen are errors.
ParsedOptions parse_window_options(int argc, const char* const* argv);

// The --help text: every option with its range and default.
std::string window_usage(const std::string& program);

// Parses the options and runs the window or, with --frames, the headless
// mode: draws ticks 1 to N with the window's schedule and writes each as
// DIR/frame-NNNN.pbm (binary PBM, in which 1 is black, so a set pixel is 0)
// and DIR/frame-NNNN.png (magnified by --scale, in --colors, the accent
// over them), a tick's files all whole or none. A panel with an accent plane
// also gets DIR/frame-NNNN-accent.pbm, in which 1 (black) is accent ink.
// With --refresh full or partial, DIR/frame-NNNN-shown.png is the panel
// as it looks once the tick's refresh has ended (ghosts grey; with
// --show-windows the tick's partial window outlined), DIR/refresh-log.csv
// has one row per tick (tick,kind,x,y,w,h,ms), and one line on standard
// output gives the refreshes and the share of the time spent refreshing.
// With --rotate every file stays in the panel's native order, as its
// controller receives the frame, except frame-NNNN-shown.png, which is
// the panel as the window shows it, turned as mounted, and is then written
// in every refresh mode.
// --help prints the usage and returns 0; a bad option prints one line and
// a hint to standard error and returns 2, as does --accent for a program
// that draws no accent plane; a missing or unwritable DIR one line and 1.
// With --from-qemu FIRMWARE.elf --board BOARD the firmware draws instead:
// qemu runs it on the emulated board, the window shows the newest frame it
// has sent at each tick, the terminal's keys go to the board's UART as
// they are typed (Enter as carriage return), and what the firmware prints
// is printed; headless, its first N frames are written as they come. A
// firmware that cannot be run, a bad frame, or a firmware that ends before
// its N frames is one line and status 1; qemu never outlives the program.
// Both run_panel and run_window first open /dev/null on any of standard
// input, output and error that is closed, so that no connection or file
// the program opens later takes their place.
int run_panel(const PanelApp& app, int argc, char** argv);

// Opens the window and runs it until it is closed; returns the exit status.
// Without a display, or when the graphics library cannot make the window,
// it prints one line that says why and returns 1 (where the library ends
// the process instead, the process exits with status 1 after that line);
// the terminal is taken only once the window is open.
int run_window(const PanelApp& app, const WindowOptions& options);

#endif  // EMULATOR_WINDOW_H
