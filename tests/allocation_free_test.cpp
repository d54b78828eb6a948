// The renderer on a device without a heap: every public call is made with
// the global operator new replaced by a counting one, and must allocate
// nothing. The forms that take plain arrays must also draw exactly what
// their standard forms draw.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "renderer/low_level_render.h"
#include "testing/panel_test_frame.h"
#include "tiny.h"
#include "tiny_runs.h"

namespace {

// Allocations made through any form of operator new since the start of the
// program. Only ever read as a difference around one call.
std::size_t allocations = 0;

void* counted_allocation(std::size_t size) {
  ++allocations;
  void* p = std::malloc(size == 0 ? 1 : size);
  return p;
}

}  // namespace

void* operator new(std::size_t size) {
  void* p = counted_allocation(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size) {
  void* p = counted_allocation(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return counted_allocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return counted_allocation(size);
}
// The replaced operator new takes its memory from malloc, so free is the
// matching release; GCC cannot see that through the replacement.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

const unsigned char kBitmap[] = {0xB3, 0x80, 0x5A, 0xFF};

// Counts the allocations that `call` makes.
std::size_t allocations_in(const std::function<void()>& call) {
  const std::size_t before = allocations;
  call();
  return allocations - before;
}

// The counter sees allocations at all: without this, a replacement that is
// not in force would let every check below pass.
TEST(AllocationCounter, SeesAStringAndAPointListBeingBuilt) {
  EXPECT_GE(allocations_in([] {
              const std::string text("a string longer than sixteen chars");
              EXPECT_EQ(text.size(), 34u);
            }),
            1u);
  EXPECT_GE(allocations_in([] {
              const LowLevelRenderer::PointList points{{0, 0}, {4, 0}, {0, 4}};
              EXPECT_EQ(points.size(), 3u);
            }),
            1u);
}

struct PublicCall {
  const char* name;
  std::function<void(LowLevelRenderer&)> call;
};

// Objects the standard forms read, built before counting starts: the call
// itself must not allocate, whatever building them cost.
const std::string kLongText("a string longer than sixteen chars");
const LowLevelRenderer::PointList kPentagon{{20, 2}, {38, 14}, {31, 34}, {9, 34}, {2, 14}};
const LowLevelRenderer::Point kPentagonArray[] = {{20, 2}, {38, 14}, {31, 34}, {9, 34}, {2, 14}};

// Every public operation of the renderer and of Font, the forms from plain
// arrays written as a user would write them: a literal, a braced list.
const PublicCall kPublicCalls[] = {
    {"ConstructAndCopy",
     [](LowLevelRenderer& r) {
       static unsigned char bytes[8];
       LowLevelRenderer own(bytes, 8, 8);
       LowLevelRenderer copy(r);
       own = copy;
     }},
    {"ConstructOverABand",
     [](LowLevelRenderer&) {
       static unsigned char bytes[16];
       LowLevelRenderer band(bytes, 16, 64, 8, 8);
       band.draw_filled_circle(8, 12, 20, true);
     }},
    {"SetRotation",
     [](LowLevelRenderer& r) {
       r.set_rotation(3);
       EXPECT_EQ(r.get_rotation(), 3);
       EXPECT_EQ(r.logical_width() + r.logical_height(), 101);
       r.draw_bitmap(kBitmap, 3, 3, 5, 6, false);
       r.set_rotation(0);
     }},
    {"SetClipRect", [](LowLevelRenderer& r) { r.set_clip_rect(3, 4, 30, 20); }},
    {"ResetClipRect", [](LowLevelRenderer& r) { r.reset_clip_rect(); }},
    {"IsClippingEnabled", [](LowLevelRenderer& r) { EXPECT_FALSE(r.is_clipping_enabled()); }},
    {"IsPointInClipRect", [](LowLevelRenderer& r) { EXPECT_TRUE(r.is_point_in_clip_rect(1, 1)); }},
    {"ClearBuffer", [](LowLevelRenderer& r) { r.clear_buffer(); }},
    {"InvertBuffer", [](LowLevelRenderer& r) { r.invert_buffer(); }},
    {"SetPixel", [](LowLevelRenderer& r) { r.set_pixel(5, 5, true); }},
    {"DrawLine", [](LowLevelRenderer& r) { r.draw_line(-5, 2, 60, 30, true); }},
    {"DrawRectangle", [](LowLevelRenderer& r) { r.draw_rectangle(2, 2, 30, 20, true); }},
    {"DrawFilledRectangle",
     [](LowLevelRenderer& r) { r.draw_filled_rectangle(2, 2, 30, 20, true); }},
    {"DrawRoundedRectangle",
     [](LowLevelRenderer& r) { r.draw_rounded_rectangle(2, 2, 30, 20, 6, true); }},
    {"DrawCornerArc", [](LowLevelRenderer& r) { r.draw_corner_arc(20, 20, 9, 2, true); }},
    {"DrawTriangle", [](LowLevelRenderer& r) { r.draw_triangle(1, 1, 40, 9, 12, 35, true); }},
    {"DrawFilledTriangle",
     [](LowLevelRenderer& r) { r.draw_filled_triangle(1, 1, 40, 9, 12, 35, true); }},
    {"FillBottomFlatTriangle",
     [](LowLevelRenderer& r) { r.fill_bottom_flat_triangle(20, 1, 3, 30, 40, 30, true); }},
    {"FillTopFlatTriangle",
     [](LowLevelRenderer& r) { r.fill_top_flat_triangle(3, 1, 40, 1, 20, 30, true); }},
    {"DrawPolygonPointList", [](LowLevelRenderer& r) { r.draw_polygon(kPentagon, true); }},
    {"DrawFilledPolygonPointList",
     [](LowLevelRenderer& r) { r.draw_filled_polygon(kPentagon, true); }},
    {"DrawPolygonArray", [](LowLevelRenderer& r) { r.draw_polygon(kPentagonArray, 5, true); }},
    {"DrawFilledPolygonArray",
     [](LowLevelRenderer& r) { r.draw_filled_polygon(kPentagonArray, 5, true); }},
    {"DrawPolygonBracedList",
     [](LowLevelRenderer& r) {
       r.draw_polygon({{20, 2}, {38, 14}, {31, 34}, {9, 34}, {2, 14}}, true);
     }},
    {"DrawFilledPolygonBracedList",
     [](LowLevelRenderer& r) {
       r.draw_filled_polygon({{20, 2}, {38, 14}, {31, 34}, {9, 34}, {2, 14}}, true);
     }},
    {"DrawCircle", [](LowLevelRenderer& r) { r.draw_circle(20, 20, 15, true); }},
    {"DrawFilledCircle", [](LowLevelRenderer& r) { r.draw_filled_circle(20, 20, 15, true); }},
    {"DrawEllipse", [](LowLevelRenderer& r) { r.draw_ellipse(20, 20, 18, 9, true); }},
    {"DrawFilledEllipse", [](LowLevelRenderer& r) { r.draw_filled_ellipse(20, 20, 18, 9, true); }},
    {"DrawArc", [](LowLevelRenderer& r) { r.draw_arc(20, 20, 15, 300, 80, true); }},
    {"SetFont", [](LowLevelRenderer& r) { r.set_font(&font_zxpix_obj); }},
    {"SetTextColor", [](LowLevelRenderer& r) { r.set_text_color(false); }},
    {"DrawBitmap", [](LowLevelRenderer& r) { r.draw_bitmap(kBitmap, 3, 3, 5, 6, true); }},
    {"DrawCharVcol", [](LowLevelRenderer& r) { r.draw_char_vcol(1, 1, 'Q'); }},
    {"DrawCharScaled", [](LowLevelRenderer& r) { r.draw_char_scaled(1, 1, 'Q', 3); }},
    {"DrawStringStdString", [](LowLevelRenderer& r) { r.draw_string(0, 0, kLongText, 1); }},
    {"DrawStringLiteral",
     [](LowLevelRenderer& r) { r.draw_string(0, 0, "a string longer than sixteen chars", 1); }},
    {"DrawStringPointerAndLength",
     [](LowLevelRenderer& r) { r.draw_string(0, 0, "a string\0 with a NUL inside", 27, 1); }},
    {"DrawStringScaled",
     [](LowLevelRenderer& r) { r.draw_string_scaled(0, 0, "a string longer than sixteen", 2, 1); }},
    {"StringWidth",
     [](LowLevelRenderer& r) {
       EXPECT_GT(r.string_width("a string longer than sixteen chars", 2, 1), 0);
     }},
    {"GetPixel",
     [](LowLevelRenderer& r) {
       r.set_pixel(3, 4, true);
       EXPECT_TRUE(r.get_pixel(3, 4));
     }},
    {"FontAccessors",
     [](LowLevelRenderer&) {
       const Font made_up(font_zxpix_obj.get_char_data(0), 3, 6, 8);
       EXPECT_NE(made_up.get_char_data(2), nullptr);
       EXPECT_EQ(made_up.get_char_data(3), nullptr);
       EXPECT_EQ(made_up.get_bytes_per_char() + made_up.get_char_height(), 14);
     }},
};

class NoAllocation : public ::testing::TestWithParam<PublicCall> {};

TEST_P(NoAllocation, CallAllocatesNothing) {
  PanelTestFrame frame(61, 40);
  frame.renderer.set_font(&font_BMplain_obj);
  const PublicCall& c = GetParam();
  EXPECT_EQ(allocations_in([&] { c.call(frame.renderer); }), 0u);
  EXPECT_TRUE(frame.guards_intact());
}

INSTANTIATE_TEST_SUITE_P(EveryPublicCall, NoAllocation, ::testing::ValuesIn(kPublicCalls),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Text in bitmap fonts of any size, plain and stored as runs: drawing,
// measuring and boxes read the caller's bytes in place.
const PublicCall kTextCalls[] = {
    {"DrawText", [](LowLevelRenderer& r) { EXPECT_GT(r.draw_text(0, 9, "To g\u00B0", tiny), 0); }},
    {"DrawTextPointerAndLength",
     [](LowLevelRenderer& r) { r.draw_text(0, 9, "A\0\xFF\xE2\x82", 5, tiny_runs); }},
    {"DrawTextOpaque", [](LowLevelRenderer& r) { r.draw_text_opaque(2, 9, "\u2588A", tiny_runs); }},
    {"DrawTextOpaquePointerAndLength",
     [](LowLevelRenderer& r) { r.draw_text_opaque(2, 9, "AT", 2, tiny); }},
    {"TextWidth", [](LowLevelRenderer& r) { EXPECT_EQ(r.text_width("ATo", tiny), 11); }},
    {"TextWidthPointerAndLength",
     [](LowLevelRenderer& r) { EXPECT_EQ(r.text_width("ATo", 2, tiny), 8); }},
    {"TextBounds", [](LowLevelRenderer& r) { EXPECT_EQ(r.text_bounds(0, 9, "Ag", tiny).w, 7); }},
    {"TextBoundsPointerAndLength",
     [](LowLevelRenderer& r) { EXPECT_EQ(r.text_bounds(0, 9, "Ag", 1, tiny).w, 3); }},
    {"DrawTextBox",
     [](LowLevelRenderer& r) {
       EXPECT_GT(r.draw_text_box(0, 0, 20, 16, "a line of text that wraps and is cut", tiny), 0u);
     }},
    {"DrawTextBoxPointerAndLength",
     [](LowLevelRenderer& r) {
       TextBoxStyle style;
       style.align = TextAlign::centre;
       style.opaque = true;
       EXPECT_EQ(r.draw_text_box(0, 0, 40, 40, "AT To\nA", 8, tiny_runs, style), 8u);
     }},
    {"BitmapFontAccessors",
     [](LowLevelRenderer&) {
       EXPECT_EQ(tiny.find_glyph(0x41), 2);
       EXPECT_EQ(tiny.find_glyph(0x42), -1);
       EXPECT_EQ(tiny.get_kerning(tiny.find_glyph(0x54), tiny.find_glyph(0x6F)), -1);
       EXPECT_NE(tiny_runs.get_glyph_bitmap(tiny_runs.find_glyph(0x2588)), nullptr);
     }},
};

INSTANTIATE_TEST_SUITE_P(TextCalls, NoAllocation, ::testing::ValuesIn(kTextCalls),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The pointer-and-length and C-string forms against draw_string with a
// std::string of the same bytes.
struct TextCase {
  const char* name;
  std::string text;  // may hold NUL bytes
  int x;
  int spacing;
};

class SameTextPixels : public ::testing::TestWithParam<TextCase> {};

TEST_P(SameTextPixels, AsTheStdStringForm) {
  const TextCase& c = GetParam();
  for (const Font* font : {&font_pzim3x5_obj, &font_HUNTER_obj}) {
    PanelTestFrame standard(64, 10);
    PanelTestFrame pointer(64, 10);
    standard.renderer.set_font(font);
    pointer.renderer.set_font(font);
    standard.renderer.draw_string(c.x, 1, c.text, c.spacing);
    pointer.renderer.draw_string(c.x, 1, c.text.data(), c.text.size(), c.spacing);
    EXPECT_EQ(pointer.picture(), standard.picture());

    // The C-string form ends at the first NUL, as a std::string made from
    // the same pointer does.
    PanelTestFrame c_string(64, 10);
    PanelTestFrame standard_to_nul(64, 10);
    c_string.renderer.set_font(font);
    standard_to_nul.renderer.set_font(font);
    c_string.renderer.draw_string(c.x, 1, c.text.c_str(), c.spacing);
    standard_to_nul.renderer.draw_string(c.x, 1, std::string(c.text.c_str()), c.spacing);
    EXPECT_EQ(c_string.picture(), standard_to_nul.picture());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Strings, SameTextPixels,
    ::testing::Values(TextCase{"Empty", "", 0, 1}, TextCase{"Short", "Ab7", 2, 1},
                      TextCase{"LongerThanTheFrame", "The quick fox jumps over it all", -3, 0},
                      TextCase{"NulInside", std::string("T\0T!", 4), 0, 1},
                      TextCase{"ControlAndHighBytes", "\x01T\n\xC9\x7FT", 1, 2},
                      TextCase{"NegativeSpacing", "WWWW", 0, -4}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A null pointer, which no std::string can be made from, draws nothing.
TEST(SameTextPixels, NullCStringDrawsNothing) {
  PanelTestFrame frame(8, 7);
  frame.renderer.set_font(&font_pzim3x5_obj);
  const char* text = nullptr;
  frame.renderer.draw_string(0, 0, text, 1);
  EXPECT_EQ(frame.set_pixel_count(), 0);
  EXPECT_TRUE(frame.guards_intact());
}

// Drawn by hand: a literal now reaches the C-string form, and draws what
// the std::string form always drew for it.
TEST(SameTextPixels, LiteralDrawsTwoTees) {
  PanelTestFrame frame(8, 7);
  frame.renderer.set_font(&font_pzim3x5_obj);
  frame.renderer.draw_string(0, 0, "TT", 1);
  EXPECT_EQ(frame.picture(),
            "........\n"
            "###.###.\n"
            ".#...#..\n"
            ".#...#..\n"
            ".#...#..\n"
            ".#...#..\n"
            "........\n");
}

// The array and braced-list forms against the PointList forms.
struct PolygonCase {
  const char* name;
  std::vector<LowLevelRenderer::Point> points;
};

class SamePolygonPixels : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(SamePolygonPixels, AsThePointListForms) {
  const PolygonCase& c = GetParam();
  for (bool color : {true, false}) {
    PanelTestFrame standard(24, 20, !color);
    PanelTestFrame array(24, 20, !color);
    standard.renderer.draw_polygon(c.points, color);
    array.renderer.draw_polygon(c.points.data(), c.points.size(), color);
    EXPECT_EQ(array.picture(), standard.picture()) << "outline";

    PanelTestFrame standard_filled(24, 20, !color);
    PanelTestFrame array_filled(24, 20, !color);
    standard_filled.renderer.draw_filled_polygon(c.points, color);
    array_filled.renderer.draw_filled_polygon(c.points.data(), c.points.size(), color);
    EXPECT_EQ(array_filled.picture(), standard_filled.picture()) << "filled";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Polygons, SamePolygonPixels,
    ::testing::Values(PolygonCase{"None", {}}, PolygonCase{"OnePoint", {{3, 3}}},
                      PolygonCase{"TwoPoints", {{3, 3}, {9, 5}}},
                      PolygonCase{"Triangle", {{0, 0}, {6, 3}, {2, 6}}},
                      PolygonCase{"Square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}},
                      PolygonCase{"ConcaveFromTheNotch", {{2, 3}, {0, 0}, {6, 3}, {0, 6}}},
                      PolygonCase{"StarPastTheEdges",
                                  {{12, -4},
                                   {15, 6},
                                   {27, 7},
                                   {17, 12},
                                   {20, 24},
                                   {12, 16},
                                   {3, 23},
                                   {7, 12},
                                   {-3, 7},
                                   {9, 6}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Drawn by hand: a braced square reaches the braced-list form and fills
// rows 1 to 4 and only (0, 0) of row 0, like the PointList form.
TEST(SamePolygonPixels, BracedSquare) {
  PanelTestFrame frame(6, 6);
  frame.renderer.draw_filled_polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
  EXPECT_EQ(frame.picture(),
            "#.....\n"
            "#####.\n"
            "#####.\n"
            "#####.\n"
            "#####.\n"
            "......\n");
}

}  // namespace
