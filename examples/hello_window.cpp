#include <emulator/window.h>

#include <string>

// Your own screen on a 296 x 128 panel: a centred greeting, the tick, the
// line being typed and the last line entered.
int main(int argc, char** argv) {
  static std::string last = "type a line and press Enter";
  PanelApp app;
  app.width = 296;
  app.height = 128;
  app.title = "Hello panel";
  app.draw = [](LowLevelRenderer& panel, int tick, const std::string& command) {
    panel.set_font(&font_HUNTER_obj);
    const int width = panel.string_width("HELLO", 4, 1);
    panel.draw_string_scaled((296 - width) / 2, 12, "HELLO", 4, 1);
    panel.set_font(&font_5x5_obj);
    panel.draw_string_scaled(8, 80, ("tick " + std::to_string(tick)).c_str(), 1, 1);
    panel.draw_string_scaled(8, 96, last.c_str(), 1, 1);
    panel.draw_string_scaled(8, 112, ("> " + command).c_str(), 1, 1);
  };
  app.on_command = [](const std::string& line) { last = line; };
  return run_panel(app, argc, argv);
}
