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

#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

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

// The golden demo frame, 1 for a set (white) pixel, row by row.
inline const std::vector<unsigned char>& golden_demo_pixels() {
  static const std::vector<unsigned char> pixels = [] {
    FrameImage image;
    std::string error;
    const std::string path = PANEL_GOLDEN_DIR "/demo_frame.pbm";
    if (!read_frame_file(path, image, error)) throw std::runtime_error(error);
    if (image.width != kWidth || image.height != kHeight) {
      throw std::runtime_error(path + " is not 400 x 300");
    }
    std::vector<unsigned char> out(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) out[static_cast<size_t>(y) * kWidth + x] = image.pixel(x, y);
    }
    return out;
  }();
  return pixels;
}

// The frame a tick shows with `command` on the command line, inverted or
// as drawn: 1 for a set (white) pixel, row by row.
inline std::vector<unsigned char> demo_pixels(const std::string& command, bool inverted) {
  std::vector<unsigned char> out = golden_demo_pixels();
  for (size_t i = 0; i < command.size(); ++i) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 6; ++x) {
        const int px = kCommandX + static_cast<int>(i) * kAdvance + x;
        if (px < kWidth && glyph_ink(command[i], x, y)) {
          out[static_cast<size_t>(kCommandY + y) * kWidth + px] = 1;
        }
      }
    }
  }
  if (inverted) {
    for (unsigned char& p : out) p = p != 0 ? 0 : 1;
  }
  return out;
}

}  // namespace expected_frames

#endif  // TESTS_EMULATOR_EXPECTED_FRAMES_H
