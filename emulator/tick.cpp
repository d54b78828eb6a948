#include "emulator/tick.h"

#include <cstring>
#include <utility>

bool tick_is_inverted(int tick) { return (tick / 8) % 2 == 1; }

PanelFrame::PanelFrame(int width, int height, unsigned char* buffer, TickDraw draw_frame)
    : bytes((static_cast<long>(width) * height + 7) / 8),
      own(buffer == nullptr ? static_cast<size_t>(bytes) : 0),
      bits(buffer != nullptr ? buffer : own.data()),
      renderer(bits, width, height),
      draw(std::move(draw_frame)) {}

void PanelFrame::tick(bool schedule, const std::string& command) {
  ++tick_count;
  std::memset(bits, 0, static_cast<size_t>(bytes));
  if (draw) draw(renderer, tick_count, command);
  if (schedule && tick_is_inverted(tick_count)) renderer.invert_buffer();
}
