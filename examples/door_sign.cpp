#include <emulator/window.h>

#include <string>

// A meeting room's sign on a 400 x 300 panel mounted in portrait beside
// the door, run as `door_sign --rotate 90`. It lays itself out by the size
// the renderer answers, so it draws as sensibly upright; every fourth tick
// the room is taken.
int main(int argc, char** argv) {
  PanelApp app;  // the panel's own size, 400 x 300, in its controller's order
  app.title = "Door sign";
  app.draw = [](LowLevelRenderer& panel, int tick, const std::string& command) {
    const int width = panel.logical_width();
    const int height = panel.logical_height();
    panel.draw_rounded_rectangle(0, 0, width, height, 10, true);
    // The room's name cut out of a band across the top.
    panel.draw_filled_rectangle(0, 0, width, 56, true);
    panel.set_font(&font_HUNTER_obj);
    panel.set_text_color(false);
    panel.draw_string_scaled((width - panel.string_width("ROOM 4", 3, 1)) / 2, 14, "ROOM 4", 3, 1);
    panel.set_text_color(true);
    const char* state = tick % 4 == 0 ? "BUSY" : "FREE";
    panel.draw_string_scaled((width - panel.string_width(state, 6, 1)) / 2, 84, state, 6, 1);
    // The day's meetings, spread over the rows left above the typed line.
    const char* meetings[] = {"09:00 STANDUP", "11:00 DESIGN", "14:00 FIRMWARE", "16:30 DEMO"};
    panel.set_font(&font_5x5_obj);
    const int top = 160;
    const int step = (height - 40 - top) / 4;
    for (int i = 0; i < 4; ++i) panel.draw_string_scaled(16, top + i * step, meetings[i], 2, 1);
    panel.draw_string_scaled(16, height - 24, ("> " + command).c_str(), 2, 1);
  };
  return run_panel(app, argc, argv);
}
