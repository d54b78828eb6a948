// Bitmap fonts of any size as the tools hold them: read from and written
// as their text art (tools/README.md), and packed into the constant data of
// a BitmapFont (renderer/bitmap_font.h).
//
// Everything here works on text in memory and reports a fault as a line
// number and a reason, never by crashing or throwing, so that it can take
// any input.
#ifndef TOOLS_TEXT_FONT_H
#define TOOLS_TEXT_FONT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TextGlyph {
  std::uint32_t code_point = 0;
  int line = 0;  // where it is given, for messages; 0 when made by a tool
  int advance = 0;
  int left = 0;  // columns from the pen to the bitmap's left edge
  int top = 0;   // rows from the baseline up to the bitmap's top row
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> ink;  // width x height, top row first; 1 inked
};

struct TextKerning {
  std::uint32_t left = 0;
  std::uint32_t right = 0;
  int adjust = 0;
  int line = 0;
};

struct TextFont {
  std::string name;
  int ascent = 0;
  int descent = 0;
  int line_height = 0;
  std::vector<TextGlyph> glyphs;  // sorted by code point, each once
  std::vector<TextKerning> kerning;
};

struct TextFontFault {
  int line = 0;  // 0 when the fault is not on one line
  std::string reason;
};

// The size limits of the packed form, which keeps each glyph's metrics in
// seven bytes.
constexpr int kTextGlyphMaxSide = 255;
constexpr int kTextGlyphMaxAdvance = 255;
constexpr int kTextGlyphMinOffset = -128;
constexpr int kTextGlyphMaxOffset = 127;
constexpr int kTextFontMaxGlyphs = 65535;
constexpr int kTextFontMaxMetric = 1024;

// Whether `text` is the text art of such a font: its first line that says
// something is "bitmap_font NAME".
bool is_text_font_art(std::string_view text);

// Reads the text art. Refuses, with the line and the reason, anything that
// is not exactly such a font: unknown lines, numbers out of range, a glyph
// given twice, rows of unequal length or with other characters than '#'
// and '.', kerning of a code point without a glyph.
bool parse_text_font(std::string_view text, TextFont& font, TextFontFault& fault);

// Cuts the glyph's bitmap to the rows and columns that hold ink, moving
// `left` and `top` so that every pixel stays where it was; an empty glyph
// becomes 0 x 0.
void crop_to_ink(TextGlyph& glyph);

// The text art of `font`; `origin` is said in its first comment.
std::string text_font_art(const TextFont& font, const std::string& origin);

// "U+00B0" and, for a printable code point, " '°'" after it.
std::string code_point_name(std::uint32_t code_point);

// The font packed as C++: a source defining `const BitmapFont NAME` and a
// header declaring it. With `compress`, each glyph whose runs are shorter
// than its bitmap is stored as runs.
struct PackedTextFont {
  std::string source;
  std::string header;
  std::size_t glyph_count = 0;
  std::size_t compressed_glyphs = 0;
  std::size_t range_count = 0;
  std::size_t metric_bytes = 0;  // 7 per glyph
  std::size_t bitmap_bytes = 0;
  std::size_t range_bytes = 0;
  std::size_t kerning_bytes = 0;
  std::size_t total_bytes() const {
    return metric_bytes + bitmap_bytes + range_bytes + kerning_bytes;
  }
};

// Packs a parsed font (its glyphs are cropped first). Refuses a glyph that
// the packed form cannot hold, naming it. `source_name` is named in the
// files' first comment, `header_file` is the header's file name.
bool pack_text_font(const TextFont& font, bool compress, const std::string& source_name,
                    const std::string& header_file, PackedTextFont& packed, TextFontFault& fault);

// font_pack's handling of this kind of file, with font_pack's arguments:
// [--name NAME] [--compress] INPUT OUTPUT.cpp OUTPUT.h. Returns the exit
// status.
int text_font_pack_main(const std::vector<std::string>& args);

// Whether font_pack's arguments name a file of this kind (or ask for
// --compress, which only this kind has).
bool text_font_pack_wanted(const std::vector<std::string>& args);

#endif  // TOOLS_TEXT_FONT_H
