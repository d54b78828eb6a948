// The frame a test draws on, and frames as text art ('#' set, '.' clear)
// for small expectations written in the test. Nothing here needs a test
// framework: testing/panel_testing.h adds the GoogleTest comparisons,
// golden files among them.
#ifndef TESTING_PANEL_TEST_FRAME_H
#define TESTING_PANEL_TEST_FRAME_H

#include <string>
#include <vector>

#include "frame_files/frame_files.h"
#include "renderer/low_level_render.h"

namespace testing {
class AssertionResult;
}

// Whether pixel (x, y) of a width x height frame is set; false outside it.
bool frame_pixel(const unsigned char* frame, int width, int height, int x, int y);

// The frame as text art: '#' for a set pixel, '.' for a clear one, one line
// per row, each ended by '\n'.
std::string frame_picture(const unsigned char* frame, int width, int height);

// The frame that text art describes: rows of '#' and '.' of equal length,
// each ended by '\n' (the last may lack it). On bad art returns false and
// says which line and why in `error`.
bool frame_from_picture(const std::string& art, FrameImage& image, std::string& error);

// A frame buffer that owns its bytes and a renderer over it; and an accent
// plane of the same size with its own renderer, for a three-colour panel.
// Each plane lies between guard bytes that no drawing may change, so that a
// write just outside the frame shows (guards_intact).
class PanelTestFrame {
 public:
  // The guard bytes on either side of each plane, and the value they hold.
  static constexpr int kGuardBytes = 64;
  static constexpr unsigned char kGuardValue = 0xA5;

  // A width x height frame, every pixel clear (or set, with `filled`), and
  // its accent plane, clear.
  PanelTestFrame(int frame_width, int frame_height, bool filled = false);
  PanelTestFrame(const PanelTestFrame&) = delete;
  PanelTestFrame& operator=(const PanelTestFrame&) = delete;

  // The bytes of a width x height frame: (width * height + 7) / 8.
  static int byte_count(int frame_width, int frame_height);

  unsigned char* bytes() { return storage.data() + kGuardBytes; }
  const unsigned char* bytes() const { return storage.data() + kGuardBytes; }
  bool pixel(int x, int y) const { return frame_pixel(bytes(), width, height, x, y); }
  std::string picture() const { return frame_picture(bytes(), width, height); }
  unsigned char* accent_bytes() { return accent_storage.data() + kGuardBytes; }
  const unsigned char* accent_bytes() const { return accent_storage.data() + kGuardBytes; }
  // The accent plane as text art, '#' for accent ink.
  std::string accent_picture() const { return frame_picture(accent_bytes(), width, height); }

  // The frame's bytes in hexadecimal, "81 A0 00 04": for the spare bits of
  // the last byte, which no picture shows.
  std::string hex() const;
  // The set pixels of the frame.
  int set_pixel_count() const;
  // Whether every guard byte of both planes still holds kGuardValue.
  bool guards_intact() const;

  // Both planes against the golden files (testing/panel_testing.h).
  testing::AssertionResult matches_golden(const std::string& golden_path) const;

  const int width;
  const int height;

 private:
  // Guard bytes, the plane, guard bytes.
  std::vector<unsigned char> storage;
  std::vector<unsigned char> accent_storage;

 public:
  LowLevelRenderer renderer;
  LowLevelRenderer accent;  // draws on the accent plane
};

#endif  // TESTING_PANEL_TEST_FRAME_H
