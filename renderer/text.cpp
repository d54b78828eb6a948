// Text in BitmapFonts: UTF-8 decoding, the pen's walk along a line, each
// glyph's bitmap onto the frame, measuring, and text laid out in a box.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "renderer/canvas.h"
#include "renderer/low_level_render.h"
#include "renderer/utf8.h"

using renderer_internal::Canvas;

namespace {

constexpr std::uint32_t kReplacementCharacter = 0xFFFDu;
constexpr std::uint32_t kEllipsis = 0x2026u;

long long max_ll(long long a, long long b) { return a < b ? b : a; }
long long min_ll(long long a, long long b) { return a < b ? a : b; }
bool fits_int(long long v) { return v >= INT_MIN && v <= INT_MAX; }
int clamp_to_int(long long v) {
  if (v < INT_MIN) return INT_MIN;
  if (v > INT_MAX) return INT_MAX;
  return static_cast<int>(v);
}

// The box drawn for a code point that has no glyph and no U+FFFD to stand
// in for it: the font's full height, half as wide, a blank column each side.
struct MissingBox {
  int width;
  int height;
  int advance;
};

MissingBox missing_box(const BitmapFont& font) {
  long long h = static_cast<long long>(font.get_ascent()) + font.get_descent();
  if (h <= 0) h = font.get_line_height();
  if (h <= 0) h = 1;
  if (h > 1024) h = 1024;  // a font's metrics are small; this keeps the sums far from overflow
  const int height = static_cast<int>(h);
  const int width = height / 2 > 3 ? height / 2 : 3;
  return MissingBox{width, height, width + 2};
}

// One glyph as the pen meets it: the glyph (or the missing box, index -1),
// where the pen stands for it once kerning is applied, and its advance.
struct PlacedGlyph {
  int index;
  const BitmapGlyph* glyph;     // null for the missing box
  const unsigned char* bitmap;  // null for the missing box
  long long pen;                // x of the pen for this glyph
  int advance;
  std::uint32_t code_point;  // kInvalidUtf8 for an ill-formed sequence
  std::size_t begin;         // its bytes in the text: begin to end - 1
  std::size_t end;
};

// The walk of the pen along a line of text: each step decodes one code
// point (or one ill-formed sequence), finds its glyph and applies the
// kerning it forms with the glyph before.
class PenWalk {
 public:
  PenWalk(const BitmapFont& font, const unsigned char* text, std::size_t length, long long x)
      : font_(font),
        text_(text),
        length_(length),
        pen_(x),
        replacement_(font.find_glyph(kReplacementCharacter)),
        box_(missing_box(font)) {}

  bool next(PlacedGlyph& out) {
    if (position_ >= length_) return false;
    out.begin = position_;
    out.code_point = next_code_point(text_, length_, position_);
    out.end = position_;
    int index = out.code_point == kInvalidUtf8 ? -1 : find(out.code_point, out.bitmap);
    if (index < 0 && replacement_ >= 0) index = find(kReplacementCharacter, out.bitmap);
    out.index = index;
    if (index >= 0) {
      out.glyph = &font_.get_glyph(index);
      out.advance = out.glyph->advance;
      if (previous_ >= 0) pen_ += font_.get_kerning(previous_, index);
    } else {
      out.glyph = nullptr;
      out.bitmap = nullptr;
      out.advance = box_.advance;
    }
    out.pen = pen_;
    pen_ += out.advance;
    previous_ = index;
    return true;
  }

  long long pen() const { return pen_; }
  std::size_t position() const { return position_; }
  const MissingBox& box() const { return box_; }

 private:
  // The glyph of a code point and its bitmap, or -1.
  int find(std::uint32_t code_point, const unsigned char*& bitmap) const {
    int low = 0;
    int high = font_.get_range_count() - 1;
    while (low <= high) {
      const int mid = low + (high - low) / 2;
      const BitmapFontRange& r = font_.get_range(mid);
      if (code_point < r.first) {
        high = mid - 1;
      } else if (code_point - r.first >= r.count) {
        low = mid + 1;
      } else {
        const int index = r.first_glyph + static_cast<int>(code_point - r.first);
        const BitmapGlyph& g = font_.get_glyph(index);
        const unsigned offset = g.bitmap_low | (static_cast<unsigned>(g.bitmap_high & 0x7Fu) << 8);
        bitmap = font_.get_bitmaps() + r.bitmaps + offset;
        return index;
      }
    }
    return -1;
  }

