// Drawing into a packed one-bit frame buffer, and the bitmap fonts for text.
//
// Pixel conventions, shared by every operation:
// - (0, 0) is the top left pixel; x grows to the right, y grows downwards.
// - The buffer holds width x height pixels row by row with no padding between
//   rows: pixel (x, y) is bit i = y * width + x of the stream, stored in byte
//   i / 8 at bit 7 - i % 8 (the leftmost pixel of a byte is its most
//   significant bit). A row starts mid-byte whenever width is not a multiple
//   of 8. The buffer is (width * height + 7) / 8 bytes long; the low bits of the
//   last byte beyond the last pixel are spare.
// - A bit of 1 is a set pixel (shown white by the emulator), 0 a clear one.
//   `color` true sets pixels, false clears them.
// - A rectangle (x, y, w, h) covers columns x to x + w - 1 and rows y to
//   y + h - 1. Both end points of a line are drawn.
// - The clipping rectangle includes its left and top edges and excludes its
//   right and bottom edges (x + w, y + h).
// - Every shape is defined whole, and it sets exactly the pixels that
//   offering each of its pixels to set_pixel would set: those outside the
//   frame or the clipping rectangle are dropped.
//   Nothing is validated and nothing is reported; sizes of zero or below run
//   through the same formulas as positive ones.
// - Any int is a valid coordinate, size, radius, scale or spacing. Each
//   shape is worked out in exact integer arithmetic (64 bits, 128 for the
//   ellipse's products), so where its values pass the int range it is still
//   the shape its steps define, the part on the frame included; only the
//   filled triangle carries its edges in single precision, as it always
//   does. A frame of zero or negative width or height has no pixels.
// - A renderer may hold only a band of the frame's rows (drawing a screen a
//   band at a time, in less memory), and may draw on the frame turned by
//   quarter turns (a panel mounted on its side or upside down). Both change
//   where the pixels land in the buffer, never which pixels a call sets:
//   see the band constructor and set_rotation.
//
// Cost follows what reaches the frame (a band's rows of it) and the clipping
// rectangle, not the size of the shape: a line, outline, arc or filled
// shape is entered at its first pixel there, by the closed form of its
// walk, and left after its last, so a shape of any size costs about as much as the part of it that
// is visible, plus at most a few thousand steps of arithmetic to find it.
// Two kinds of work still follow the whole shape: a filled triangle carries
// its edges row by row from its apex to the visible rows (a few additions a
// row, until the edges stop moving), and text looks at every byte of a
// string up to its last visible cell.
//
// The renderer never allocates, throws or uses anything but the standard
// library, so it builds for a microcontroller as it is. Bit indices into the
// frame are size_t: where that has 32 bits, a frame has at most 2^32 pixels.
#ifndef RENDERER_LOW_LEVEL_RENDER_H
#define RENDERER_LOW_LEVEL_RENDER_H

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "fonts/builtin_font_list.h"
#include "renderer/bitmap_font.h"
#include "renderer/partial_refresh.h"

// A read-only view of a bitmap font: `num_chars` glyphs of `bytes_per_char`
// columns each, stored one after another. Glyph g is character code 32 + g.
// Within a glyph, byte c is column c from the left, and bit j of that byte
// (value 1 << j) is row j from the top, so only rows 0 to 7 can be inked.
// The font borrows its array and never copies it.
class Font {
 public:
  constexpr Font(const unsigned char* glyphs, int glyph_count, int glyph_width, int glyph_height)
      : data(glyphs),
        num_chars(glyph_count),
        bytes_per_char(glyph_width),
        char_height(glyph_height) {}

  // First column byte of glyph `index`, or null when index is outside
  // 0 to num_chars - 1 (or the width is negative, so there are no bytes).
  // A character code c is glyph c - 32.
  const unsigned char* get_char_data(int index) const {
    if (index < 0 || index >= num_chars || bytes_per_char < 0) return nullptr;
    return data + static_cast<std::size_t>(index) * static_cast<std::size_t>(bytes_per_char);
  }

  // Width of every glyph in columns, which is also its size in bytes.
  int get_bytes_per_char() const { return bytes_per_char; }

  // Height of every glyph in rows; rows from 8 on are never inked.
  int get_char_height() const { return char_height; }

 private:
  const unsigned char* data;
  int num_chars;
  int bytes_per_char;
  int char_height;
};

