// Bitmap fonts of any size: each glyph its own width, height, offset from
// the pen and advance, for the Unicode code points the font covers. The
// renderer draws them with draw_text and the calls beside it
// (low_level_render.h); font_pack turns a font's text art into the constant
// data below, and text_font_import makes that text art from TrueType,
// OpenType or BDF fonts (tools/README.md).
//
// Glyph geometry, as the pen sees it on the baseline row y (the row just
// below the baseline, where descenders begin):
// - A glyph's bitmap is its ink box, `width` x `height` pixels. Its left
//   column is `left` pixels right of the pen, its top row `top` rows above
//   the baseline: rows y - top to y - top + height - 1. So rows above the
//   baseline are y - 1 and up, and descenders y and down.
// - After the glyph the pen moves right by `advance`, plus the kerning of the
//   pair it forms with the next glyph.
// - The bitmap's pixels are packed row by row with no padding between rows,
//   the first pixel of a byte in its most significant bit, 1 inked: the
//   packing of the frame buffer and of draw_bitmap.
// - A compressed glyph holds the same pixels as runs: alternately paper and
//   ink, starting with paper, through the bits in that order. Each run is a
//   series of 4-bit codes, the high half of a byte first: a code of 15 adds
//   15 and the run goes on in the next code, any smaller code adds itself
//   and ends the run. The runs cover every pixel of the glyph.
#ifndef RENDERER_BITMAP_FONT_H
#define RENDERER_BITMAP_FONT_H

#include <cstdint>

// The metrics of one glyph: seven bytes.
struct BitmapGlyph {
  // Where the glyph's bitmap starts, in bytes from its range's first bitmap
  // byte: bits 0 to 14 of bitmap_low | bitmap_high << 8. Bit 15 is set when
  // the glyph is stored compressed.
  unsigned char bitmap_low;
  unsigned char bitmap_high;
  unsigned char width;
  unsigned char height;
  unsigned char advance;
  signed char left;
  signed char top;
};

// `count` consecutive code points from `first`, whose glyphs are `count`
// consecutive glyphs from `first_glyph`. A font's ranges are sorted and do
// not overlap.
struct BitmapFontRange {
  std::uint32_t first;
  std::uint32_t bitmaps;  // offset of the range's first bitmap byte
  std::uint16_t count;
  std::uint16_t first_glyph;
};

// The pen moves `adjust` pixels more between glyph left_low | left_high << 8
// and glyph right_low | right_high << 8 (glyph indices): five bytes a pair.
// A font's pairs are sorted by left, then right.
struct BitmapKerning {
  unsigned char left_low;
  unsigned char left_high;
  unsigned char right_low;
  unsigned char right_high;
  signed char adjust;
};

// A read-only view of constant font data; it borrows its arrays and copies
// nothing, so a font defined at namespace scope lives in read-only memory
// and is ready before any other start-up code runs.
class BitmapFont {
 public:
  constexpr BitmapFont(const unsigned char* bitmaps, const BitmapGlyph* glyphs,
                       const BitmapFontRange* ranges, int range_count, const BitmapKerning* kerning,
                       int kerning_count, int ascent, int descent, int line_height)
      : bitmaps_(bitmaps),
        glyphs_(glyphs),
        ranges_(ranges),
        range_count_(range_count),
        kerning_(kerning),
        kerning_count_(kerning_count),
        ascent_(ascent),
        descent_(descent),
        line_height_(line_height) {}

  // Rows the font reaches above the baseline and below it, and the distance
  // from one line's baseline to the next one's.
  int get_ascent() const { return ascent_; }
  int get_descent() const { return descent_; }
  int get_line_height() const { return line_height_; }

  // The glyph of `code_point`, or -1 when the font does not cover it.
  int find_glyph(std::uint32_t code_point) const {
    int low = 0;
    int high = range_count_ - 1;
    while (low <= high) {
      const int mid = low + (high - low) / 2;
      const BitmapFontRange& r = ranges_[mid];
      if (code_point < r.first) {
        high = mid - 1;
      } else if (code_point - r.first >= r.count) {
        low = mid + 1;
      } else {
        return r.first_glyph + static_cast<int>(code_point - r.first);
      }
    }
    return -1;
  }

  // Metrics of glyph `index` (0 <= index < get_glyph_count()).
  const BitmapGlyph& get_glyph(int index) const { return glyphs_[index]; }
  int get_glyph_count() const {
    if (range_count_ <= 0) return 0;
    const BitmapFontRange& last = ranges_[range_count_ - 1];
    return last.first_glyph + last.count;
  }
  bool is_glyph_compressed(int index) const { return (glyphs_[index].bitmap_high & 0x80u) != 0; }
  // First byte of glyph `index`'s bitmap, packed or compressed.
  const unsigned char* get_glyph_bitmap(int index) const {
    const BitmapGlyph& g = glyphs_[index];
    const unsigned offset = g.bitmap_low | (static_cast<unsigned>(g.bitmap_high & 0x7Fu) << 8);
    return bitmaps_ + range_of_glyph(index).bitmaps + offset;
  }

  // The font's bitmap bytes; each range's bitmaps start `bitmaps` bytes in.
  const unsigned char* get_bitmaps() const { return bitmaps_; }

  // The ranges of code points, in order.
  int get_range_count() const { return range_count_; }
  const BitmapFontRange& get_range(int i) const { return ranges_[i]; }

  // The kerning between glyphs `left` and `right`, 0 for a pair without.
  int get_kerning(int left, int right) const {
    // Pairs compare as one number, left index in the high half: 32 bits
    // unsigned, as a long may be 32 bits wide and a shift into its sign bit
    // is not defined.
    const std::uint32_t key =
        static_cast<std::uint32_t>(left) << 16 | static_cast<std::uint32_t>(right);
    int low = 0;
    int high = kerning_count_ - 1;
    while (low <= high) {
      const int mid = low + (high - low) / 2;
      const BitmapKerning& k = kerning_[mid];
      const std::uint32_t at = static_cast<std::uint32_t>(k.left_low | k.left_high << 8) << 16 |
                               static_cast<std::uint32_t>(k.right_low | k.right_high << 8);
      if (at < key) {
        low = mid + 1;
      } else if (at > key) {
        high = mid - 1;
      } else {
        return k.adjust;
      }
    }
    return 0;
  }
  int get_kerning_count() const { return kerning_count_; }

 private:
  const BitmapFontRange& range_of_glyph(int index) const {
    int low = 0;
    int high = range_count_ - 1;
    while (low < high) {
      const int mid = low + (high - low + 1) / 2;
      if (ranges_[mid].first_glyph <= index) {
        low = mid;
      } else {
        high = mid - 1;
      }
    }
    return ranges_[low];
  }

  const unsigned char* bitmaps_;
  const BitmapGlyph* glyphs_;
  const BitmapFontRange* ranges_;
  int range_count_;
  const BitmapKerning* kerning_;
  int kerning_count_;
  int ascent_;
  int descent_;
  int line_height_;
};

// Where each line of a text box sits between the box's left and right edges.
enum class TextAlign { left, centre, right };

// How draw_text_box lays a text out.
struct TextBoxStyle {
  TextAlign align = TextAlign::left;
  // When the text does not fit, the last line that fits ends in an
  // ellipsis (U+2026 where the font has it, else three full stops), and
  // what it replaces counts as not drawn.
  bool ellipsis = true;
  // Each glyph's cell is first cleared in the other color, as in
  // draw_text_opaque.
  bool opaque = false;
};

#endif  // RENDERER_BITMAP_FONT_H
