#include "emulator/bands.h"

#include <memory>
#include <utility>
#include <vector>

TickDraw draw_in_bands(int rows, TickDraw scene, BandReport report) {
  // The band's buffer and the frame drawn whole, kept from tick to tick.
  struct Buffers {
    std::vector<unsigned char> band;
    std::vector<unsigned char> whole;
  };
  auto buffers = std::make_shared<Buffers>();
  return [rows, scene = std::move(scene), report = std::move(report), buffers](
             LowLevelRenderer& panel, int tick, const std::string& command) {
    const int turns = panel.get_rotation();
    // The frame's size in the buffer's own order, whose rows the bands are.
    const int width = turns % 2 == 0 ? panel.logical_width() : panel.logical_height();
    const int height = turns % 2 == 0 ? panel.logical_height() : panel.logical_width();
    buffers->band.assign(static_cast<std::size_t>((static_cast<long>(width) * rows + 7) / 8), 0);
    for (int top = 0; top < height; top += rows) {
      const int count = height - top < rows ? height - top : rows;
      LowLevelRenderer band(buffers->band.data(), width, height, top, count);
      band.set_rotation(turns);
      band.clear_buffer();
      scene(band, tick, command);
      // The band's rows onto the cleared frame: its set pixels, copied as a
      // bitmap of the band's size at its rows of the upright buffer.
      panel.set_rotation(0);
      panel.reset_clip_rect();
      panel.set_text_color(true);
      panel.draw_bitmap(buffers->band.data(), 0, top, width, count, false);
      panel.set_rotation(turns);
    }
    buffers->whole.assign(static_cast<std::size_t>((static_cast<long>(width) * height + 7) / 8), 0);
    LowLevelRenderer whole(buffers->whole.data(), width, height);
    whole.set_rotation(turns);
    scene(whole, tick, command);
    BandDifference difference;
    difference.tick = tick;
    for (int y = 0; y < panel.logical_height(); ++y) {
      for (int x = 0; x < panel.logical_width(); ++x) {
        if (panel.get_pixel(x, y) == whole.get_pixel(x, y)) continue;
        if (difference.pixels == 0) {
          difference.x = x;
          difference.y = y;
        }
        ++difference.pixels;
      }
    }
    if (difference.pixels > 0 && report) report(difference);
  };
}

std::string band_difference_line(const BandDifference& difference, int rows) {
  return "tick " + std::to_string(difference.tick) + ": in bands of " + std::to_string(rows) +
         (rows == 1 ? " row, " : " rows, ") + std::to_string(difference.pixels) +
         (difference.pixels == 1 ? " pixel differs" : " pixels differ") +
         " from the frame drawn whole, the first at (" + std::to_string(difference.x) + ", " +
         std::to_string(difference.y) + ")";
}
