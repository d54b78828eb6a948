#include "renderer/partial_refresh.h"

#include <cstring>

namespace {

// Columns [left, right) and rows [top, bottom) of a frame `width` wide, with
// left and right moved out to byte columns and right cut at the frame's
// edge. All four lie within the frame, left < right and top < bottom.
PanelRect byte_columns(int left, int right, int top, int bottom, int width) {
  const int aligned_left = left / 8 * 8;
  // In 64 bits: rounding a right edge near INT_MAX up must not overflow.
  long long aligned_right = (static_cast<long long>(right) + 7) / 8 * 8;
  if (aligned_right > width) aligned_right = width;
  return {aligned_left, top, static_cast<int>(aligned_right - aligned_left), bottom - top};
}

// The smallest and largest column and row of the pixels seen so far.
struct Extent {
  int min_x, max_x, min_y, max_y;

  void add(int x, int y) {
    if (x < min_x) min_x = x;
    if (x > max_x) max_x = x;
    if (y < min_y) min_y = y;
    if (y > max_y) max_y = y;
  }
};

// Moves (col, row) on by `step` pixels along the frame's bit stream.
void advance(int& col, int& row, int step, int width) {
  while (step > 0) {
    const int room = width - col;
    if (step < room) {
      col += step;
      return;
    }
    step -= room;
    col = 0;
    ++row;
  }
}

}  // namespace

PanelRect changed_rect(const unsigned char* before, const unsigned char* after, int width,
                       int height) {
  if (width <= 0 || height <= 0) return {0, 0, 0, 0};
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const std::size_t bytes = (pixels + 7) / 8;
  // The last byte's bits past the last pixel belong to no pixel.
  const unsigned used_in_last = static_cast<unsigned>(pixels % 8);
  const unsigned last_mask = used_in_last == 0 ? 0xFFu : (0xFFu << (8 - used_in_last)) & 0xFFu;

  Extent extent = {width, -1, height, -1};
  int col = 0;  // of the first pixel of byte i
  int row = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    unsigned diff = static_cast<unsigned>(before[i] ^ after[i]);
    if (i + 1 == bytes) diff &= last_mask;
    if (diff != 0) {
      if (col <= width - 8) {
        // The whole byte lies in one row: its first and last differing bits
        // are the only candidates for the extent.
        int first = 0;
        while ((diff & (0x80u >> first)) == 0) ++first;
        int last = 7;
        while ((diff & (0x80u >> last)) == 0) --last;
        extent.add(col + first, row);
        extent.add(col + last, row);
      } else {
        // The byte runs over the end of its row (or over several rows of a
        // frame narrower than 8): each differing bit in its own row.
        int x = col;
        int y = row;
        for (int k = 0; k < 8; ++k) {
          if ((diff & (0x80u >> k)) != 0) extent.add(x, y);
          advance(x, y, 1, width);
        }
      }
    }
    advance(col, row, 8, width);
  }
  if (extent.max_x < 0) return {0, 0, 0, 0};
  return byte_columns(extent.min_x, extent.max_x + 1, extent.min_y, extent.max_y + 1, width);
}

PanelRect window_rect(PanelRect rect, int width, int height) {
  if (width <= 0 || height <= 0 || rect.w <= 0 || rect.h <= 0) return {0, 0, 0, 0};
  // In 64 bits: x + w may pass INT_MAX.
  const long long left = rect.x > 0 ? rect.x : 0;
  const long long top = rect.y > 0 ? rect.y : 0;
  long long right = static_cast<long long>(rect.x) + rect.w;
  long long bottom = static_cast<long long>(rect.y) + rect.h;
  if (right > width) right = width;
  if (bottom > height) bottom = height;
  if (left >= right || top >= bottom) return {0, 0, 0, 0};
  return byte_columns(static_cast<int>(left), static_cast<int>(right), static_cast<int>(top),
                      static_cast<int>(bottom), width);
}

std::size_t window_byte_count(PanelRect rect, int width, int height) {
  const PanelRect window = window_rect(rect, width, height);
  return static_cast<std::size_t>(window.h) * static_cast<std::size_t>((window.w + 7) / 8);
}

std::size_t copy_window_bytes(const unsigned char* frame, int width, int height, PanelRect rect,
                              unsigned char* out) {
  const PanelRect window = window_rect(rect, width, height);
  const int row_bytes = (window.w + 7) / 8;
  std::size_t written = 0;
  for (int y = window.y; y < window.y + window.h; ++y) {
    const std::size_t first = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(window.x);
    const unsigned char* source = frame + first / 8;
    const unsigned shift = static_cast<unsigned>(first % 8);
    if (shift == 0 && window.w % 8 == 0) {
      // A row that starts on a byte and ends on one is already in place.
      std::memcpy(out + written, source, static_cast<std::size_t>(row_bytes));
      written += static_cast<std::size_t>(row_bytes);
      continue;
    }
    for (int j = 0; j < row_bytes; ++j) {
      const int left_in_row = window.w - 8 * j;
      const unsigned count = left_in_row < 8 ? static_cast<unsigned>(left_in_row) : 8u;
      unsigned value = static_cast<unsigned>(source[j]) << shift;
      // The next byte is read only when this one's pixels reach into it, so
      // the frame's last byte is never read past.
      if (shift + count > 8) value |= static_cast<unsigned>(source[j + 1]) >> (8 - shift);
      value &= (0xFFu << (8 - count)) & 0xFFu;
      out[written++] = static_cast<unsigned char>(value);
    }
  }
  return written;
}
