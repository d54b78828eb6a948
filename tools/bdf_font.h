// Reading BDF bitmap fonts and turning them into the panel's fonts: glyphs
// on one baseline in a cell of at most 8 x 8 pixels, for the codes 32 to 127,
// written out as the text art that font_pack packs (fonts/README.md).
//
// Everything here works on text in memory and reports a fault as a line
// number and a reason, never by crashing or throwing, so that it can take
// any input: font_import and the BDF fuzzer both run it.
#ifndef TOOLS_BDF_FONT_H
#define TOOLS_BDF_FONT_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct BdfGlyph {
  std::string name;   // from STARTCHAR
  int line = 0;       // of STARTCHAR
  int encoding = -1;  // -1: not encoded
  int advance = -1;   // DWIDTH's x, or the font's; -1 when neither says
  int width = 0;      // BBX: size of the bitmap ...
  int height = 0;
  int x_offset = 0;               // ... and where its bottom left pixel lies, from the
  int y_offset = 0;               // origin on the baseline (y up)
  std::vector<std::uint8_t> ink;  // width x height, top row first; 1 inked
};

struct BdfFont {
  int ascent = -1;  // FONT_ASCENT and FONT_DESCENT, -1 when absent
  int descent = -1;
  std::vector<BdfGlyph> glyphs;
};

struct BdfFault {
  int line = 0;  // 0 when the fault is not on one line
  std::string reason;
};

// Parses a whole BDF file. On a fault returns false with `fault` set: bad or
// missing numbers, counts that disagree with what follows, bitmaps cut short
// or with rows of the wrong length or with other characters than hex digits,
// a file that ends early.
bool parse_bdf(std::string_view text, BdfFont& font, BdfFault& fault);

struct ImportOptions {
  int baseline_row = -1;       // cell row that glyphs stand on; -1: low
                               // enough that the descenders fit
  bool missing_blank = false;  // leave codes without a glyph blank
  bool strict = false;         // refuse a font whose advances differ
};

// A font as the panel holds it: glyph g is code 32 + g, one byte per column,
// bit j the row j from the top.
struct ImportedFont {
  int width = 0;
  int baseline_row = 0;
  std::array<std::array<std::uint8_t, 8>, 96> columns{};
  std::array<bool, 96> present{};  // a glyph was given for the code
  std::vector<std::string> notes;  // what a user should know, not faults
};

// Places the glyphs of codes 32 to 126 in the cell (127 stays blank, as in
// every font of ours). Refuses, naming the glyph: one taller than 8 rows or
// wider than 8 columns, one that does not fit the cell on the chosen
// baseline, two glyphs for one code, a missing code (unless
// `missing_blank`), ink in the space, and with `strict` a proportional font.
// A proportional font otherwise gets a cell as wide as its widest glyph,
// each narrower glyph centred on its advance.
bool import_bdf(const BdfFont& font, const ImportOptions& options, ImportedFont& result,
                BdfFault& fault);

// The text art of `font`, named `name`, with `source` named in a comment.
// A font with glyphs missing says "missing blank" and shows only the others.
std::string font_art(const ImportedFont& font, const std::string& name, const std::string& source);

// How a code is named in messages: 'A' (code 65).
std::string describe_code(int code);

#endif  // TOOLS_BDF_FONT_H
