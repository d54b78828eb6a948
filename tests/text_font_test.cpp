// Text in bitmap fonts of any size: which pixels draw_text sets for a tiny
// font drawn by hand (tests/fonts/tiny.tfont), on the baseline, with
// descenders, kerning, replacement glyphs, clipping and opaque cells; that
// the pen moves by exactly text_width; the ink bounds; and text laid out in
// a box: alignment, wrapping, broken words, ellipsis and paging. The same
// font stored as runs must draw the same pixels everywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/panel_test_frame.h"
#include "tests/text_art.h"
#include "tiny.h"
#include "tiny_fffd.h"
#include "tiny_runs.h"

namespace {

// Glyphs of the tiny font, for reading the pictures below: 'A' and 'T' are
// 3 x 5 and stand on the baseline, 'o' is 3 x 3, 'g' and 'j' descend two
// rows, 'j' starts one column left of the pen, '.' is one pixel, the degree
// sign 2 x 2 at the top, the full block 6 x 7 from the top row of 'A' down
// to the lowest descender. The advances: space, '.' and 'j' 2, the degree
// sign 3, the block 5 (one column less than its ink), the others 4; 'T' then 'o' kerns by -1. The
// font has neither U+FFFD nor an ellipsis; tiny_fffd adds U+FFFD, a 3 x 3 cross.

struct DrawCase {
  // Becomes the test name through the lambda at the end of the instantiation, so it must be unique
  // in the suite and made of letters, digits or underscores, as GoogleTest demands.
  const char* name;
  // Pen position handed to draw_text. It may be negative: CutByTheFrame starts at -1, so the first
  // column of the 'A' falls outside the frame.
  int x;
  std::string text;      // bytes, NUL bytes and ill-formed UTF-8 included
  // Compared as text with the frame's picture: '#' is a set pixel, '.' a clear one, and a line
  // feed ends each row, the last one included.
  const char* expected;  // 12 x 9 frame, baseline on row 6
};

// Each DrawCase runs through all the TEST_P bodies of this fixture: the plain font, the font
// stored as runs, the pen against text_width, and drawing with the text color false. A case added
// to the list below must therefore hold for all of them.
class DrawTextPixels : public ::testing::TestWithParam<DrawCase> {};

// Ink above the baseline ends on row 5, and row 6 is the first descender row. With five rows above
// and two from the baseline down, the glyphs cover rows 1 to 7, so rows 0 and 8 of the nine-row
// frame stay free to show a glyph placed one row off.
constexpr int kBaseline = 6;

// Draws the case into a fresh 12 x 9 frame and returns the picture. The pen that draw_text returns
// goes to the caller through the optional pointer, so tests that compare pictures can leave it
// out.
std::string drawn(const BitmapFont& font, const DrawCase& c, int* pen = nullptr) {
  PanelTestFrame frame(12, 9);
  // The length is passed next to the pointer because some cases hold NUL bytes; a bare C string
  // would end at the first one and NulByteAndLineFeedAreCodePoints would draw nothing.
  const int end = frame.renderer.draw_text(c.x, kBaseline, c.text.data(), c.text.size(), font);
  if (pen != nullptr) *pen = end;
  // Checked here so that every test using this helper gets it. It has to be an EXPECT:
  // GoogleTest's ASSERT macros return without a value and so do not compile in a function that
  // returns a string.
  EXPECT_TRUE(frame.guards_intact());
  return frame.picture();
}

TEST_P(DrawTextPixels, SetsExactlyThesePixels) {
  const DrawCase& c = GetParam();
  // The left side is a std::string, so the comparison is by characters and not by the address of
  // the expected literal.
  EXPECT_EQ(drawn(tiny, c), c.expected);
}

// The expected picture is the very one used for the plain font, so a difference between the two
// ways of storing glyphs shows up as a failure of one test and not the other.
TEST_P(DrawTextPixels, GlyphsStoredAsRunsDrawTheSame) {
  const DrawCase& c = GetParam();
  EXPECT_EQ(drawn(tiny_runs, c), c.expected);
}

// Ties drawing to measuring. For "ATo" the pen goes 0, 4, then 8 - 1 = 7 where 'o' is drawn, and
// ends at 11, so text_width has to count the kerning too.
TEST_P(DrawTextPixels, PenMovesByTextWidth) {
  const DrawCase& c = GetParam();
  int pen = 0;
  // The returned picture is dropped; this call is made for the pen, though the guard check inside
  // still runs.
  drawn(tiny, c, &pen);
  // Measuring needs a renderer but no room to draw, so a frame of one pixel will do; the width
  // must not depend on the size of the frame.
  PanelTestFrame frame(1, 1);
  // The start is subtracted because draw_text returns a position and text_width a distance:
  // CutByTheFrame starts at -1, ends at 3 and has width 4.
  EXPECT_EQ(pen - c.x, frame.renderer.text_width(c.text.data(), c.text.size(), tiny));
}

// Starts with every pixel set and expects the inverse of the case's picture. That shows two things
// at once: the ink is cleared, and the pixels around it, such as the hollow middle of an 'o', are
// left alone.
TEST_P(DrawTextPixels, WithTextColorFalseClearsExactlyThesePixels) {
  const DrawCase& c = GetParam();
  PanelTestFrame frame(12, 9, /*filled=*/true);
  frame.renderer.set_text_color(false);
  frame.renderer.draw_text(c.x, kBaseline, c.text.data(), c.text.size(), tiny);
  EXPECT_EQ(frame.picture(), inverse_picture(c.expected));
}

// A code point the font lacks, and one that is no UTF-8, draws a box as
// tall as ascent + descent, half as wide, one column in.
constexpr const char* kBoxThenA =
    "............\n"
    ".###..#.....\n"
    ".#.#.#.#....\n"
    ".#.#.###....\n"
    ".#.#.#.#....\n"
    ".#.#.#.#....\n"
    ".#.#........\n"
    ".###........\n"
    "............\n";
// The second box begins five columns after the first, at column 6 instead of 1: a box advances by
// its three columns plus one free column on each side. The 'A' in the picture above starts at
// column 5 for the same reason.
constexpr const char* kTwoBoxes =
    "............\n"
    ".###..###...\n"
    ".#.#..#.#...\n"
    ".#.#..#.#...\n"
    ".#.#..#.#...\n"
    ".#.#..#.#...\n"
    ".#.#..#.#...\n"
    ".###..###...\n"
    "............\n";

// Ill-formed input is split as follows: C3 lacks its second byte, so it gives one box and the 'A'
// after it is still read as a letter, while C0 80 gives a box for each byte. The C3 literal is
// joined to "A" at run time because "\xC3A" would be read as one longer hex escape. The NUL case
// passes its length of 2, since the string would otherwise be empty. In " . ." the pen steps by 2
// each time, which puts the two dots at columns 2 and 6.
INSTANTIATE_TEST_SUITE_P(
    Text, DrawTextPixels,
    ::testing::Values(DrawCase{"OnTheBaseline", 0, "A",
                               "............\n"
                               ".#..........\n"
                               "#.#.........\n"
                               "###.........\n"
                               "#.#.........\n"
                               "#.#.........\n"
                               "............\n"
                               "............\n"
                               "............\n"},
                      DrawCase{"DescenderFromTheBaselineRowDown", 1, "g",
                               "............\n"
                               "............\n"
                               "............\n"
                               ".###........\n"
                               ".#.#........\n"
                               ".###........\n"
                               "...#........\n"
                               ".##.........\n"
                               "............\n"},
                      DrawCase{"NegativeLeftOffset", 1, "j",
                               "............\n"
                               ".#..........\n"
                               "............\n"
                               ".#..........\n"
                               ".#..........\n"
                               ".#..........\n"
                               ".#..........\n"
                               "#...........\n"
                               "............\n"},
                      DrawCase{"AdvancesThenKerning", 0, "ATo",
                               "............\n"
                               ".#..###.....\n"
                               "#.#..#......\n"
                               "###..#.###..\n"
                               "#.#..#.#.#..\n"
                               "#.#..#.###..\n"
                               "............\n"
                               "............\n"
                               "............\n"},
                      DrawCase{"UnkernedPairKeepsItsAdvance", 0, "oT",
                               "............\n"
                               "....###.....\n"
                               ".....#......\n"
                               "###..#......\n"
                               "#.#..#......\n"
                               "###..#......\n"
                               "............\n"
                               "............\n"
                               "............\n"},
                      DrawCase{"TwoByteCodePoint", 0, "A\u00B0",
                               "............\n"
                               ".#..##......\n"
                               "#.#.##......\n"
                               "###.........\n"
                               "#.#.........\n"
                               "#.#.........\n"
                               "............\n"
                               "............\n"
                               "............\n"},
                      DrawCase{"RunsAcrossRows", 2, "\u2588",
                               "............\n"
                               "..######....\n"
                               "..######....\n"
                               "..######....\n"
                               "..######....\n"
                               "..######....\n"
                               "..######....\n"
                               "..######....\n"
                               "............\n"},
                      DrawCase{"MissingCodePointIsABox", 0, "ZA", kBoxThenA},
                      DrawCase{"SequenceCutShortIsOneBox", 0, std::string("\xC3") + "A", kBoxThenA},
                      DrawCase{"OverlongFormIsTwoBoxes", 0, "\xC0\x80", kTwoBoxes},
                      DrawCase{"NulByteAndLineFeedAreCodePoints", 0, std::string("\0\n", 2),
                               kTwoBoxes},
                      DrawCase{"CutByTheFrame", -1, "A",
                               "............\n"
                               "#...........\n"
                               ".#..........\n"
                               "##..........\n"
                               ".#..........\n"
                               ".#..........\n"
                               "............\n"
                               "............\n"
                               "............\n"},
                      DrawCase{"SpaceAdvancesWithoutInk", 0, " . .",
                               "............\n"
                               "............\n"
                               "............\n"
                               "............\n"
                               "............\n"
                               "..#...#.....\n"
                               "............\n"
                               "............\n"
                               "............\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(DrawText, ReplacementGlyphStandsInWhereTheFontHasOne) {
  PanelTestFrame frame(12, 9);
  // 'Z' is missing and "\xFF" is no UTF-8: both draw U+FFFD, then 'o'.
  const int end = frame.renderer.draw_text(0, kBaseline, "Z\xFFo", tiny_fffd);
  // Three advances of 4. Had the two bad units been drawn as boxes, which advance by 5, the pen
  // would end at 14.
  EXPECT_EQ(end, 12);
  EXPECT_EQ(frame.picture(),
            "............\n"
            "............\n"
            "#.#.#.#.....\n"
            ".#...#..###.\n"
            "#.#.#.#.#.#.\n"
            "........###.\n"
            "............\n"
            "............\n"
            "............\n");
}

// Draws one glyph cut on its left and one cut on its right, with both fonts, because a run of
// pixels has to be shortened at the rectangle's edge and not dropped or drawn whole.
TEST(DrawText, ClippingRectangleCutsGlyphsAndRuns) {
  for (const BitmapFont* font : {&tiny, &tiny_runs}) {
    PanelTestFrame frame(12, 9);
    // Leaves columns 1 to 7 and rows 2 to 4. The 'A' on columns 0 to 2 loses its left leg, and the
    // block on columns 4 to 9 loses its last two columns; both lose rows above and below.
    frame.renderer.set_clip_rect(1, 2, 7, 3);
    frame.renderer.draw_text(0, kBaseline, "A\u2588", *font);
    // The font's name is added to the message because both rounds of the loop share this one
    // expectation.
    EXPECT_EQ(frame.picture(),
              "............\n"
              "............\n"
              "..#.####....\n"
              ".##.####....\n"
              "..#.####....\n"
              "............\n"
              "............\n"
              "............\n"
              "............\n")
        << (font == &tiny ? "plain" : "runs");
  }
}

TEST(DrawText, OpaqueClearsEachCellFirst) {
  // On a set frame: the cells (advance x line height from baseline -
  // ascent) of 'A' and '.' cleared, then their ink drawn.
  PanelTestFrame frame(12, 9, /*filled=*/true);
  // The 'A' at pen 1 has the cell of columns 1 to 4, and the '.' that of columns 5 and 6. With a
  // line height of 8 the cells reach from row 1 to row 8, one row below the lowest descender.
  const int end = frame.renderer.draw_text_opaque(1, kBaseline, "A.", tiny);
  // 1 + 4 + 2: the opaque call moves the pen by the same advances as draw_text.
  EXPECT_EQ(end, 7);
  // Row 0, column 0 and the columns from 7 on stay set, so nothing outside the cells is touched.
  EXPECT_EQ(frame.picture(),
            "############\n"
            "#.#....#####\n"
            "##.#...#####\n"
            "####...#####\n"
            "##.#...#####\n"
            "##.#.#.#####\n"
            "#......#####\n"
            "#......#####\n"
            "#......#####\n");
}

TEST(DrawText, OpaqueKeepsInkThatReachesIntoTheNextCell) {
  // The block is one column wider than its advance: that column lies in the
  // cell of the '.', which is cleared before any ink is drawn.
  PanelTestFrame frame(8, 9, /*filled=*/true);
  // The block inks columns 0 to 5 but advances by 5, so the cell of the '.' starts at column 5.
  // Clearing and drawing one glyph at a time would wipe column 5 of the block, leaving just the
  // dot on row 5. Here the cells of both are cleared first, and column 5 stays set on rows 1 to 7.
  frame.renderer.draw_text_opaque(0, kBaseline, "\u2588.", tiny);
  EXPECT_EQ(frame.picture(),
            "########\n"
            "######.#\n"
            "######.#\n"
            "######.#\n"
            "######.#\n"
            "######.#\n"
            "######.#\n"
            "######.#\n"
            ".......#\n");
}

// Covers the overloads that take a C string without a length. A null pointer counts as empty text:
// the pen comes back as it was given, at 3, and the width is 0.
TEST(DrawText, NullTextDrawsNothingAndKeepsThePen) {
  PanelTestFrame frame(4, 4);
  EXPECT_EQ(frame.renderer.draw_text(3, 2, nullptr, tiny), 3);
  EXPECT_EQ(frame.renderer.text_width(nullptr, tiny), 0);
  EXPECT_EQ(frame.set_pixel_count(), 0);
}

// The bounds are those of the ink and not of the advances, given in frame coordinates around the
// pen. The 1 x 1 frame shows that they are not cut to the frame either.
TEST(TextBounds, CoversTheInkOfEveryGlyph) {
  PanelTestFrame frame(1, 1);
  // The 'A' inks columns 10 to 12 and the 'g' columns 14 to 16, which gives a width of 7 although
  // the pen moves by 8. The rows go from 20 - 5 = 15 down to 21, the second descender row, which
  // gives a height of 7.
  const PanelRect ag = frame.renderer.text_bounds(10, 20, "Ag", tiny);
  EXPECT_EQ(ag.x, 10);
  EXPECT_EQ(ag.y, 15);
  EXPECT_EQ(ag.w, 7);
  EXPECT_EQ(ag.h, 7);
  // The left offset of 'j' puts its ink on columns -1 and 0, so the rectangle starts left of the
  // pen. Its rows run from -5 to 1.
  const PanelRect j = frame.renderer.text_bounds(0, 0, "j", tiny);
  EXPECT_EQ(j.x, -1);
  EXPECT_EQ(j.y, -5);
  EXPECT_EQ(j.w, 2);
  EXPECT_EQ(j.h, 7);
  // Text without ink gives an empty rectangle at the pen itself, although two spaces advance by 4.
  const PanelRect space = frame.renderer.text_bounds(4, 5, "  ", tiny);
  EXPECT_EQ(space.x, 4);
  EXPECT_EQ(space.y, 5);
  EXPECT_EQ(space.w, 0);
  EXPECT_EQ(space.h, 0);
}

// ---- Text in a box ---------------------------------------------------------

struct BoxCase {
  // Used as the test name, under the same rules as the name of a DrawCase.
  const char* name;
  // Lines are filled by advance, not by ink: three 'A' need 12 columns although their ink ends
  // after 11.
  int w;
  // A line is drawn if its full height of 8 rows fits, so 15 rows hold one line and 16 hold two.
  int h;
  TextAlign align;
  // Has an effect when text is left over: the last line then gives up glyphs to make room for
  // three full stops, since the tiny font has no ellipsis glyph.
  bool ellipsis;
  const char* text;
  std::size_t held;      // bytes the box holds
  // The frame can be larger than the box, so ink that leaves the box on the right or below shows
  // in the picture.
  const char* expected;  // 14 x 16 frame, the box at (0, 0)
};

// Runs each BoxCase with both fonts and checks the picture together with the returned count of
// bytes, which a caller uses to go on with the next page.
class TextBoxPixels : public ::testing::TestWithParam<BoxCase> {};

TEST_P(TextBoxPixels, LaysOutExactlyThesePixels) {
  const BoxCase& c = GetParam();
  for (const BitmapFont* font : {&tiny, &tiny_runs}) {
    PanelTestFrame frame(14, 16);
    // Fields not set here keep the style's defaults, so a change of those defaults can alter these
    // pictures.
    TextBoxStyle style;
    style.align = c.align;
    style.ellipsis = c.ellipsis;
    // The coordinates are the top left corner of the box and not a baseline: the 'A' of the first
    // line starts on row 0, so its baseline is row 5, and that of the second line row 13.
    EXPECT_EQ(frame.renderer.draw_text_box(0, 0, c.w, c.h, c.text, *font, style), c.held);
    EXPECT_EQ(frame.picture(), c.expected);
  }
}

// Widths behind the cases: 'A' and 'T' advance by 4, a space by 2. Centring "AT A" in 8 columns
// puts "AT" at 0, as the space at the break is not counted, and the 'A' at (8 - 4) / 2 = 2. Right
// alignment in 9 columns starts 'A' at 5 and "TA" at 1. In 12 columns one 'A' and three full stops
// take 4 + 6 = 10, while two would take 14, hence one byte held. A box of 7 rows is lower than a
// line: it draws nothing, not even an ellipsis, and returns 0.
INSTANTIATE_TEST_SUITE_P(
    Boxes, TextBoxPixels,
    ::testing::Values(
        BoxCase{"WrapsAtTheSpace", 7, 16, TextAlign::left, true, "A A", 3,
                ".#............\n"
                "#.#...........\n"
                "###...........\n"
                "#.#...........\n"
                "#.#...........\n"
                "..............\n"
                "..............\n"
                "..............\n"
                ".#............\n"
                "#.#...........\n"
                "###...........\n"
                "#.#...........\n"
                "#.#...........\n"
                "..............\n"
                "..............\n"
                "..............\n"},
        BoxCase{"CentresEachLine", 8, 16, TextAlign::centre, true, "AT A", 4,
                ".#..###.......\n"
                "#.#..#........\n"
                "###..#........\n"
                "#.#..#........\n"
                "#.#..#........\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "...#..........\n"
                "..#.#.........\n"
                "..###.........\n"
                "..#.#.........\n"
                "..#.#.........\n"
                "..............\n"
                "..............\n"
                "..............\n"},
        BoxCase{"RightAlignsEachLine", 9, 16, TextAlign::right, true, "A\nTA", 4,
                "......#.......\n"
                ".....#.#......\n"
                ".....###......\n"
                ".....#.#......\n"
                ".....#.#......\n"
                "..............\n"
                "..............\n"
                "..............\n"
                ".###..#.......\n"
                "..#..#.#......\n"
                "..#..###......\n"
                "..#..#.#......\n"
                "..#..#.#......\n"
                "..............\n"
                "..............\n"
                "..............\n"},
        BoxCase{"BreaksAWordLongerThanTheLine", 9, 16, TextAlign::left, true, "AAAA", 4,
                ".#...#........\n"
                "#.#.#.#.......\n"
                "###.###.......\n"
                "#.#.#.#.......\n"
                "#.#.#.#.......\n"
                "..............\n"
                "..............\n"
                "..............\n"
                ".#...#........\n"
                "#.#.#.#.......\n"
                "###.###.......\n"
                "#.#.#.#.......\n"
                "#.#.#.#.......\n"
                "..............\n"
                "..............\n"
                "..............\n"},
        // "AAA" fits, the fourth does not: the line gives up two glyphs for
        // the three full stops, and holds one byte.
        BoxCase{"EllipsisWhenTheTextDoesNotFit", 12, 8, TextAlign::left, true, "AAAA", 1,
                ".#............\n"
                "#.#...........\n"
                "###...........\n"
                "#.#...........\n"
                "#.#.#.#.#.....\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"},
        BoxCase{"WithoutEllipsisHoldsWhatFits", 12, 15, TextAlign::left, false, "AAAA", 3,
                ".#...#...#....\n"
                "#.#.#.#.#.#...\n"
                "###.###.###...\n"
                "#.#.#.#.#.#...\n"
                "#.#.#.#.#.#...\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"},
        // Two lines of one word each; the box holds the spaces after the
        // second, so the next page starts at the third word.
        BoxCase{"HoldsTwoLinesForTheNextPageToContinue", 5, 16, TextAlign::left, false, "A  T  A",
                6,
                ".#............\n"
                "#.#...........\n"
                "###...........\n"
                "#.#...........\n"
                "#.#...........\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "###...........\n"
                ".#............\n"
                ".#............\n"
                ".#............\n"
                ".#............\n"
                "..............\n"
                "..............\n"
                ".............."
                "\n"},
        BoxCase{"TooLowForOneLineHoldsNothing", 14, 7, TextAlign::left, true, "A", 0,
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"
                "..............\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Shows the paging contract: the returned count is added to the text pointer and the rest is drawn
// in a new box, with no glyph lost or drawn twice between the two.
TEST(TextBox, NextPageContinuesWhereTheBoxStopped) {
  const char* text = "A  T  A";
  PanelTestFrame first(14, 16);
  // The ellipsis is switched off, as full stops would take the place of glyphs on the last line
  // and lower the count. The box holds "A  " and "T  ", so held is 6.
  const std::size_t held = first.renderer.draw_text_box(
      0, 0, 5, 16, text, tiny, TextBoxStyle{TextAlign::left, false, false});
  PanelTestFrame second(14, 8);
  // The count is relative to the pointer passed in, so the last page returns 1 and not 7. The
  // counts of both pages add up to the 7 bytes of the text.
  EXPECT_EQ(second.renderer.draw_text_box(0, 0, 5, 8, text + held, tiny), 1u);
  EXPECT_EQ(second.picture(),
            ".#............\n"
            "#.#...........\n"
            "###...........\n"
            "#.#...........\n"
            "#.#...........\n"
            "..............\n"
            "..............\n"
            "..............\n");
}

// The opaque style clears the cells of the glyphs and not the whole box: the 'A' takes columns 0
// to 3, so columns 4 and 5 stay set although the box is 6 wide. Downwards the cell is the full
// line height of 8.
TEST(TextBox, OpaqueClearsTheCellsOfEachLine) {
  PanelTestFrame frame(6, 8, /*filled=*/true);
  TextBoxStyle style;
  style.opaque = true;
  frame.renderer.draw_text_box(0, 0, 6, 8, "A", tiny, style);
  EXPECT_EQ(frame.picture(),
            ".#..##\n"
            "#.#.##\n"
            "###.##\n"
            "#.#.##\n"
            "#.#.##\n"
            "....##\n"
            "....##\n"
            "....##\n");
}

}  // namespace