  const BitmapFont& font_;
  const unsigned char* text_;
  std::size_t length_;
  std::size_t position_ = 0;
  long long pen_;
  int previous_ = -1;
  int replacement_;
  MissingBox box_;
};

// The rows of a compressed glyph, run by run: calls ink(column, row, count)
// for each run of ink within one row, in order, and stops after `last_row`.
// The place in the glyph is kept as a row and a column, without dividing,
// which a core without a divide instruction would pay for on every run.
template <typename Ink>
void decode_runs(const unsigned char* codes, int width, int height, int last_row, Ink ink) {
  if (width <= 0 || height <= 0) return;
  if (last_row >= height) last_row = height - 1;
  int row = 0;
  int col = 0;
  std::size_t nibble = 0;
  bool is_ink = false;
  while (row <= last_row) {
    long long run = 0;
    unsigned code = 0;
    do {
      const unsigned byte = codes[nibble >> 1];
      code = (nibble & 1u) == 0 ? byte >> 4 : byte & 0x0Fu;
      ++nibble;
      run += code;
    } while (code == 15u);
    if (is_ink) {
      while (run > 0 && row <= last_row) {
        const int n = run < width - col ? static_cast<int>(run) : width - col;
        ink(col, row, n);
        run -= n;
        col += n;
        if (col == width) {
          col = 0;
          ++row;
        }
      }
    } else {
      while (run >= width - col && row <= last_row) {
        run -= width - col;
        col = 0;
        ++row;
      }
      if (row <= last_row) col += static_cast<int>(run);  // run < width - col here
    }
    is_ink = !is_ink;
  }
}

}  // namespace

// The window of the frame, its band and the clipping rectangle: glyphs
// outside it are skipped whole, and compressed glyphs are cut to it run by
// run. Plain glyphs go through draw_bitmap, which cuts them exactly.
int LowLevelRenderer::draw_text_run(int x, int baseline_y, const char* utf8, std::size_t length,
                                    const BitmapFont& text_font, bool opaque) {
  if (utf8 == nullptr) return x;
  const unsigned char* text = reinterpret_cast<const unsigned char*>(utf8);
  Canvas canvas = make_canvas<Canvas>();
  const long long top = canvas.top();
  const long long bottom = canvas.bottom();  // exclusive
  const long long left = canvas.left();
  const long long right = canvas.right();  // exclusive
  if (opaque) {
    PenWalk cells(text_font, text, length, x);
    PlacedGlyph step;
    const long long cell_top = static_cast<long long>(baseline_y) - text_font.get_ascent();
    while (cells.next(step)) {
      if (step.pen >= right || step.pen + step.advance <= left) continue;
      if (!fits_int(step.pen) || !fits_int(cell_top)) continue;
      draw_filled_rectangle(static_cast<int>(step.pen), static_cast<int>(cell_top), step.advance,
                            text_font.get_line_height(), !text_color);
    }
  }
  PenWalk walk(text_font, text, length, x);
  PlacedGlyph step;
  while (walk.next(step)) {
    if (step.glyph == nullptr) {
      const MissingBox& box = walk.box();
      const long long bx = step.pen + 1;
      const long long by = static_cast<long long>(baseline_y) - text_font.get_ascent();
      if (bx >= right || bx + box.width <= left || by >= bottom || by + box.height <= top) continue;
      if (!fits_int(bx) || !fits_int(by)) continue;
      draw_rectangle(static_cast<int>(bx), static_cast<int>(by), box.width, box.height, text_color);
      continue;
    }
    const BitmapGlyph& g = *step.glyph;
    const long long gx = step.pen + g.left;
    const long long gy = static_cast<long long>(baseline_y) - g.top;
    if (g.width == 0 || g.height == 0) continue;
    if (gx >= right || gx + g.width <= left || gy >= bottom || gy + g.height <= top) continue;
    if (!fits_int(gx) || !fits_int(gy)) continue;
    if (!text_font.is_glyph_compressed(step.index)) {
      draw_bitmap(step.bitmap, static_cast<int>(gx), static_cast<int>(gy), g.width, g.height,
                  false);
      continue;
    }
    // Rows above the window are decoded and dropped; decoding ends at the
    // window's last row. Each run is cut to the glyph's columns in the
    // window, found once: the glyph meets the window, so they are a run of
    // its own columns, and what is left of a run lies in the window.
    const int last_visible = static_cast<int>(bottom - 1 - gy);
    const int first_visible = static_cast<int>(top - gy);
    const int col_from = static_cast<int>(max_ll(0, left - gx));
    const int col_to = static_cast<int>(min_ll(g.width, right - gx));  // exclusive
    decode_runs(step.bitmap, g.width, g.height, last_visible, [&](int col, int row, int count) {
      if (row < first_visible) return;
      const int from = col > col_from ? col : col_from;
      const int to = col + count < col_to ? col + count : col_to;
      if (from < to) {
        canvas.write_span(static_cast<int>(gx + from), static_cast<int>(gy + row),
                          static_cast<std::size_t>(to - from), text_color);
      }
    });
  }
  return clamp_to_int(walk.pen());
}

