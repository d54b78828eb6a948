// The emulator: the demo scene on a 400 x 300 panel in the window, refreshed
// every 500 ms, with the terminal it was started from as its keyboard. It
// takes no options; demo_frames is the same scene with them.
#include "emulator/demo_scene.h"
#include "emulator/frame.h"
#include "emulator/window.h"

int main() {
  PanelApp app;
  app.width = kPanelWidth;
  app.height = kPanelHeight;
  app.title = "0.5Hz Update Emulator";
  app.name = "emulator";
  // The panel's frame buffer is the emulator's global one.
  app.buffer = bit_buffer;
  app.draw = [](LowLevelRenderer& renderer, int, const std::string&) { draw_demo_scene(renderer); };
  return run_window(app, WindowOptions());
}
