// One refresh tick of a panel, apart from the window, so that the window,
// the headless mode, the tests and the benchmarks all run the same code.
#ifndef EMULATOR_TICK_H
#define EMULATOR_TICK_H

#include <functional>
#include <string>
#include <vector>

#include "renderer/low_level_render.h"

// Whether tick `tick` (counting from 1) is shown inverted: every eighth
// tick flips the display, so ticks 1 to 7 are shown as drawn, 8 to 15
// inverted, 16 to 23 as drawn again, and so on.
bool tick_is_inverted(int tick);

// Draws one frame onto the cleared frame buffer; `tick` counts from 1 and
// `command` is the line typed so far.
using TickDraw = std::function<void(LowLevelRenderer& panel, int tick, const std::string& command)>;

// A panel's frame buffer, the renderer over it and the ticks drawn so far.
class PanelFrame {
 public:
  // Over `buffer`, (width * height + 7) / 8 bytes, or over a buffer of its
  // own when `buffer` is null. The size must be positive.
  PanelFrame(int width, int height, unsigned char* buffer, TickDraw draw);
  PanelFrame(const PanelFrame&) = delete;
  PanelFrame& operator=(const PanelFrame&) = delete;

  // Counts one more tick and draws its frame: the buffer cleared, the
  // drawing with `command` as the line typed, then the whole frame
  // inverted on the inverted stretches when `schedule` is on.
  void tick(bool schedule, const std::string& command);

  const unsigned char* frame() const { return bits; }
  long byte_count() const { return bytes; }
  int ticks() const { return tick_count; }

 private:
  long bytes;
  std::vector<unsigned char> own;
  unsigned char* bits;
  LowLevelRenderer renderer;
  TickDraw draw;
  int tick_count = 0;
};

#endif  // EMULATOR_TICK_H
