// A user's scene on a panel that is not the emulator's size, for the tests
// of the window library: a border, a title, the tick number, the command
// line and the last line the program received through its callback; and
// on a three-colour panel two shapes in the accent colour.
#ifndef TESTS_WINDOW_SCENE_H
#define TESTS_WINDOW_SCENE_H

#include <string>

#include "renderer/low_level_render.h"

constexpr int kSceneWidth = 296;
constexpr int kSceneHeight = 128;
constexpr char kSceneTitle[] = "Window library test scene";

inline void draw_window_scene(LowLevelRenderer& panel, int tick, const std::string& command,
                              const std::string& last_line) {
  panel.draw_rounded_rectangle(0, 0, kSceneWidth, kSceneHeight, 6, true);
  panel.set_font(&font_HUNTER_obj);
  panel.draw_string_scaled(8, 8, "296 x 128", 2, 1);
  panel.set_font(&font_5x5_obj);
  panel.draw_string_scaled(8, 40, ("tick " + std::to_string(tick)).c_str(), 1, 1);
  panel.draw_string_scaled(8, 56, ("line " + command).c_str(), 1, 1);
  panel.draw_string_scaled(8, 72, ("last " + last_line).c_str(), 1, 1);
  panel.draw_filled_circle(250, 80, 24, true);
}

// The scene's accent plane, when the panel has one (--accent): a dot in
// the middle of the disc and a bar under the tick's line.
inline void draw_window_scene_accent(LowLevelRenderer& accent) {
  accent.draw_filled_circle(250, 80, 9, true);
  accent.draw_filled_rectangle(8, 48, 40, 3, true);
}

#endif  // TESTS_WINDOW_SCENE_H
