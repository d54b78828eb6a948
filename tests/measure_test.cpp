// Measuring text before drawing it, and reading pixels back from the
// renderer's buffer.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "testing/panel_test_frame.h"

namespace {

// Two glyphs (space and '!') of three columns, every row inked: the ink of
// a string in this font reaches exactly the edges of its cells.
const unsigned char kSolidGlyphs[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const Font kSolidFont(kSolidGlyphs, 2, 3, 8);

struct WidthCase {
  const char* name;
  const Font* font;
  const char* text;
  int scale;
  int spacing;
  int expected;
};

class StringWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(StringWidth, MeasuresTheCells) {
  const WidthCase& c = GetParam();
  PanelTestFrame frame(1, 1);
  frame.renderer.set_font(c.font);
  EXPECT_EQ(frame.renderer.string_width(c.text, c.scale, c.spacing), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Text, StringWidth,
    ::testing::Values(
        // "TT" in the 3-column font: cells at 0..2 and 4..6.
        WidthCase{"TwoCellsOneApart", &font_pzim3x5_obj, "TT", 1, 1, 7},
        // At scale 2 the spacing is magnified too: cells 0..5 and 8..13.
        WidthCase{"ScaledWithSpacing", &font_pzim3x5_obj, "TT", 2, 1, 14},
        WidthCase{"ScaleZeroCountsAsOne", &font_pzim3x5_obj, "TT", 0, 1, 7},
        WidthCase{"NegativeScaleCountsAsOne", &font_pzim3x5_obj, "TT", -3, 1, 7},
        WidthCase{"OneCellHasNoSpacing", &font_HISKYF21_obj, "A", 3, 5, 18},
        // Bytes without a glyph still take their cell.
        WidthCase{"ControlBytesTakeACell", &font_pzim3x5_obj, "T\nT", 1, 0, 9},
        WidthCase{"Empty", &font_pzim3x5_obj, "", 2, 1, 0},
        WidthCase{"NoFont", nullptr, "TT", 1, 1, 0},
        // Overlapping cells: the last one ends 3 - 2 = 1 column right of
        // the first one's end.
        WidthCase{"OverlappingCells", &font_pzim3x5_obj, "TT", 1, -2, 4},
        WidthCase{"CellsEndingLeftOfTheStart", &font_pzim3x5_obj, "TTT", 1, -5, 0},
        // The demo title: 12 cells of 6 columns, 1 apart, at scale 2.
        WidthCase{"DemoTitle", &font_HISKYF21_obj, "Drawing Demo", 2, 1, 166},
        // Widths beyond the int range are held to its maximum: they reach
        // past every frame.
        WidthCase{"PastTheIntMaximum", &font_m38_obj, "MMM", INT_MAX, 0, INT_MAX},
        WidthCase{"SpacingPastTheIntMaximum", &font_m38_obj, "MMM", 1, INT_MAX, INT_MAX},
        WidthCase{"SpacingBelowTheIntMinimum", &font_m38_obj, "MMM", 1, INT_MIN, 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(StringWidth, EqualsTheInkOfAFontInkedToItsCellEdges) {
  for (int scale : {1, 2, 3}) {
    for (int spacing : {0, 1, 4}) {
      PanelTestFrame frame(96, 24);
      frame.renderer.set_font(&kSolidFont);
      frame.renderer.draw_string_scaled(5, 0, " ! !", scale, spacing);
      int right = -1;
      for (int x = 0; x < frame.width; ++x) {
        if (frame.pixel(x, 0)) right = x;
      }
      ASSERT_GE(right, 0);
      EXPECT_EQ(frame.renderer.string_width(" ! !", scale, spacing), right + 1 - 5)
          << "scale " << scale << ", spacing " << spacing;
    }
  }
}

TEST(GetPixel, ReadsTheBitOfThePackedBuffer) {
  // A 5 x 3 frame: rows start mid-byte. 0x80 is pixel 0, (0, 0); 0x04 in
  // the second byte is pixel 13, (3, 2).
  PanelTestFrame frame(5, 3);
  frame.bytes()[0] = 0x80;
  frame.bytes()[1] = 0x04;
  std::string seen;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) seen += frame.renderer.get_pixel(x, y) ? '#' : '.';
    seen += '\n';
  }
  EXPECT_EQ(seen,
            "#....\n"
            ".....\n"
            "...#.\n");
}

TEST(GetPixel, IsFalseOutsideTheFrameAndIgnoresClipping) {
  PanelTestFrame frame(4, 4, /*filled=*/true);
  frame.renderer.set_clip_rect(1, 1, 1, 1);
  EXPECT_TRUE(frame.renderer.get_pixel(0, 0));
  EXPECT_TRUE(frame.renderer.get_pixel(3, 3));
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {4, 0}, {0, 4}}) {
    EXPECT_FALSE(frame.renderer.get_pixel(x, y)) << "(" << x << ", " << y << ")";
  }
}

}  // namespace