// The built-in fonts: font_<name>_obj for each name of
// fonts/builtin_font_list.h (docs/fonts.png shows them all), 96 glyphs each
// (codes 32 to 127), eight rows high. Space and code 127 are blank in all
// of them.
#define PANEL_DECLARE_FONT(name, width) extern const Font font_##name##_obj;
PANEL_BUILTIN_FONTS(PANEL_DECLARE_FONT)
#undef PANEL_DECLARE_FONT

// Draws into a frame buffer that the caller owns. A plain value: copying it
// gives a second renderer over the same buffer, and it frees nothing.
class LowLevelRenderer {
 public:
  // An ordered list of (x, y) vertices, read in place by the polygon calls.
  using PointList = std::vector<std::pair<int, int>>;

  // Borrows `buffer`, which must hold (width * height + 7) / 8 bytes; its
  // contents are left as they are. Clipping starts off, no font is set, the
  // text color is true and the rotation is 0.
  LowLevelRenderer(unsigned char* buffer, int width, int height);
  // A renderer over one band of a width x height frame: `band` holds rows
  // first_row to first_row + row_count - 1 of it, packed as a frame of
  // width x row_count pixels ((width * row_count + 7) / 8 bytes). Every
  // call takes the whole frame's coordinates, clipping and fonts, and sets
  // in the band's rows exactly the bits that it sets there on the whole
  // frame; nothing outside the band is written, and each shape is cut to
  // the band before it is walked, so drawing a screen band by band costs
  // little more than drawing it once. Rows of the band beyond the frame's
  // top or bottom edge are never drawn on. clear_buffer and invert_buffer
  // cover the band's bytes; get_pixel answers false outside the band.
  //
  //   unsigned char band[400 * 40 / 8];
  //   for (int top = 0; top < 300; top += 40) {
  //     const int rows = 300 - top < 40 ? 300 - top : 40;
  //     LowLevelRenderer panel(band, 400, 300, top, rows);
  //     panel.clear_buffer();
  //     draw_screen(panel);
  //     send_rows_to_panel(top, rows, band);
  //   }
  //
  // A scene drawn this way must draw the same calls for every band and not
  // read pixels back: get_pixel sees only the band.
  LowLevelRenderer(unsigned char* band, int width, int height, int first_row, int row_count);

  // ---- Rotation --------------------------------------------------------

  // Draws on the panel as it is mounted, while the buffer stays in the
  // controller's native order: coordinates, the clipping rectangle and
  // get_pixel are taken on the logical frame, logical_width() x
  // logical_height(), and every call sets exactly the pixels that drawing
  // on an upright logical frame and then turning that frame quarter_turns
  // times clockwise would set in the native width x height frame. At 1 the
  // logical top left pixel is the native top right one, (width - 1, 0); at
  // 2 the native bottom right; at 3 the native bottom left. 1 and 3
  // exchange the frame's width and height. Any int is taken modulo 4, so
  // -1 is 3 and 4 is 0. Bands are always rows of the native buffer. An
  // enabled clipping rectangle is kept as it is, in logical coordinates; a
  // disabled one becomes the logical frame.
  void set_rotation(int quarter_turns);
  // The rotation in force, 0 to 3.
  int get_rotation() const;
  // The size of the frame that coordinates address: width x height at a
  // rotation of 0 or 2, height x width at 1 or 3.
  int logical_width() const;
  int logical_height() const;

  // ---- Frame buffer, pixels and clipping -------------------------------

  // Confines later drawing to columns x to x + w - 1 and rows y to y + h - 1.
  // The rectangle is stored as given: not normalised, not intersected with
  // the frame. With w or h of zero or below no pixel can be drawn.
  void set_clip_rect(int x, int y, int w, int h);
  // Turns clipping off; the stored rectangle becomes the whole frame.
  void reset_clip_rect();
  bool is_clipping_enabled() const;
  // True when clipping is off, else whether (x, y) lies in the clipping
  // rectangle. The frame's own bounds are not looked at.
  bool is_point_in_clip_rect(int x, int y);

  // Every byte of the buffer (of the band, for a band) becomes 0, whatever
  // the clipping rectangle.
  void clear_buffer();
  // Every byte of the buffer (of the band) is complemented, spare bits of
  // the last byte included, whatever the clipping rectangle.
  void invert_buffer();
  // Sets (color true) or clears one pixel; a pixel outside the frame or,
  // while clipping is on, outside the clipping rectangle is skipped.
  void set_pixel(int x, int y, bool color);

