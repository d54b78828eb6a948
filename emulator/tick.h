// One refresh tick of a panel, apart from the window, so that the window,
// the headless mode, the tests and the benchmarks all run the same code.
#ifndef EMULATOR_TICK_H
#define EMULATOR_TICK_H

#include <functional>
#include <optional>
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

// The same for a panel that may have an accent colour: `accent` draws on
// the accent plane, of the panel's size, in which 1 is accent ink; null
// when the panel has none.
using TickDrawAccent = std::function<void(LowLevelRenderer& panel, LowLevelRenderer* accent,
                                          int tick, const std::string& command)>;

// A panel's frame buffer, the renderer over it, the accent plane when the
// panel has one, and the ticks drawn so far.
class PanelTick {
 public:
  // Over `buffer`, (width * height + 7) / 8 bytes, or over a buffer of its
  // own when `buffer` is null. The size must be positive.
  PanelTick(int width, int height, unsigned char* buffer, TickDraw draw);
  // The same, and with `with_accent` an accent plane of its own beside it.
  PanelTick(int width, int height, unsigned char* buffer, TickDrawAccent draw, bool with_accent);
  PanelTick(const PanelTick&) = delete;
  PanelTick& operator=(const PanelTick&) = delete;

  // Counts one more tick and draws its frame: the buffer and the accent
  // plane cleared, the drawing with `command` as the line typed, then the
  // whole buffer inverted on the inverted stretches when `schedule` is on.
  // The accent plane is never inverted: a flipped accent would cover the
  // panel in it.
  void tick(bool schedule, const std::string& command);

  // Draws every later tick on the panel as it is mounted, `quarter_turns`
  // clockwise: both renderers the drawing gets are turned so (see
  // LowLevelRenderer::set_rotation), and the frames stay in the native
  // order. 0, the start, draws upright.
  void set_rotation(int quarter_turns);

  const unsigned char* frame() const { return bits; }
  // Null when the panel has no accent plane.
  const unsigned char* accent() const { return accent_plane ? accent_bits.data() : nullptr; }
  long byte_count() const { return bytes; }
  int ticks() const { return tick_count; }

 private:
  long bytes;
  std::vector<unsigned char> own;
  unsigned char* bits;
  LowLevelRenderer renderer;
  std::vector<unsigned char> accent_bits;
  std::optional<LowLevelRenderer> accent_plane;
  TickDrawAccent draw;
  int tick_count = 0;
};

#endif  // EMULATOR_TICK_H
