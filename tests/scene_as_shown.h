// What the test scene's panel looks like in the classic colours after
// ticks 1 to N, worked out here from the scene's frames drawn directly and
// a few plain rules, for the window's and the headless mode's refresh to
// be compared with: a first full refresh that leaves no ghost, then
// partial ones, after which each pixel that changed n times keeps a ghost
// of level min(n, 3) of the value it had before its last change, mixing
// level eighths of that value's grey into its own, rounded to the nearest.
#ifndef TESTS_SCENE_AS_SHOWN_H
#define TESTS_SCENE_AS_SHOWN_H

#include <algorithm>
#include <string>
#include <vector>

#include "testing/panel_testing.h"
#include "tests/window_scene.h"

// 0xRRGGBB of each pixel, row by row. Of a panel mounted turned, the
// scene is drawn upright on a frame of the size it is seen at, `width` x
// `height`: ghosts follow each pixel, wherever it is seen.
inline std::vector<unsigned long> scene_after_partial_refreshes(int last_tick,
                                                                const std::string& command = "",
                                                                int width = kSceneWidth,
                                                                int height = kSceneHeight) {
  const size_t pixels = static_cast<size_t>(width) * height;
  std::vector<bool> value(pixels, false);
  std::vector<bool> ghost(pixels, false);
  std::vector<int> changes(pixels, 0);
  for (int tick = 1; tick <= last_tick; ++tick) {
    PanelTestFrame frame(width, height);
    draw_window_scene(frame.renderer, tick, command, "");
    for (size_t i = 0; i < pixels; ++i) {
      const bool now = frame.pixel(static_cast<int>(i % width), static_cast<int>(i / width));
      if (tick > 1 && now != value[i]) {
        ghost[i] = value[i];
        ++changes[i];
      }
      value[i] = now;
    }
  }
  std::vector<unsigned long> rgb(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    const int level = std::min(changes[i], 3);
    const int own = value[i] ? 255 : 0;
    const int old = ghost[i] ? 255 : 0;
    const unsigned long grey =
        static_cast<unsigned long>((own * (8 - level) + old * level + 4) / 8);
    rgb[i] = grey << 16 | grey << 8 | grey;
  }
  return rgb;
}

#endif  // TESTS_SCENE_AS_SHOWN_H