int LowLevelRenderer::draw_text(int x, int baseline_y, const char* utf8,
                                const BitmapFont& text_font) {
  if (utf8 == nullptr) return x;
  return draw_text_run(x, baseline_y, utf8, std::strlen(utf8), text_font, false);
}

int LowLevelRenderer::draw_text(int x, int baseline_y, const char* utf8, std::size_t length,
                                const BitmapFont& text_font) {
  return draw_text_run(x, baseline_y, utf8, length, text_font, false);
}

int LowLevelRenderer::draw_text_opaque(int x, int baseline_y, const char* utf8,
                                       const BitmapFont& text_font) {
  if (utf8 == nullptr) return x;
  return draw_text_run(x, baseline_y, utf8, std::strlen(utf8), text_font, true);
}

int LowLevelRenderer::draw_text_opaque(int x, int baseline_y, const char* utf8, std::size_t length,
                                       const BitmapFont& text_font) {
  return draw_text_run(x, baseline_y, utf8, length, text_font, true);
}

int LowLevelRenderer::text_width(const char* utf8, const BitmapFont& text_font) const {
  if (utf8 == nullptr) return 0;
  return text_width(utf8, std::strlen(utf8), text_font);
}

int LowLevelRenderer::text_width(const char* utf8, std::size_t length,
                                 const BitmapFont& text_font) const {
  if (utf8 == nullptr) return 0;
  PenWalk walk(text_font, reinterpret_cast<const unsigned char*>(utf8), length, 0);
  PlacedGlyph step;
  while (walk.next(step)) {
  }
  return clamp_to_int(walk.pen());
}

PanelRect LowLevelRenderer::text_bounds(int x, int baseline_y, const char* utf8,
                                        const BitmapFont& text_font) const {
  if (utf8 == nullptr) return PanelRect{x, baseline_y, 0, 0};
  return text_bounds(x, baseline_y, utf8, std::strlen(utf8), text_font);
}

PanelRect LowLevelRenderer::text_bounds(int x, int baseline_y, const char* utf8, std::size_t length,
                                        const BitmapFont& text_font) const {
  PanelRect none{x, baseline_y, 0, 0};
  if (utf8 == nullptr) return none;
  PenWalk walk(text_font, reinterpret_cast<const unsigned char*>(utf8), length, x);
  PlacedGlyph step;
  bool any = false;
  long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  while (walk.next(step)) {
    long long gx, gy, gw, gh;
    if (step.glyph == nullptr) {
      gx = step.pen + 1;
      gy = static_cast<long long>(baseline_y) - text_font.get_ascent();
      gw = walk.box().width;
      gh = walk.box().height;
    } else {
      gx = step.pen + step.glyph->left;
      gy = static_cast<long long>(baseline_y) - step.glyph->top;
      gw = step.glyph->width;
      gh = step.glyph->height;
    }
    if (gw <= 0 || gh <= 0) continue;
    if (!any) {
      x0 = gx, y0 = gy, x1 = gx + gw, y1 = gy + gh;
      any = true;
    } else {
      if (gx < x0) x0 = gx;
      if (gy < y0) y0 = gy;
      if (gx + gw > x1) x1 = gx + gw;
      if (gy + gh > y1) y1 = gy + gh;
    }
  }
  if (!any || !fits_int(x0) || !fits_int(y0) || !fits_int(x1 - x0) || !fits_int(y1 - y0)) {
    return none;
  }
  return PanelRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                   static_cast<int>(y1 - y0)};
}

std::size_t LowLevelRenderer::draw_text_box(int x, int y, int w, int h, const char* utf8,
                                            const BitmapFont& text_font,
                                            const TextBoxStyle& style) {
  if (utf8 == nullptr) return 0;
  return draw_text_box(x, y, w, h, utf8, std::strlen(utf8), text_font, style);
}

