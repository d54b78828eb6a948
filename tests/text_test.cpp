// Bitmaps and text: which pixels a bitmap, a glyph and a string set, at
// scale 1 and magnified, in the text color, cut by the frame and the
// clipping rectangle.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/panel_test_frame.h"
#include "tests/text_art.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// Every pixel of columns x0..x1 on rows y0..y1.
Points block(int x0, int x1, int y0, int y1) {
  // Both ends are included, so block(0, 4, 2, 2) is a bar of five pixels on row 2. An end below
  // its start gives no points.
  Points p;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) p.push_back({x, y});
  return p;
}

// Concatenates without removing duplicates or sorting. The parts may overlap, as in
// NegativeSpacingOverlapsCells, and may lie partly outside the frame, as in
// StringCutAtTheFrameEdge, so picture_of has to accept both.
Points join(std::initializer_list<Points> parts) {
  Points all;
  for (const Points& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// 'A' of the 5 x 5 font (7C 24 24 24 7C 00) at scale 1, from its bytes.
const Points kFiveByFiveA = join(
    {block(0, 4, 2, 2), {{0, 3}, {4, 3}, {0, 4}, {4, 4}}, block(0, 4, 5, 5), {{0, 6}, {4, 6}}});

// 'T' of the 3 x 5 font (02 3E 02) with its cell at (x, 0): a bar on row 1
// and the stem on rows 2 to 5.
Points tiny_t(int x) { return join({block(x, x + 2, 1, 1), block(x + 1, x + 1, 2, 5)}); }

// ---- Single glyphs and strings on a cleared frame ----------------------

struct TextCase {
  // Becomes the test name, so it must be unique in the suite and hold just letters, digits and
  // underscores.
  const char* name;
  // May be null: NoFontDrawsNothing uses it to draw without any font.
  const Font* font;
  // Kept as a function so that the same drawing can run on a cleared frame and again on a filled
  // one with the text color false. It gets a renderer whose font is already set.
  std::function<void(LowLevelRenderer&)> draw;
  // Pixels inked in a 24 x 16 frame; points outside it may be listed and do not show.
  Points expected;
};

// Each TextCase is drawn twice, once setting pixels and once clearing them, and both results are
// checked against the same list of points.
class TextPixels : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextPixels, SetsExactlyThesePixels) {
  const TextCase& c = GetParam();
  PanelTestFrame frame(24, 16);
  // The font is chosen before the drawing runs, because the drawing functions of the cases do not
  // set one themselves.
  frame.renderer.set_font(c.font);
  c.draw(frame.renderer);
  EXPECT_EQ(frame.picture(), picture_of(24, 16, c.expected));
  EXPECT_TRUE(frame.guards_intact());
}

// The frame starts filled, so a drawing that also cleared the background of its cells would pass
// here but fail nowhere else unless the cells overlap; what this test adds is that the ink itself
// is cleared and all else stays set.
TEST_P(TextPixels, WithTextColorFalseClearsExactlyThesePixels) {
  const TextCase& c = GetParam();
  PanelTestFrame frame(24, 16, /*filled=*/true);
  frame.renderer.set_font(c.font);
  frame.renderer.set_text_color(false);
  c.draw(frame.renderer);
  EXPECT_EQ(frame.picture(), inverse_picture(picture_of(24, 16, c.expected)));
}

// The line feed sits between two 'T's so that the place of the second one tells how the code was
// treated: a new line, a skipped code or an empty cell.
const std::string kTeeLineFeedTee("T\nT", 3);
// The count of 3 is needed: built from the pointer alone, the string would stop at the NUL and
// hold one 'T'.
const std::string kTeeNulTee("T\0T", 3);
// The escape ends at the 'T', which is no hex digit, so this is the byte C9 followed by a letter.
const std::string kHighByteTee("\xC9T", 2);

// The cells of the 3 x 5 font are 3 wide, so the column of the second 'T' gives away the advance:
// spacing 1 puts it at 4, spacing -2 at 1, and spacing 0 with one empty cell between at 6. The
// lambdas capture nothing; the strings they draw have static storage and are still there when the
// tests run.
INSTANTIATE_TEST_SUITE_P(Glyphs, TextPixels,
                         ::
                             testing::
                                 Values(
                                     TextCase{
                                         "CharA", &font_5x5_obj,
                                         [](LowLevelRenderer& r) { r.draw_char_vcol(0, 0, 'A'); },
                                         kFiveByFiveA},
                                     TextCase{"CharAScaledTwice", &font_5x5_obj,
                                              [](LowLevelRenderer& r) {
                                                // Each pixel becomes a 2 x 2 square, and the empty
                                                // rows above the letter grow as well: the top bar on
                                                // row 2 moves to rows 4 and 5, and the crossbar on
                                                // row 5 to rows 10 and 11.
                                                r.draw_char_scaled(0, 0, 'A', 2);
                                              },
                                              join({block(0, 9, 4, 5), block(0, 9, 10, 11),
                                                    block(0, 1, 6, 9), block(8, 9, 6, 9),
                                                    block(0, 1, 12, 13), block(8, 9, 12, 13)})},
                                     TextCase{"ScaleZeroCountsAsOne", &font_5x5_obj,
                                              [](LowLevelRenderer& r) {
                                                // A scale of zero must not make the letter vanish;
                                                // the expected points are those of the unscaled 'A'.
                                                r.draw_char_scaled(0, 0, 'A', 0);
                                              },
                                              kFiveByFiveA},
                                     TextCase{"NegativeScaleCountsAsOne", &font_5x5_obj,
                                              [](LowLevelRenderer& r) {
                                                // Negative scales are treated like zero, so nothing
                                                // is mirrored or drawn backwards.
                                                r.draw_char_scaled(0, 0, 'A', -3);
                                              },
                                              kFiveByFiveA},
                                     TextCase{
                                         "CharAtAnOffset",
                                         &font_pzim3x5_obj,
                                         [](LowLevelRenderer& r) { r.draw_char_vcol(1, 1, 'T'); },
                                         {{1, 2}, {2, 2}, {3, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}}},
                                     TextCase{
                                         "StringAdvancesByWidthPlusSpacing", &font_pzim3x5_obj,
                                         [](LowLevelRenderer& r) { r.draw_string(0, 0, "TT", 1); },
                                         join({tiny_t(0), tiny_t(4)})},
                                     TextCase{"LineFeedKeepsItsCell", &font_pzim3x5_obj,
                                              [](LowLevelRenderer& r) {
                                                // A plain string has no notion of lines: the line
                                                // feed takes a cell of 3 empty columns, and the
                                                // second 'T' stays on the same row at 3 + 3 = 6.
                                                r.draw_string(0, 0, kTeeLineFeedTee, 0);
                                              },
                                              join({tiny_t(0), tiny_t(6)})},
                                     TextCase{"NulInsideAStringKeepsItsCell", &font_pzim3x5_obj,
                                              [](LowLevelRenderer& r) {
                                                // Passed as a std::string, which knows its length,
                                                // so the NUL is an empty cell like any other control
                                                // code and the second 'T' lands at 6.
                                                r.draw_string(0, 0, kTeeNulTee, 0);
                                              },
                                              join({tiny_t(0), tiny_t(6)})},
                                     TextCase{"NulEndsACString", &font_pzim3x5_obj,
                                              [](LowLevelRenderer& r) {
                                                // The same three bytes as a C string: reading stops
                                                // at the NUL, so one 'T' is drawn. The arguments
                                                // after the text are the scale, 1, and the spacing,
                                                // 0.
                                                r.draw_string_scaled(0, 0, kTeeNulTee.c_str(), 1,
                                                                     0);
                                              },
                                              tiny_t(0)},
                                     TextCase{"HighByteLeavesAnEmptyCell", &font_pzim3x5_obj,
                                              [](LowLevelRenderer& r) {
                                                // Where char is signed this byte is negative, so
                                                // using it directly as an offset into the glyph
                                                // table would read outside the table. It must draw
                                                // nothing yet still advance by 3, which puts the 'T'
                                                // at column 3.
                                                r.draw_string(0, 0, kHighByteTee, 0);
                                              },
                                              tiny_t(3)},
                                     TextCase{"HighByteCharDrawsNothing",
                                              &font_pzim3x5_obj,
                                              [](LowLevelRenderer& r) {
                                                // Bytes from 80 hex up, here one for each of the two
                                                // functions that draw a single character. The casts
                                                // are needed because the values do not fit a signed
                                                // char.
                                                r.draw_char_vcol(0, 0, static_cast<char>(0xD4));
                                                r.draw_char_scaled(0, 0, static_cast<char>(0x94),
                                                                   2);
                                              },
                                              {}},
                                     TextCase{"ControlCodeDrawsNothing",
                                              &font_5x5_obj,
                                              [](LowLevelRenderer& r) {
                                                // All 32 codes below the space are drawn at the same
                                                // spot on one frame, so ink from any one of them
                                                // fails the case.
                                                for (int code = 0; code < 32; ++code)
                                                  r.draw_char_vcol(0, 0, static_cast<char>(code));
                                              },
                                              {}},
                                     TextCase{"Code127IsBlank",
                                              &font_5x5_obj,
                                              [](LowLevelRenderer& r) {
                                                // Code 127 comes after the last printable ASCII
                                                // character. It goes through both the plain and the
                                                // scaled function, and ink from either one would
                                                // show.
                                                r.draw_char_vcol(0, 0, 127);
                                                r.draw_char_scaled(0, 0, 127, 3);
                                              },
                                              {}},
                                     TextCase{
                                         "NegativeSpacingOverlapsCells", &font_pzim3x5_obj,
                                         [](LowLevelRenderer& r) { r.draw_string(0, 0, "TT", -2); },
                                         join({tiny_t(0), tiny_t(1)})},
                                     TextCase{"ScaledStringMagnifiesTheSpacing", &font_pzim3x5_obj,
                                              [](LowLevelRenderer& r) {
                                                // The spacing is counted in font pixels and
                                                // magnified with them: the second cell starts at (3
                                                // + 1) * 2 = 8, and not at 3 * 2 + 1 = 7.
                                                r.draw_string_scaled(0, 0, "TT", 2, 1);
                                              },
                                              join({block(0, 5, 2, 3), block(2, 3, 4, 11),
                                                    block(8, 13, 2, 3), block(10, 11, 4, 11)})},
                                     TextCase{
                                         "ScaledStringWithScaleZeroIsUnscaled", &font_pzim3x5_obj,
                                         [](LowLevelRenderer& r) {
                                           // The scale has to be raised to 1 before the advance is
                                           // worked out as well. With a factor of zero left in it,
                                           // both letters would fall on column 0 instead of 0 and
                                           // 4.
                                           r.draw_string_scaled(0, 0, "TT", 0, 1);
                                         },
                                         join({tiny_t(0), tiny_t(4)})},
                                     TextCase{"StringCutAtTheFrameEdge", &font_pzim3x5_obj,
                                              [](LowLevelRenderer& r) {
                                                // The cells start at -2, 2, 6 and so on up to 22.
                                                // The first 'T' shows just its last column and the
                                                // last one loses column 24, so drawing must neither
                                                // stop at a glyph that starts left of the frame nor
                                                // wrap one round at the right edge.
                                                r.draw_string(-2, 0, "TTTTTTT", 1);
                                              },
                                              join({tiny_t(-2), tiny_t(2), tiny_t(6), tiny_t(10),
                                                    tiny_t(14), tiny_t(18), tiny_t(22)})},
                                     TextCase{"NoFontDrawsNothing",
                                              nullptr,
                                              [](LowLevelRenderer& r) {
                                                // Without a font each of the four text functions
                                                // must return without drawing, as there is no glyph
                                                // table to read.
                                                r.draw_char_vcol(0, 0, 'A');
                                                r.draw_char_scaled(0, 0, 'A', 2);
                                                r.draw_string(0, 0, "AB", 1);
                                                r.draw_string_scaled(0, 0, "AB", 2, 1);
                                              },
                                              {}}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Compares the two string functions with each other instead of with a list of points, so they must
// agree on where each cell starts, also when the letters overlap or leave the frame.
TEST(Text, AScaledStringAtScaleOneEqualsThePlainString) {
  // The advance is 5 plus the spacing. At -3 it is 2 and the letters overlap; at 4 it is 9, and
  // the eighth 'A' starts at 1 + 7 * 9 = 64, beyond the frame of 60 columns.
  for (int spacing : {-3, 0, 1, 4}) {
    PanelTestFrame plain(60, 8);
    PanelTestFrame scaled(60, 8);
    plain.renderer.set_font(&font_5x5_obj);
    scaled.renderer.set_font(&font_5x5_obj);
    plain.renderer.draw_string(1, 0, "AAAAAAAA", spacing);
    scaled.renderer.draw_string_scaled(1, 0, "AAAAAAAA", 1, spacing);
    EXPECT_EQ(scaled.picture(), plain.picture()) << "spacing " << spacing;
  }
}

// A font is set, so it is the null text alone that keeps the frame blank.
TEST(Text, ANullScaledStringDrawsNothing) {
  PanelTestFrame frame(8, 8);
  frame.renderer.set_font(&font_5x5_obj);
  frame.renderer.draw_string_scaled(0, 0, nullptr, 2, 1);
  EXPECT_EQ(frame.picture(), picture_of(8, 8, {}));
}

TEST(Text, FontIsReadWhenDrawingNotWhenSet) {
  PanelTestFrame frame(8, 8);
  frame.renderer.set_font(&font_5x5_obj);
  // Replaces the font before anything is drawn, so the 'T' must come from the 3 x 5 font and show
  // no trace of the first one.
  frame.renderer.set_font(&font_pzim3x5_obj);
  frame.renderer.draw_char_vcol(0, 0, 'T');
  EXPECT_EQ(frame.picture(), picture_of(8, 8, tiny_t(0)));
  // Taking the font away stops later drawing but leaves the pixels already in the frame.
  frame.renderer.set_font(nullptr);
  // Drawn at column 4, beside the first 'T' and inside the frame, so that any ink would show and
  // not be hidden by the earlier letter.
  frame.renderer.draw_char_vcol(4, 0, 'T');
  EXPECT_EQ(frame.picture(), picture_of(8, 8, tiny_t(0)));
}

// ---- A font of our own ----------------------------------------------

// Two glyphs (space and '!'), three columns, every bit inked.
const unsigned char kSolidGlyphs[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Its two glyphs drawn down to its height; the code past its last glyph
// draws nothing.
TEST(CustomFont, ItsHeightLimitsTheRowsAndCodesPastTheLastGlyphDrawNothing) {
  // The last row is the height less one. Height 4 is the telling case: the bytes have all eight
  // bits set, and the lower four must be ignored.
  const struct {
    int height;
    int last_row;
  } cases[] = {{8, 7}, {4, 3}};
  for (const auto& c : cases) {
    // The arguments after the table are the number of glyphs, the columns of each and the height.
    // The table must hold glyphs times columns bytes, here 2 * 3 = 6. The font is declared before
    // the frame, so it outlives the renderer that is given its address.
    const Font font(kSolidGlyphs, 2, 3, c.height);
    PanelTestFrame frame(10, 9);
    frame.renderer.set_font(&font);
    // The glyphs are numbered from the space, so ' ' and '!' fill columns 0 to 5. The quotation
    // mark, one code further, would need bytes 6 to 8 of a table of 6; its cell on columns 6 to 8
    // lies within the frame, so any ink there would show.
    frame.renderer.draw_string(0, 0, " !\"", 0);
    EXPECT_EQ(frame.picture(), picture_of(10, 9, block(0, 5, 0, c.last_row)))
        << "height " << c.height;
  }
}

// A column byte holds rows 0 to 7 only. Past row 31 a shift of the byte by
// the row would be undefined, and on common processors wraps round to the
// top bit again (row 32 lit by the top row's bit), so 33 is tested too.
TEST(CustomFont, RowsPastEightAreNeverLit) {
  // Height 12 exceeds the eight bits of a column byte but not the width of an int, while 33 is the
  // first height that includes row 32.
  for (int height : {12, 33}) {
    const Font font(kSolidGlyphs, 2, 3, height);
    // Two rows taller than the font, so that wrongly lit rows fall inside the frame and are seen
    // instead of being cut off.
    PanelTestFrame frame(4, height + 2);
    frame.renderer.set_font(&font);
    frame.renderer.draw_char_vcol(0, 0, '!');
    // All eight bits of the three columns are inked and nothing below row 7, whatever height the
    // font claims.
    EXPECT_EQ(frame.picture(), picture_of(4, height + 2, block(0, 2, 0, 7))) << "height " << height;
    // Repeats the check for the scaled function: at scale 2 the eight rows become rows 0 to 15,
    // and the three columns become columns 0 to 5.
    PanelTestFrame big(8, 2 * height + 2);
    big.renderer.set_font(&font);
    big.renderer.draw_char_scaled(0, 0, '!', 2);
    EXPECT_EQ(big.picture(), picture_of(8, 2 * height + 2, block(0, 5, 0, 15)))
        << "height " << height;
  }
}

TEST(CustomFont, BitZeroIsTheTopRow) {
  // The first two bytes are the blank columns of the space; '!' is the second glyph and starts at
  // byte 2, its left column first.
  static const unsigned char glyphs[4] = {0, 0, 0x01,
                                          0x80};  // '!': a top-left and a bottom-right pixel
  const Font font(glyphs, 2, 2, 8);
  PanelTestFrame frame(3, 8);
  frame.renderer.set_font(&font);
  frame.renderer.draw_char_vcol(0, 0, '!');
  // Bit 0 of the left column gives (0, 0) and bit 7 of the right column gives (1, 7). One pixel in
  // each of two opposite corners would expose a table read upside down or with its columns
  // swapped.
  EXPECT_EQ(frame.picture(), picture_of(3, 8, {{0, 0}, {1, 7}}));
}

// ---- Bitmaps --------------------------------------------------------

// A 3 x 3 bitmap whose rows are 101, 100 and 111: B3 80, its third row
// straddling the two bytes.
const unsigned char kStraddling[2] = {0xB3, 0x80};
// Nine bits would do for 3 x 3 pixels. The clipping test at the end also draws these bytes as 3 x
// 5, which takes 15 of the 16 bits.
const unsigned char kSolidThreeByThree[2] = {0xFF, 0xFF};

struct BitmapCase {
  const char* name;
  // May be null when the width or height is zero or less, as there is then no pixel to read.
  const unsigned char* bitmap;
  int x, y, w, h;
  // Selects the bits that draw: set ones if false, clear ones if true. The other bits leave the
  // frame as it is, and the text color decides whether the drawn pixels are set or cleared.
  bool invert;
  Points expected;
};

// Each BitmapCase is drawn on a cleared frame and again on a filled one with the text color false.
class BitmapPixels : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapPixels, SetsExactlyThesePixels) {
  const BitmapCase& c = GetParam();
  PanelTestFrame frame(8, 8);
  frame.renderer.draw_bitmap(c.bitmap, c.x, c.y, c.w, c.h, c.invert);
  EXPECT_EQ(frame.picture(), picture_of(8, 8, c.expected));
  EXPECT_TRUE(frame.guards_intact());
}

// Inversion and text color are independent: the inverted case clears exactly the pixels that it
// sets in the test above, and the rest of the bitmap's area stays set.
TEST_P(BitmapPixels, WithTextColorFalseClearsExactlyThesePixels) {
  const BitmapCase& c = GetParam();
  PanelTestFrame frame(8, 8, /*filled=*/true);
  frame.renderer.set_text_color(false);
  frame.renderer.draw_bitmap(c.bitmap, c.x, c.y, c.w, c.h, c.invert);
  EXPECT_EQ(frame.picture(), inverse_picture(picture_of(8, 8, c.expected)));
}

// Bits run row after row from the highest bit of each byte, with no padding at the end of a row.
// B3 80 starts 1011 0011 1, which is 101, 100, 111 at width 3. Read as one row of nine, the same
// bits ink columns 0, 2, 3, 6, 7 and 8, and column 8 lies outside the 8 x 8 frame. Inverted at (2,
// 3), the three zeros give (3, 3), (3, 4) and (4, 4). The cases with an empty size pass a null
// bitmap, so reading even one byte of it would be an error.
INSTANTIATE_TEST_SUITE_P(
    Bitmaps, BitmapPixels,
    ::testing::Values(
        BitmapCase{"InkedBits",
                   kStraddling,
                   2,
                   3,
                   3,
                   3,
                   false,
                   {{2, 3}, {4, 3}, {2, 4}, {2, 5}, {3, 5}, {4, 5}}},
        BitmapCase{
            "InvertDrawsTheClearBits", kStraddling, 2, 3, 3, 3, true, {{3, 3}, {3, 4}, {4, 4}}},
        BitmapCase{"AtTheOrigin",
                   kStraddling,
                   0,
                   0,
                   3,
                   3,
                   false,
                   {{0, 0}, {2, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
        BitmapCase{"CutByTheTopLeftCorner",
                   kSolidThreeByThree,
                   -1,
                   -1,
                   3,
                   3,
                   false,
                   {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        BitmapCase{"CutByTheBottomRightCorner", kSolidThreeByThree, 6, 6, 3, 3, false,
                   block(6, 7, 6, 7)},
        BitmapCase{"SameBytesReadAsOneRow",
                   kStraddling,
                   0,
                   0,
                   9,
                   1,
                   false,
                   {{0, 0}, {2, 0}, {3, 0}, {6, 0}, {7, 0}}},
        BitmapCase{"ZeroWidthReadsNothing", nullptr, 0, 0, 0, 3, false, {}},
        BitmapCase{"NegativeHeightReadsNothing", nullptr, 0, 0, 3, -1, true, {}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Ties the layout of the frame's own bytes to the one draw_bitmap reads: same bit order and no
// padding between rows. A width of 13 makes rows begin in the middle of a byte, so padding on one
// side alone would shift the copy.
TEST(Bitmap, AFrameDrawnAsABitmapOfItsOwnSizeCopiesIt) {
  PanelTestFrame source(13, 5);
  // Sets every third pixel in reading order. As 13 is no multiple of 3, the pattern starts at
  // columns 0, 2 and 1 on the first three rows, which makes a row shifted or swapped in the copy
  // visible.
  for (int i = 0; i < 13 * 5; i += 3) source.renderer.set_pixel(i % 13, i / 13, true);
  PanelTestFrame copy(13, 5);
  copy.renderer.draw_bitmap(source.bytes(), 0, 0, 13, 5, false);
  EXPECT_EQ(copy.picture(), source.picture());
}

// ---- Clipping cuts text and bitmaps like everything else --------------

TEST(TextClipping, EqualsTheUnclippedDrawingMaskedByTheRectangle) {
  // One drawing for each way to ink pixels: a magnified string, a plain string that starts left of
  // the frame, an inverted bitmap of one row, and a solid bitmap. Each must have ink inside and
  // outside the rectangle below.
  const std::vector<std::function<void(LowLevelRenderer&)>> drawings = {
      [](LowLevelRenderer& r) { r.draw_string_scaled(1, 1, "AA", 3, 1); },
      [](LowLevelRenderer& r) { r.draw_string(-3, 2, "AAAAAAAAA", 0); },
      [](LowLevelRenderer& r) { r.draw_bitmap(kStraddling, 1, 4, 9, 1, true); },
      [](LowLevelRenderer& r) { r.draw_bitmap(kSolidThreeByThree, 10, 10, 3, 5, false); },
  };
  // Covers columns 4 to 12 and rows 3 to 12, well inside the 24 x 24 frames, so the clipping
  // rectangle does the cutting and not the frame's edge.
  const int cx = 4, cy = 3, cw = 9, ch = 10;
  for (std::size_t i = 0; i < drawings.size(); ++i) {
    // Holds the unclipped drawing, from which the expected pixels are taken; the clipping
    // rectangle is set on the other frame alone.
    PanelTestFrame whole(24, 24);
    PanelTestFrame clipped(24, 24);
    whole.renderer.set_font(&font_5x5_obj);
    clipped.renderer.set_font(&font_5x5_obj);
    clipped.renderer.set_clip_rect(cx, cy, cw, ch);
    drawings[i](whole.renderer);
    drawings[i](clipped.renderer);
    // Collects the pixels of the unclipped drawing that lie in the rectangle. The upper bounds of
    // the loops are excluded, so the last column is 4 + 9 - 1 = 12.
    Points masked;
    for (int y = cy; y < cy + ch; ++y)
      for (int x = cx; x < cx + cw; ++x)
        if (whole.pixel(x, y)) masked.push_back({x, y});
    // Guards the test itself: if a drawing had no ink outside the rectangle, the comparison below
    // would pass even with clipping switched off.
    EXPECT_GT(whole.set_pixel_count(), static_cast<int>(masked.size()))
        << "drawing " << i << " crosses the rectangle";
    // Equality covers both sides of clipping: nothing drawn outside the rectangle, and nothing
    // missing or moved inside it.
    EXPECT_EQ(clipped.picture(), picture_of(24, 24, masked)) << "drawing " << i;
  }
}

}  // namespace
