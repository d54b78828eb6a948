// The emulator: the demo scene on a 400 x 300 panel in the window, refreshed
// every 500 ms, with the terminal it was started from as its keyboard. It
// takes no arguments; demo_frames is the same scene with the options.
#include <cstdio>

#include "emulator/frame.h"
#include "emulator/window.h"

int main(int argc, char**) {
  if (argc > 1) {
    std::fputs(
        "emulator: takes no arguments; demo_frames is the same scene with options "
        "(demo_frames --help lists them)\n",
        stderr);
    return 2;
  }
  PanelApp app;
  app.width = kPanelWidth;
  app.height = kPanelHeight;
  app.title = "0.5Hz Update Emulator";
  app.name = "emulator";
  // The panel's frame buffer is the emulator's global one.
  app.buffer = bit_buffer;
  app.draw = demo_tick_draw();
  return run_window(app, WindowOptions());
}