  // ---- Lines and rectangles --------------------------------------------

  // One-pixel line from (x0, y0) to (x1, y1), both ends included; it plots
  // max(|dx|, |dy|) + 1 pixels. At an exact tie of the error term the x step
  // and the y step are both taken, so A to B and B to A can differ in single
  // pixels. Horizontal and vertical lines cover every pixel between the ends.
  void draw_line(int x0, int y0, int x1, int y1, bool color);
  // Outline of the w x h rectangle at (x, y): its four edge lines. A width
  // of 0 puts the right edge at column x - 1, a negative one further left;
  // heights alike.
  void draw_rectangle(int x, int y, int w, int h, bool color);
  // Every pixel of the rectangle, row by row; nothing when h <= 0. Rows run
  // from x to x + w - 1 whatever the sign of w.
  void draw_filled_rectangle(int x, int y, int w, int h, bool color);
  // Outline with its corners replaced by quarter circles of radius r; r is
  // clamped to 0 .. min(w, h) / 2, so it is 0 whenever w or h is 1 or less.
  // With r = 0 only edges along a positive size are drawn: the top and
  // bottom rows when w > 0, the two side columns when h > 0. It therefore
  // sets the same pixels as draw_rectangle exactly when w >= 1 and h >= 1,
  // or one of them is 0 and the other at least 1; with both w and h of 0
  // or below it draws nothing.
  void draw_rounded_rectangle(int x, int y, int w, int h, int r, bool color);
  // One quarter of the circle of radius r about (cx, cy): quadrant 0 lower
  // right, 1 upper right, 2 upper left, 3 lower left, any other value
  // nothing. r = 0 sets the centre; a negative r sets nothing.
  void draw_corner_arc(int cx, int cy, int r, int quadrant, bool color);

  // ---- Triangles and polygons ------------------------------------------

