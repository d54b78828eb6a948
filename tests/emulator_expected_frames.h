// What the emulator's panel must show, known apart from the code that
// draws it: the demo frame with an empty command line as a reviewed golden
// file, tests/golden/demo_frame.pbm, and the command line's glyphs as text
// art. The scene draws the command line before the picture, and the
// picture never clears a pixel, so a frame with a command is the golden
// frame with the command's glyphs set on it.
//
// The golden file is the headless mode's first frame,
//   build/emulator/demo_frames --frames 1 --out DIR
// (DIR/frame-0001.pbm); rewrite it only after looking at the new picture.
#ifndef TESTS_EMULATOR_EXPECTED_FRAMES_H
#define TESTS_EMULATOR_EXPECTED_FRAMES_H

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>

#include "frame_files/frame_files.h"

#ifndef PANEL_GOLDEN_DIR
#error "PANEL_GOLDEN_DIR, the folder of the golden frames, is set by the build"
#endif

namespace expected_frames {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
// Where the command line's first glyph cell starts, and the advance from
// one cell to the next: 6 columns and 1 of spacing.
constexpr int kCommandX = 10;
constexpr int kCommandY = 270;
constexpr int kAdvance = 7;

// The command line's glyphs, 6 columns by 8 rows each, for the characters
// the tests type; its lower case letters are its capitals.
constexpr char kGlyphCharacters[] = " !,[ABDEHIKLNOPSXYZ";
constexpr const char* kGlyphRows[8] = {
    "...... ...... ...... ...... ...... ...... ...... ...... ...... ...... ...... ...... ...... "
    "...... ...... ...... ...... ...... ......",
    "...... ...... ...... ...... ...... ...... ...... ...... ...... ...... ...... ...... ...... "
    "...... ...... ...... ...... ...... ......",
    "...... ..#... ...... .###.. .####. #####. #####. ###### #....# .####. #...#. #..... #....# "
    ".####. #####. .##### #....# #....# ######",
    "...... ..#... ...... .#.... #....# #....# #....# #..... #....# ..#... #..#.. #..... ##...# "
    "#....# #....# #..... .#..#. .#..#. ....#.",
    "...... ..##.. ...... .##... ###### #####. ##..## #####. ###### ..##.. ####.. ##.... ###.## "
    "##..## #####. .##### ..##.. ..##.. ...#..",
    "...... ...... ..##.. .##... ##..## ##..## ##..## ##.... ##..## ..##.. ##.##. ##.... ##.### "
    "##..## ##.... ....## .####. ..##.. .##...",
    "...... ..##.. .##... .###.. ##..## #####. #####. ###### ##..## .####. ##..## ###### ##..## "
    ".####. ##.... #####. ##..## ..##.. ######",
    "...... ...... ...... ...... ...... ...... ...... ...... ...... ...... ...... ...... ...... "
    "...... ...... ...... ...... ...... ......",
};

// Whether the glyph of `c` inks column `x` (0 to 5) of row `y` (0 to 7).
inline bool glyph_ink(char c, int x, int y) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const char* found = std::strchr(kGlyphCharacters, upper);
  if (upper == '\0' || found == nullptr) {
    throw std::logic_error(std::string("no glyph art for '") + c + "' in the expected frames");
  }
  const int index = static_cast<int>(found - kGlyphCharacters);
  return kGlyphRows[y][index * 7 + x] == '#';
}

// The golden demo frame.
inline const FrameImage& golden_demo_frame() {
  static const FrameImage frame = [] {
    FrameImage image;
    std::string error;
    const std::string path = PANEL_GOLDEN_DIR "/demo_frame.pbm";
    if (!read_frame_file(path, image, error)) throw std::runtime_error(error);
    if (image.width != kWidth || image.height != kHeight) {
      throw std::runtime_error(path + " is not 400 x 300");
    }
    return image;
  }();
  return frame;
}

}  // namespace expected_frames

// The same frame with every pixel flipped.
inline FrameImage inverted_frame(FrameImage frame) {
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) frame.set_pixel(x, y, !frame.pixel(x, y));
  }
  return frame;
}

// The frame a tick shows with `command` on the command line, inverted or
// as drawn.
inline FrameImage expected_frame(const std::string& command, bool inverted) {
  namespace e = expected_frames;
  FrameImage out = e::golden_demo_frame();
  for (size_t i = 0; i < command.size(); ++i) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 6; ++x) {
        if (e::glyph_ink(command[i], x, y)) {
          out.set_pixel(e::kCommandX + static_cast<int>(i) * e::kAdvance + x, e::kCommandY + y,
                        true);
        }
      }
    }
  }
  return inverted ? inverted_frame(out) : out;
}

// How many pixels of two frames of one size differ.
inline int differing_pixels(const FrameImage& a, const FrameImage& b) {
  int count = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  }
  return count;
}

// How `actual` differs from `expected`: the number of differing pixels,
// their bounding box and the first few of them; empty when they are equal.
inline std::string describe_difference(const FrameImage& actual, const FrameImage& expected) {
  std::ostringstream out;
  if (actual.width != expected.width || actual.height != expected.height) {
    out << "the frame is " << actual.width << " x " << actual.height << ", expected "
        << expected.width << " x " << expected.height;
    return out.str();
  }
  int count = 0;
  int left = actual.width;
  int top = actual.height;
  int right = -1;
  int bottom = -1;
  std::ostringstream first;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      const bool white = actual.pixel(x, y);
      if (white == expected.pixel(x, y)) continue;
      if (count < 8) {
        first << "\n  (" << x << ", " << y << "): " << (white ? "white" : "black") << ", expected "
              << (white ? "black" : "white");
      }
      ++count;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (count == 0) return "";
  out << count << " of " << actual.width * actual.height << " pixels differ, within columns "
      << left << "-" << right << " and rows " << top << "-" << bottom
      << "; the first:" << first.str();
  return out.str();
}

#endif  // TESTS_EMULATOR_EXPECTED_FRAMES_H
