// A small frame buffer for tests: it owns its bytes (with guard bytes on
// both sides that must never change) and a renderer over them, and prints
// itself as text art so that a failing comparison shows both pictures.
#ifndef TESTS_TEST_FRAME_H
#define TESTS_TEST_FRAME_H

#include <string>
#include <utility>
#include <vector>

#include "renderer/low_level_render.h"
#include "testing/panel_testing.h"

class TestFrame {
 public:
  static constexpr int kGuardBytes = 16;
  static constexpr unsigned char kGuardValue = 0xA5;

  // A width x height frame, every pixel clear (or set, with `filled`).
  TestFrame(int frame_width, int frame_height, bool filled = false)
      : width(frame_width),
        height(frame_height),
        storage(kGuardBytes * 2 + byte_count(frame_width, frame_height), kGuardValue),
        renderer(storage.data() + kGuardBytes, frame_width, frame_height) {
    for (int i = 0; i < byte_count(width, height); ++i) bytes()[i] = filled ? 0xFF : 0x00;
  }

  TestFrame(const TestFrame&) = delete;
  TestFrame& operator=(const TestFrame&) = delete;

  static int byte_count(int w, int h) { return (w * h + 7) / 8; }

  unsigned char* bytes() { return storage.data() + kGuardBytes; }
  const unsigned char* bytes() const { return storage.data() + kGuardBytes; }

  bool pixel(int x, int y) const { return frame_pixel(bytes(), width, height, x, y); }

  // '#' for a set pixel, '.' for a clear one, one line per row, each ended
  // by '\n'.
  std::string picture() const { return frame_picture(bytes(), width, height); }

  // The frame's bytes in hexadecimal, "81 A0 00 04".
  std::string hex() const {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < byte_count(width, height); ++i) {
      if (i > 0) out += ' ';
      out += digits[bytes()[i] >> 4];
      out += digits[bytes()[i] & 15];
    }
    return out;
  }

  int set_pixel_count() const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += pixel(x, y) ? 1 : 0;
    return n;
  }

  bool guards_intact() const {
    const int end = kGuardBytes + byte_count(width, height);
    for (int i = 0; i < kGuardBytes; ++i) {
      if (storage[i] != kGuardValue || storage[end + i] != kGuardValue) return false;
    }
    return true;
  }

  const int width;
  const int height;

 private:
  std::vector<unsigned char> storage;

 public:
  LowLevelRenderer renderer;
};

// The picture of a width x height frame in which exactly `points` are set
// ('#'), for expectations written as a list of pixels. Points outside the
// frame are ignored.
inline std::string picture_of(int width, int height,
                              const std::vector<std::pair<int, int>>& points) {
  std::string rows(static_cast<std::size_t>(height) * (width + 1), '.');
  for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y) * (width + 1) + width] = '\n';
  for (const auto& p : points) {
    if (p.first < 0 || p.first >= width || p.second < 0 || p.second >= height) continue;
    rows[static_cast<std::size_t>(p.second) * (width + 1) + p.first] = '#';
  }
  return rows;
}

// The same picture with '#' and '.' exchanged: what a drawing with color
// false leaves on a frame that was all set.
inline std::string inverse_picture(std::string picture) {
  for (char& c : picture) {
    if (c == '#') {
      c = '.';
    } else if (c == '.') {
      c = '#';
    }
  }
  return picture;
}

#endif  // TESTS_TEST_FRAME_H