  // The three lines (x0, y0) to (x1, y1) to (x2, y2) and back to (x0, y0).
  void draw_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool color);
  // Fills the triangle with horizontal spans whose ends follow its edges in
  // single precision, truncated toward zero. A top row shared by two
  // vertices is left clear; three vertices on one row set only the first.
  void draw_filled_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool color);
  // Fills rows y0 to y1 of a triangle whose vertices 1 and 2 share its
  // bottom row (y1 == y2, y0 <= y1), from its apex (x0, y0) downwards.
  void fill_bottom_flat_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool color);
  // Fills rows y2 up to y0 + 1 of a triangle whose vertices 0 and 1 share
  // its top row (y0 == y1 < y2), from its apex (x2, y2) upwards; row y0
  // itself stays clear.
  void fill_top_flat_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool color);
  // Closed outline through the points; fewer than 3 points draw nothing.
  void draw_polygon(const PointList& points, bool color);
  // A fan of filled triangles (point 0, point i, point i + 1); fewer than 3
  // points draw nothing. Covers a polygon exactly when every point of it
  // sees point 0 (any convex polygon); otherwise the fan spills outside.
  void draw_filled_polygon(const PointList& points, bool color);

  // ---- Strings and polygons from plain arrays --------------------------

  // No call of the renderer allocates or throws. The std::string and
  // PointList forms read objects that the caller built, and building those
  // is what allocates: a string literal longer than the standard library's
  // short-string buffer turned into a std::string, a PointList with any
  // points. The forms below read the caller's bytes and points in place and
  // draw exactly the pixels of the standard form with the same contents, so
  // firmware without a heap can draw text and polygons. A string literal or
  // a braced list of points chooses them by itself:
  // draw_string(0, 0, "a long line of text", 1) and
  // draw_filled_polygon({{0, 0}, {4, 0}, {0, 4}}, true) allocate nothing.
  using Point = std::pair<int, int>;

  // draw_string of the `length` bytes at `text`, NUL bytes included.
  void draw_string(int x, int y, const char* text, std::size_t length, int spacing);
  // draw_string of the bytes of the NUL-terminated `text` before its NUL; a
  // null `text` draws nothing.
  void draw_string(int x, int y, const char* text, int spacing);
  // draw_polygon and draw_filled_polygon of the `count` points at `points`.
  void draw_polygon(const Point* points, std::size_t count, bool color);
  void draw_filled_polygon(const Point* points, std::size_t count, bool color);
  // The same for a braced list of points, which lives on the caller's stack.
  void draw_polygon(std::initializer_list<Point> points, bool color);
  void draw_filled_polygon(std::initializer_list<Point> points, bool color);

  // ---- Circles, ellipses and arcs --------------------------------------

  // Outline of the circle of radius r about (cx, cy): an octant walk
  // mirrored eight ways. r = 0 sets the centre; a negative r nothing.
  void draw_circle(int cx, int cy, int r, bool color);
  // Every pixel whose offset (ox, oy) from the centre has
  // ox * ox + oy * oy <= r * r; a negative r sets nothing.
  void draw_filled_circle(int cx, int cy, int r, bool color);
  // Outline of the axis-aligned ellipse with half-axes rx and ry, walked as
  // a flat region (top and bottom) and a steep one (left and right). One
  // zero radius sets the centre and the two ends of the other axis; both
  // zero set the centre alone. A negative rx draws only the flat region of
  // the ellipse with |rx|, a negative ry only its steep region; both
  // negative draw nothing.
  void draw_ellipse(int cx, int cy, int rx, int ry, bool color);
  // The ellipse filled, one horizontal span per row: the centre row reaches
  // cx - rx to cx + rx, each other row the widest half-width inside the
  // ellipse. With equal radii it equals draw_filled_circle.
  void draw_filled_ellipse(int cx, int cy, int rx, int ry, bool color);
  // The pixels of draw_circle(cx, cy, r) whose angle lies from start_angle
  // clockwise on the display to end_angle, both ends included. Angles are
  // whole degrees from the +x axis towards +y (0 right, 90 below); they are
  // taken modulo 360, and an arc whose start exceeds its end runs through 0.
  void draw_arc(int cx, int cy, int r, int start_angle, int end_angle, bool color);

  // ---- Bitmaps and text ------------------------------------------------

  // The font for later text; borrowed, it must outlive its use. Null is
  // allowed: text then draws nothing.
  void set_font(const Font* new_font);
  // The color of later text and bitmaps.
  void set_text_color(bool color);
  // Draws the w x h one-bit bitmap (packed like the frame buffer, rows not
  // padded) with its top left pixel at (x, y). Only inked bits are plotted,
  // in the text color; with `invert` the clear bits are plotted instead. The
  // other pixels are left as they are. w <= 0 or h <= 0 reads nothing.
  void draw_bitmap(const unsigned char* bitmap, int x, int y, int w, int h, bool invert);
  // The glyph of `ch` with its cell's top left pixel at (x, y), inked pixels
  // only. Codes outside 32 to 127, a code past the font's last glyph and a
  // missing font draw nothing.
  void draw_char_vcol(int x, int y, char ch);
  // Every byte of `text` in a cell of its own, NUL bytes included, each
  // bytes_per_char + spacing to the right of the one before. Bytes without a
  // glyph leave their cell empty; nothing wraps.
  void draw_string(int x, int y, const std::string& text, int spacing);
  // The glyph of `ch` with every inked pixel as a scale x scale block; a
  // scale below 1 counts as 1.
  void draw_char_scaled(int x, int y, char ch, int scale);
  // The NUL-terminated `text` magnified, each cell
  // (bytes_per_char + spacing) * scale to the right of the one before; a
  // null `text` draws nothing.
  void draw_string_scaled(int x, int y, const char* text, int scale, int spacing);

  // ---- Measuring and reading back --------------------------------------

  // Width in pixels of the cells that draw_string_scaled(x, y, text, scale,
  // spacing) lays out in the current font: from the left edge of the first
  // cell to the right edge of the last, (n * bytes_per_char + (n - 1) *
  // spacing) * scale for n bytes, a scale below 1 counting as 1. It measures
  // cells, not ink, so text centred by it sits where the same string in
  // another font would. An empty text, a missing font, or a negative spacing
  // that makes the cells end left of where they start give 0; a width past
  // the int range gives INT_MAX.
  int string_width(const char* text, int scale, int spacing) const;
  // Whether pixel (x, y) of the buffer is set; false outside the frame and
  // outside a band's rows. The clipping rectangle is not looked at.
  bool get_pixel(int x, int y) const;

  // ---- Text at any size, in UTF-8 -------------------------------------

  // Text in a BitmapFont (bitmap_font.h), decoded as strict UTF-8 with the
  // pen starting at x on the baseline row `baseline_y`: a glyph's rows above
  // the baseline are baseline_y - 1 and up, its descenders baseline_y and
  // down. The pen moves by each glyph's advance plus the kerning of each
  // pair. Only inked pixels are plotted, in the text color; the frame and
  // the clipping rectangle cut them as they cut every shape.
  //
  // A code point the font lacks and each ill-formed UTF-8 sequence (see
  // renderer/utf8.h) draw one replacement glyph: the font's U+FFFD when it
  // has one, else the outline of a box over the rows baseline_y - ascent to
  // baseline_y + descent - 1, half as wide as tall (at least 3 columns),
  // with a blank column on either side. Nothing is skipped and nothing wraps: a line feed is a
  // code point like any other. A null text draws nothing.
  //
  // Returns the pen's x after the text.
  int draw_text(int x, int baseline_y, const char* utf8, const BitmapFont& font);
  // The same for the `length` bytes at `utf8`, NUL bytes included.
  int draw_text(int x, int baseline_y, const char* utf8, std::size_t length,
                const BitmapFont& font);
  // draw_text after clearing each glyph's cell, its advance wide and the
  // font's line height tall from baseline_y - ascent down, in the other
  // color: text that overwrites older text on a panel refreshed in parts.
  // All cells are cleared before any glyph is drawn, so ink that reaches
  // into a neighbour's cell stays.
  int draw_text_opaque(int x, int baseline_y, const char* utf8, const BitmapFont& font);
  int draw_text_opaque(int x, int baseline_y, const char* utf8, std::size_t length,
                       const BitmapFont& font);
  // Exactly how far draw_text moves the pen over this text (negative when
  // kerning takes it back).
  int text_width(const char* utf8, const BitmapFont& font) const;
  int text_width(const char* utf8, std::size_t length, const BitmapFont& font) const;
  // The smallest rectangle holding every pixel that draw_text(x, baseline_y,
  // ...) would ink on an unbounded frame; w and h are 0, at (x, baseline_y),
  // when it inks nothing.
  PanelRect text_bounds(int x, int baseline_y, const char* utf8, const BitmapFont& font) const;
  PanelRect text_bounds(int x, int baseline_y, const char* utf8, std::size_t length,
                        const BitmapFont& font) const;
  // The text laid out in the box: lines of whole words, broken at spaces
  // (the spaces at a break are not drawn) and at line feeds; a word longer
  // than a line is broken after the last glyph that fits, and a line holds
  // at least one glyph. Each line is aligned by its advance width; the
  // first line's baseline is y + ascent, each next one a line height lower,
  // and the box holds h / line height lines. With style.ellipsis, text left over
  // ends the last line in an ellipsis, for which that line gives up as many
  // glyphs as it needs. Ink that a glyph puts outside the box is not cut by
  // the box, only by the clipping rectangle.
  //
  // Returns how many bytes of the text the box holds: the drawn lines and
  // the spaces or line feed after the last one, so that utf8 + result is
  // where the next box continues (the whole length when everything fit, 0
  // when not even one line fits).
  std::size_t draw_text_box(int x, int y, int w, int h, const char* utf8, const BitmapFont& font,
                            const TextBoxStyle& style = TextBoxStyle());
  std::size_t draw_text_box(int x, int y, int w, int h, const char* utf8, std::size_t length,
                            const BitmapFont& font, const TextBoxStyle& style = TextBoxStyle());

 private:
  unsigned char* buffer;
  int width;
  int height;
  const Font* font;
  bool clip_enabled;
  int clip_x;
  int clip_y;
  int clip_w;
  int clip_h;
  bool text_color;
  int first_row;      // of the frame, the band's first
  int row_count;      // in the band: the buffer's rows
  int quarter_turns;  // 0 to 3

  // The span writer of renderer/canvas.h (given as Canvas, which this
  // header does not know) over this renderer's buffer, band, rotation and
  // clipping rectangle.
  template <typename Canvas>
  Canvas make_canvas() const {
    return Canvas(buffer, width, height, first_row, row_count, quarter_turns, clip_enabled, clip_x,
                  clip_y, clip_w, clip_h);
  }

  // The bit index in the buffer of pixel (x, y) of the logical frame, or
  // false when the pixel lies outside the logical frame or the band.
  bool band_bit_index(int x, int y, std::size_t& bit) const;

  // The text calls' shared walk (text.cpp).
  int draw_text_run(int x, int baseline_y, const char* utf8, std::size_t length,
                    const BitmapFont& font, bool opaque);
};

#endif  // RENDERER_LOW_LEVEL_RENDER_H
