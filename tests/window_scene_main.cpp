// The test scene as a user program: the window library with every option,
// and each line received drawn on the panel and printed.
#include <cstdio>
#include <string>

#include "emulator/window.h"
#include "tests/window_scene.h"

int main(int argc, char** argv) {
  static std::string last_line;
  PanelApp app;
  app.width = kSceneWidth;
  app.height = kSceneHeight;
  app.title = kSceneTitle;
  app.draw = [](LowLevelRenderer& panel, int tick, const std::string& command) {
    draw_window_scene(panel, tick, command, last_line);
  };
  app.on_command = [](const std::string& line) {
    last_line = line;
    std::printf("scene received: %s\n", line.c_str());
    std::fflush(stdout);
  };
  return run_panel(app, argc, argv);
}
