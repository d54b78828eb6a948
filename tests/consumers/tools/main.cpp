// Draws with two fonts (text art and BDF) and two pictures that the build
// packed from this folder's files, and checks every pixel, so that a consumer whose packing
// or linking goes wrong fails.
#include <renderer/low_level_render.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "arrow.h"
#include "font_digits.h"
#include "font_tiny.h"
#include "ramp.h"

namespace {

std::string picture(const unsigned char* frame, int width, int height) {
  std::string art;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int i = y * width + x;
      art += ((frame[i / 8] >> (7 - i % 8)) & 1) != 0 ? '#' : '.';
    }
    art += '\n';
  }
  return art;
}

int failures = 0;

void expect(bool ok, const char* what) {
  if (!ok) {
    std::printf("wrong: %s\n", what);
    ++failures;
  }
}

}  // namespace

int main() {
  constexpr int kWidth = 8;
  constexpr int kHeight = 8;
  unsigned char frame[kWidth * kHeight / 8];

  // The font leaves out all but two digits and ends at '1'.
  expect(font_digits_obj.get_bytes_per_char() == 3, "the digits are 3 columns wide");
  expect(font_digits_obj.get_char_data('1' - 32) != nullptr, "'1' has a glyph");
  expect(font_digits_obj.get_char_data('2' - 32) == nullptr, "the font ends at '1'");
  std::memset(frame, 0, sizeof frame);
  LowLevelRenderer panel(frame, kWidth, kHeight);
  panel.set_font(&font_digits_obj);
  panel.draw_string(0, 0, "10", 1);
  const std::string digits = picture(frame, kWidth, kHeight);
  expect(digits ==
             ".#..###.\n"
             "##..#.#.\n"
             ".#..#.#.\n"
             ".#..#.#.\n"
             "###.###.\n"
             "........\n"
             "........\n"
             "........\n",
         "\"10\" in the digits font");

  // Imported from BDF: 'H' stands on the baseline (row 6), 'j' descends.
  std::memset(frame, 0, sizeof frame);
  panel.set_font(&font_tiny_obj);
  panel.draw_string(0, 0, "Hj", 0);
  const std::string imported = picture(frame, kWidth, kHeight);
  expect(imported ==
             "........\n"
             "........\n"
             "........\n"
             "#.#..#..\n"
             "###.....\n"
             "#.#..#..\n"
             "#.#..#..\n"
             "....#...\n",
         "\"Hj\" in the font imported from BDF");

  // Packed with INVERT: 1 bits are the arrow's dark pixels.
  expect(arrow_width == 5 && arrow_height == 3 && arrow_dark_bit, "the arrow's size and polarity");
  std::memset(frame, 0, sizeof frame);
  panel.draw_bitmap(arrow, 1, 2, arrow_width, arrow_height, false);
  const std::string drawn = picture(frame, kWidth, kHeight);
  expect(drawn ==
             "........\n"
             "........\n"
             "....#...\n"
             ".#####..\n"
             "....#...\n"
             "........\n"
             "........\n"
             "........\n",
         "the arrow");

  // Threshold 100: the grays 170 and 255 are light, as 1 bits.
  expect(ramp_width == 4 && ramp_height == 1 && !ramp_dark_bit, "the ramp's size and polarity");
  expect(sizeof ramp == 1 && ramp[0] == 0x30, "the ramp's bits");

  if (failures == 0)
    std::printf("the packed font and pictures draw as drawn by hand\n");
  else
    std::printf("%s%s", digits.c_str(), drawn.c_str());
  return failures == 0 ? 0 : 1;
}
