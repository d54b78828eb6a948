/*
 * Turns a scene into a tick drawing that runs it once per band, assembles the bands in the
 * caller's frame, then runs it again on a full frame and compares the two pixel by pixel. Bands
 * are cut in the buffer's unrotated order, while the scene and the comparison work in logical,
 * rotated coordinates. The scratch buffers outlive the tick, so they are zeroed or cleared before
 * each use.
 */
#include "emulator/bands.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The band's rows onto the cleared frame under `plane`: its set pixels,
// copied as a bitmap of the band's size at its rows of the upright buffer.
void put_band(LowLevelRenderer& plane, const unsigned char* band, int width, int top, int rows) {
  // The band's rows are in buffer order, so they are copied at rotation 0, with no clip left from
  // earlier drawing to cut them. The rotation is put back because the comparison later reads the
  // panel in logical coordinates.
  const int turns = plane.get_rotation();
  plane.set_rotation(0);
  plane.reset_clip_rect();
  plane.set_text_color(true);
  plane.draw_bitmap(band, 0, top, width, rows, false);
  plane.set_rotation(turns);
}

}  // namespace

TickDrawAccent draw_in_bands(int rows, TickDrawAccent scene, BandReport report) {
  // The bands' buffers and the frames drawn whole, kept from tick to tick.
  struct Buffers {
    std::vector<unsigned char> band;
    std::vector<unsigned char> accent_band;
    std::vector<unsigned char> whole;
    std::vector<unsigned char> accent_whole;
  };
  // Shared ownership keeps the buffers alive after this function returns. Copies of the returned
  // drawing use the same buffers, so two of them must not run at once.
  auto buffers = std::make_shared<Buffers>();
  return
      [rows, scene = std::move(scene), report = std::move(report), buffers](
          LowLevelRenderer& panel, LowLevelRenderer* accent, int tick, const std::string& command) {
        // An odd number of quarter turns swaps the logical sides: a 400 x 300 buffer turned once
        // is 300 x 400 logically, and width below comes back as 400.
        const int turns = panel.get_rotation();
        // The frame's size in the buffer's own order, whose rows the bands are.
        const int width = turns % 2 == 0 ? panel.logical_width() : panel.logical_height();
        const int height = turns % 2 == 0 ? panel.logical_height() : panel.logical_width();
        // Bits rounded up to whole bytes: 400 x 40 pixels take 2000 bytes.
        const std::size_t band_bytes =
            static_cast<std::size_t>((static_cast<long>(width) * rows + 7) / 8);
        const std::size_t frame_bytes =
            static_cast<std::size_t>((static_cast<long>(width) * height + 7) / 8);
        buffers->band.assign(band_bytes, 0);
        buffers->accent_band.assign(accent != nullptr ? band_bytes : 0, 0);
        for (int top = 0; top < height; top += rows) {
          // With 300 rows in bands of 40, the last band starts at row 280 and holds 20.
          const int count = height - top < rows ? height - top : rows;
          LowLevelRenderer band(buffers->band.data(), width, height, top, count);
          band.set_rotation(turns);
          // The same bytes held the band before, whose pixels would otherwise be copied again at
          // this band's rows.
          band.clear_buffer();
          std::optional<LowLevelRenderer> accent_band;
          if (accent != nullptr) {
            accent_band.emplace(buffers->accent_band.data(), width, height, top, count);
            accent_band->set_rotation(turns);
            accent_band->clear_buffer();
          }
          scene(band, accent_band ? &*accent_band : nullptr, tick, command);
          put_band(panel, buffers->band.data(), width, top, count);
          if (accent != nullptr) put_band(*accent, buffers->accent_band.data(), width, top, count);
        }
        buffers->whole.assign(frame_bytes, 0);
        buffers->accent_whole.assign(accent != nullptr ? frame_bytes : 0, 0);
        LowLevelRenderer whole(buffers->whole.data(), width, height);
        whole.set_rotation(turns);
        std::optional<LowLevelRenderer> accent_whole;
        if (accent != nullptr) {
          accent_whole.emplace(buffers->accent_whole.data(), width, height);
          accent_whole->set_rotation(turns);
        }
        scene(whole, accent_whole ? &*accent_whole : nullptr, tick, command);
        BandDifference difference;
        difference.tick = tick;
        for (int y = 0; y < panel.logical_height(); ++y) {
          for (int x = 0; x < panel.logical_width(); ++x) {
            // A pixel that differs in both planes counts once.
            const bool same =
                panel.get_pixel(x, y) == whole.get_pixel(x, y) &&
                (accent == nullptr || accent->get_pixel(x, y) == accent_whole->get_pixel(x, y));
            if (same) continue;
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
