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

// Equal runs are skipped in blocks of this many bytes with memcmp, which
// is far quicker than comparing byte by byte.
constexpr std::size_t kBlock = 64;

int first_set_bit(unsigned byte) {  // counted from the most significant
  int k = 0;
  while ((byte & (0x80u >> k)) == 0) ++k;
  return k;
}

int last_set_bit(unsigned byte) {
  int k = 7;
  while ((byte & (0x80u >> k)) == 0) --k;
  return k;
}

// The first pixel index in [from, to) at which the frames differ.
bool first_difference(const unsigned char* a, const unsigned char* b, std::size_t from,
                      std::size_t to, std::size_t& found) {
  if (from >= to) return false;
  std::size_t byte = from / 8;
  const std::size_t last_byte = (to - 1) / 8;
  unsigned diff = static_cast<unsigned>(a[byte] ^ b[byte]) & (0xFFu >> (from % 8));
  while (diff == 0) {
    if (byte == last_byte) return false;
    ++byte;
    while (last_byte - byte > kBlock && std::memcmp(a + byte, b + byte, kBlock) == 0) {
      byte += kBlock;
    }
    diff = static_cast<unsigned>(a[byte] ^ b[byte]);
  }
  // The last byte may differ only in pixels at or past `to`.
  const std::size_t pixel = byte * 8 + static_cast<std::size_t>(first_set_bit(diff));
  if (pixel >= to) return false;
  found = pixel;
  return true;
}

// The last pixel index in [from, to) at which the frames differ.
bool last_difference(const unsigned char* a, const unsigned char* b, std::size_t from,
                     std::size_t to, std::size_t& found) {
  if (from >= to) return false;
  std::size_t byte = (to - 1) / 8;
  const std::size_t first_byte = from / 8;
  unsigned diff = static_cast<unsigned>(a[byte] ^ b[byte]) & (0xFFu << (7 - (to - 1) % 8)) & 0xFFu;
  while (diff == 0) {
    if (byte == first_byte) return false;
    --byte;
    while (byte - first_byte > kBlock &&
           std::memcmp(a + byte - (kBlock - 1), b + byte - (kBlock - 1), kBlock) == 0) {
      byte -= kBlock;
    }
    diff = static_cast<unsigned>(a[byte] ^ b[byte]);
  }
  // The first byte may differ only in pixels before `from`.
  const std::size_t pixel = byte * 8 + static_cast<std::size_t>(last_set_bit(diff));
  if (pixel < from) return false;
  found = pixel;
  return true;
}

}  // namespace

PanelRect changed_rect(const unsigned char* before, const unsigned char* after, int width,
                       int height) {
  if (width <= 0 || height <= 0) return {0, 0, 0, 0};
  const std::size_t w = static_cast<std::size_t>(width);
  // Pixels, not bytes: the spare bits after the last pixel are never looked at.
  const std::size_t pixels = w * static_cast<std::size_t>(height);
  std::size_t first = 0;
  std::size_t last = 0;
  if (!first_difference(before, after, 0, pixels, first)) return {0, 0, 0, 0};
  last_difference(before, after, first, pixels, last);
  const int top = static_cast<int>(first / w);
  const int bottom = static_cast<int>(last / w);
  // Each row can only widen the columns found so far: look left of them
  // and right of them, and stop once they span the frame.
  int left = width;
  int right = -1;
  for (int y = top; y <= bottom && (left > 0 || right < width - 1); ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * w;
    std::size_t found = 0;
    if (first_difference(before, after, row, row + static_cast<std::size_t>(left), found)) {
      left = static_cast<int>(found - row);
    }
    if (last_difference(before, after, row + static_cast<std::size_t>(right + 1), row + w, found)) {
      right = static_cast<int>(found - row);
    }
  }
  return byte_columns(left, right + 1, top, bottom + 1, width);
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
