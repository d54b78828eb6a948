/*
 * Makes each tick's frame in the caller's bit buffer or one of its own by clearing, drawing and,
 * on schedule, inverting, with either form of drawing stored as the accent form.
 */
#include "emulator/tick.h"

#include <cstring>
#include <utility>

bool tick_is_inverted(int tick) { return (tick / 8) % 2 == 1; }

PanelTick::PanelTick(int width, int height, unsigned char* buffer, TickDraw draw_frame)
    : PanelTick(
          width, height, buffer,
          [plain = std::move(draw_frame)](LowLevelRenderer& panel, LowLevelRenderer*, int tick,
                                          const std::string& command) {
            if (plain) plain(panel, tick, command);
          },
          false) {}

// Members initialise in the header's order, so bytes must stay declared before own, and own before
// bits and renderer. A 10 x 3 panel gets (30 + 7) / 8 = 4 bytes.
PanelTick::PanelTick(int width, int height, unsigned char* buffer, TickDrawAccent draw_frame,
                     bool with_accent)
    : bytes((static_cast<long>(width) * height + 7) / 8),
      own(buffer == nullptr ? static_cast<size_t>(bytes) : 0),
      bits(buffer != nullptr ? buffer : own.data()),
      renderer(bits, width, height),
      accent_bits(with_accent ? static_cast<size_t>(bytes) : 0),
      draw(std::move(draw_frame)) {
  if (with_accent) accent_plane.emplace(accent_bits.data(), width, height);
}

void PanelTick::tick(bool schedule, const std::string& command) {
  ++tick_count;
  std::memset(bits, 0, static_cast<size_t>(bytes));
  if (accent_plane) std::memset(accent_bits.data(), 0, accent_bits.size());
  if (draw) draw(renderer, accent_plane ? &*accent_plane : nullptr, tick_count, command);
  // The next tick clears the buffer before drawing, so inversions never add up.
  if (schedule && tick_is_inverted(tick_count)) renderer.invert_buffer();
}

void PanelTick::set_rotation(int quarter_turns) {
  renderer.set_rotation(quarter_turns);
  // Turned with the panel, or accent ink would land apart from its drawing.
  if (accent_plane) accent_plane->set_rotation(quarter_turns);
}
