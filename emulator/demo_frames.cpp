// The demo scene with the options every panel program takes: a zoomed
// window, other colours or tick, or the frames as image files without a
// display, for example
//
//   demo_frames --frames 16 --out /tmp/demo --scale 2
#include "emulator/frame.h"
#include "emulator/window.h"

int main(int argc, char** argv) {
  PanelApp app;
  app.width = kPanelWidth;
  app.height = kPanelHeight;
  app.title = "0.5Hz Update Emulator";
  app.buffer = bit_buffer;
  app.draw = demo_tick_draw();
  return run_panel(app, argc, argv);
}