namespace {

// One line of a text box: its drawn bytes from the line's start to `end`,
// their advance width, and where the next line starts.
struct BoxLine {
  std::size_t end;
  long long width;
  std::size_t next;
};

std::size_t skip_spaces(const unsigned char* text, std::size_t length, std::size_t at) {
  while (at < length && text[at] == 0x20u) ++at;
  return at;
}

// Takes the longest start of `text` that fits `w`: whole words where it
// can, else as many glyphs as fit (one at least). Spaces at the end of a
// line are not part of it.
BoxLine fit_line(const BitmapFont& font, const unsigned char* text, std::size_t length,
                 long long w) {
  PenWalk walk(font, text, length, 0);
  PlacedGlyph step;
  std::size_t content_end = 0;  // end of the last glyph that is not a space
  long long content_width = 0;
  std::size_t break_end = 0;  // end of the last word followed by a space; 0: none
  long long break_width = 0;
  while (walk.next(step)) {
    if (step.code_point == 0x0Au) return BoxLine{content_end, content_width, step.end};
    if (step.code_point == 0x20u) {
      if (content_end == step.begin && content_end > 0) {
        break_end = content_end;
        break_width = content_width;
      }
      continue;
    }
    if (step.pen + step.advance > w) {
      if (break_end > 0)
        return BoxLine{break_end, break_width, skip_spaces(text, length, break_end)};
      if (content_end == 0) return BoxLine{step.end, step.pen + step.advance, step.end};
      return BoxLine{content_end, content_width, content_end};
    }
    content_end = step.end;
    content_width = step.pen + step.advance;
  }
  return BoxLine{content_end, content_width, length};
}

// The longest start of the line's `end` bytes that leaves room for an
// ellipsis `ellipsis_width` wide within `w`; 0 bytes at least.
std::size_t fit_before_ellipsis(const BitmapFont& font, const unsigned char* text, std::size_t end,
                                long long w, long long ellipsis_width) {
  PenWalk walk(font, text, end, 0);
  PlacedGlyph step;
  std::size_t fits = 0;
  while (walk.next(step)) {
    if (step.pen + step.advance + ellipsis_width > w) break;
    fits = step.end;
  }
  // Spaces before the ellipsis would only push it away from the text.
  while (fits > 0 && text[fits - 1] == 0x20u) --fits;
  return fits;
}

}  // namespace

std::size_t LowLevelRenderer::draw_text_box(int x, int y, int w, int h, const char* utf8,
                                            std::size_t length, const BitmapFont& text_font,
                                            const TextBoxStyle& style) {
  if (utf8 == nullptr) return 0;
  const unsigned char* text = reinterpret_cast<const unsigned char*>(utf8);
  const bool has_ellipsis_glyph = text_font.find_glyph(kEllipsis) >= 0;
  const char* ellipsis = has_ellipsis_glyph ? "\xE2\x80\xA6" : "...";
  const long long ellipsis_width = text_width(ellipsis, text_font);
  const long long ascent = text_font.get_ascent();
  const long long step = text_font.get_line_height() > 0 ? text_font.get_line_height() : 1;
  const long long box_bottom = static_cast<long long>(y) + h;

  std::size_t pos = 0;
  long long baseline = static_cast<long long>(y) + ascent;
  long long line_bottom = static_cast<long long>(y) + step;  // exclusive
  while (pos < length && line_bottom <= box_bottom && fits_int(baseline)) {
    const BoxLine line = fit_line(text_font, text + pos, length - pos, w);
    std::size_t end = line.end;
    long long line_width = line.width;
    std::size_t next = pos + line.next;
    const bool last_line = line_bottom + step > box_bottom;
    const bool ellipsize = style.ellipsis && last_line && next < length;
    if (ellipsize) {
      end = fit_before_ellipsis(text_font, text + pos, line.end, w, ellipsis_width);
      line_width = text_width(utf8 + pos, end, text_font) + ellipsis_width;
      next = pos + skip_spaces(text + pos, length - pos, end);
    }
    long long pen = x;
    if (style.align == TextAlign::centre) pen += (w - line_width) / 2;
    if (style.align == TextAlign::right) pen += w - line_width;
    if (fits_int(pen)) {
      const int after = draw_text_run(static_cast<int>(pen), static_cast<int>(baseline), utf8 + pos,
                                      end, text_font, style.opaque);
      if (ellipsize) {
        draw_text_run(after, static_cast<int>(baseline), ellipsis, std::strlen(ellipsis), text_font,
                      style.opaque);
      }
    }
    pos = next;
    if (ellipsize) return pos;
    baseline += step;
    line_bottom += step;
  }
  return pos;
}
