/*
 * Keeps a picture as three bytes a pixel and paints straight into that buffer, so later paint
 * covers earlier paint. The constructor sizes the buffer and colours it through the same clipped
 * fill that callers use, and png() hands the finished bytes to the encoder.
 */
#include "tools/sheet_picture.h"

#include <algorithm>
#include <cstddef>

SheetPicture::SheetPicture(int width, int height, PanelRgb background)
    : width_(width), height_(height), rgb_(static_cast<std::size_t>(width) * height * 3) {
  fill(SheetRect{0, 0, width, height}, background);
}

void SheetPicture::fill(const SheetRect& r, PanelRgb colour) {
  const int x0 = std::max(r.x, 0);
  const int y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.w, width_);
  const int y1 = std::min(r.y + r.h, height_);
  for (int y = y0; y < y1; ++y) {
    unsigned char* p = rgb_.data() + (static_cast<std::size_t>(y) * width_ + x0) * 3;
    for (int x = x0; x < x1; ++x, p += 3) {
      p[0] = colour.r;
      p[1] = colour.g;
      p[2] = colour.b;
    }
  }
}

void SheetPicture::paint_set_pixels(const unsigned char* frame, PanelRgb colour) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
      // Pixels are numbered through the whole frame with no padding between rows: at width 12,
      // pixel (0, 1) is number 12, found in byte 1 by a shift of 3.
      if (((frame[i / 8] >> (7 - i % 8)) & 1) == 0) continue;
      unsigned char* p = rgb_.data() + i * 3;
      p[0] = colour.r;
      p[1] = colour.g;
      p[2] = colour.b;
    }
  }
}

std::string SheetPicture::png() const { return encode_rgb_png(rgb_.data(), width_, height_); }

std::string font_sheet_png(const unsigned char* frame, int width, int height,
                           const std::vector<SheetRect>& cells) {
  SheetPicture picture(width, height, PanelRgb{255, 255, 255});
  for (const SheetRect& cell : cells) picture.fill(cell, PanelRgb{226, 232, 240});
  picture.paint_set_pixels(frame, PanelRgb{0, 0, 0});
  return picture.png();
}
