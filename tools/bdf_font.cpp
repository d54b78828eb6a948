/*
 * Works in two stages that meet in BdfFont: a line-by-line parser fills it, and the import step
 * turns its glyphs into 8-row cells with one byte per column. The parser descends from header to
 * properties to glyphs to bitmaps, all reading through one cursor, so its methods depend on which
 * line was read last. The import picks one glyph per code, measures them together, settles the
 * cell's width and baseline from those measures, and only then sets pixels. Steps return false
 * after filling the caller's BdfFault, which ends the chain at the first fault. The text art is
 * written afterwards from the finished cells alone.
 */
#include "tools/bdf_font.h"

#include <algorithm>
#include <cstdlib>

#include "tools/tool_support.h"

namespace {

// Sizes and offsets beyond these belong to no bitmap font; refusing them
// keeps every product below far from overflow.
constexpr int kMaxBitmapSide = 1024;
// Also the starting value for the lowest and highest searches in GlyphMeasures, so raising or
// lowering it changes those as well.
constexpr int kMaxOffset = 65536;
// Bounds the declared number of properties as well as the declared number of glyphs.
constexpr int kMaxGlyphs = 1 << 20;

// Code 32 is slot 0 of every 96-entry table here, so a code's index is the code minus 32: 'A',
// code 65, is slot 33. The last drawn code is 126, slot 94; slot 95, code 127, takes no glyph from
// the font.
constexpr int kFirstCode = 32;
constexpr int kLastDrawnCode = 126;
constexpr int kCellRows = 8;
constexpr int kCellColumns = 8;

// A recursive descent over lines with one line of state: next() loads a line into words_, and
// key(), word() and numbers() then look at that line. A method is entered with its opening line
// already loaded and returns with its closing line loaded, so the caller's next() moves past it.
class Parser {
 public:
  // The lines and words are views into `text`, and the font and fault are references, so all three
  // must outlive the parser.
  Parser(std::string_view text, BdfFont& font, BdfFault& fault)
      : lines_(text_lines(text)), font_(font), fault_(fault) {}

  bool run() {
    // Starts from an empty font, so glyphs of an earlier parse into the same object don't count
    // against the new CHARS. After a fault the font keeps the glyphs completed before it.
    font_ = BdfFont{};
    if (!next()) return fail("the file is empty: expected STARTFONT");
    if (key() != "STARTFONT")
      return fail("not a BDF font: expected STARTFONT, found '" + word(0) + "'");
    if (!header()) return false;
    if (!glyphs()) return false;
    return true;
  }

 private:
  // Returns false so that a caller can report and leave in one statement. The line recorded is the
  // last one read: at the end of the text that is its last line, and 0 for a text without lines.
  bool fail(const std::string& reason) {
    fault_.line = line_number_;
    fault_.reason = reason;
    return false;
  }

  // Moves to the next line that says something (not blank, not a COMMENT);
  // false at the end of the text.
  bool next() {
    while (line_number_ < static_cast<int>(lines_.size())) {
      // The increment comes after the index is taken, so line_number_ is both the index of the
      // next line and the 1-based number of the line just read.
      words_ = words_of(lines_[static_cast<std::size_t>(line_number_++)]);
      if (words_.empty() || words_[0] == "COMMENT") continue;
      return true;
    }
    // Without this the last line's words would stay visible to key() and word() after the end of
    // the text.
    words_.clear();
    return false;
  }

  // The view points into the file's text, not into words_, so a copy of the key stays valid after
  // next() replaces the words.
  std::string_view key() const { return words_.empty() ? std::string_view() : words_[0]; }
  std::string word(std::size_t i) const { return i < words_.size() ? std::string(words_[i]) : ""; }

  // Reads words 1 to `count` of the line as integers within [low, high].
  bool numbers(std::size_t count, int low, int high, std::vector<int>& values) {
    values.clear();
    // The keyword takes one place, hence the added 1. Words beyond `count` are ignored, which lets
    // DWIDTH be read for its x alone although it also carries a y.
    if (words_.size() < count + 1) {
      return fail(std::string(key()) + " needs " + std::to_string(count) +
                  (count == 1 ? " number" : " numbers"));
    }
    for (std::size_t i = 1; i <= count; ++i) {
      const std::string_view w = words_[i];
      long long value = 0;
      if (!parse_whole_number(w, value)) {
        return fail(std::string(key()) + ": '" + std::string(w) + "' is not a whole number");
      }
      // Compared as long long before the narrowing below, so a number too large for int is refused
      // instead of wrapping into the range.
      if (value < low || value > high) {
        return fail(std::string(key()) + ": " + std::string(w) + " is outside " +
                    std::to_string(low) + " to " + std::to_string(high));
      }
      values.push_back(static_cast<int>(value));
    }
    return true;
  }

  // Everything before CHARS: the properties and the font's own DWIDTH.
  bool header() {
    std::vector<int> v;
    for (;;) {
      if (!next()) return fail("the file ends before CHARS");
      const std::string_view k = key();
      if (k == "STARTPROPERTIES") {
        if (!numbers(1, 0, kMaxGlyphs, v)) return false;
        if (!properties(v[0])) return false;
      } else if (k == "DWIDTH") {
        if (!numbers(1, -kMaxOffset, kMaxOffset, v)) return false;
        // Kept as the default that glyph() copies into each glyph; a DWIDTH inside a glyph
        // replaces it.
        font_advance_ = v[0];
      } else if (k == "CHARS") {
        if (!numbers(1, 0, kMaxGlyphs, v)) return false;
        declared_glyphs_ = v[0];
        // Remembered because a wrong count shows only much later, at an extra STARTCHAR or at
        // ENDFONT, and the message should point back here.
        chars_line_ = line_number_;
        return true;
      } else if (k == "STARTCHAR") {
        return fail("a glyph before CHARS");
      } else if (k == "ENDFONT") {
        return fail("ENDFONT before CHARS");
      }
      // FONT, SIZE, FONTBOUNDINGBOX, METRICSSET and the rest say nothing a
      // panel font needs.
    }
  }

  // Counts every line up to ENDPROPERTIES that is neither blank nor a COMMENT, and compares the
  // count with the declared one at the end. Only the ascent and descent are kept.
  bool properties(int declared) {
    const int start = line_number_;
    int given = 0;
    std::vector<int> v;
    for (;;) {
      if (!next())
        return fail("the file ends inside the properties begun on line " + std::to_string(start));
      if (key() == "ENDPROPERTIES") break;
      // These keywords belong after the block. Without the check a forgotten ENDPROPERTIES would
      // swallow the glyphs as properties and be reported only at the end of the file.
      if (key() == "CHARS" || key() == "STARTCHAR" || key() == "ENDFONT") {
        return fail(std::string(key()) + " inside the properties begun on line " +
                    std::to_string(start) + ": ENDPROPERTIES is missing");
      }
      ++given;
      if (key() == "FONT_ASCENT" || key() == "FONT_DESCENT") {
        if (!numbers(1, -kMaxOffset, kMaxOffset, v)) return false;
        (key() == "FONT_ASCENT" ? font_.ascent : font_.descent) = v[0];
      }
    }
    if (given != declared) {
      return fail("STARTPROPERTIES on line " + std::to_string(start) + " says " +
                  std::to_string(declared) + " properties, " + std::to_string(given) +
                  " are given");
    }
    return true;
  }

  // The declared count is a check, not a size to reserve: the vector grows only by glyphs really
  // read. Reading stops at ENDFONT, so later text is not looked at.
  bool glyphs() {
    for (;;) {
      if (!next()) return fail("the file ends before ENDFONT");
      const std::string_view k = key();
      if (k == "STARTCHAR") {
        // Tested before the glyph is read, so the fault falls on the STARTCHAR of the first glyph
        // too many.
        if (static_cast<int>(font_.glyphs.size()) == declared_glyphs_) {
          return fail("more glyphs than the " + std::to_string(declared_glyphs_) +
                      " that CHARS on line " + std::to_string(chars_line_) + " says");
        }
        if (!glyph()) return false;
      } else if (k == "ENDFONT") {
        if (static_cast<int>(font_.glyphs.size()) != declared_glyphs_) {
          return fail("CHARS on line " + std::to_string(chars_line_) + " says " +
                      std::to_string(declared_glyphs_) + " glyphs, " +
                      std::to_string(font_.glyphs.size()) + " are given");
        }
        return true;
      } else {
        return fail("expected STARTCHAR or ENDFONT, found '" + word(0) + "'");
      }
    }
  }

  // Reads from a loaded STARTCHAR to ENDCHAR. BITMAP is the way out: after its rows only ENDCHAR
  // is accepted, so ENCODING, DWIDTH and BBX must come before it. The glyph joins the font only
  // once it is complete.
  bool glyph() {
    BdfGlyph g;
    g.name = words_.size() > 1 ? std::string(words_[1]) : std::string("(unnamed)");
    g.line = line_number_;
    g.advance = font_advance_;
    bool have_box = false;
    std::vector<int> v;
    const std::string where = " in glyph '" + g.name + "' (line " + std::to_string(g.line) + ")";
    for (;;) {
      if (!next())
        return fail("the file ends inside glyph '" + g.name + "' begun on line " +
                    std::to_string(g.line));
      const std::string_view k = key();
      if (k == "ENCODING") {
        // Only the first number counts; -1 marks a glyph without a code, which choose_glyphs()
        // passes over.
        if (!numbers(1, -1, 0x7FFFFFFF, v)) return false;
        g.encoding = v[0];
      } else if (k == "DWIDTH") {
        if (!numbers(1, -kMaxOffset, kMaxOffset, v)) return false;
        g.advance = v[0];
      } else if (k == "BBX") {
        if (!numbers(4, -kMaxOffset, kMaxOffset, v)) return false;
        // The general range above is meant for the offsets; the two sizes get this tighter one. It
        // keeps width times height at 1024 x 1024 at most.
        if (v[0] < 0 || v[0] > kMaxBitmapSide || v[1] < 0 || v[1] > kMaxBitmapSide) {
          return fail("BBX size " + std::to_string(v[0]) + " x " + std::to_string(v[1]) +
                      " is outside 0 to " + std::to_string(kMaxBitmapSide));
        }
        g.width = v[0];
        g.height = v[1];
        g.x_offset = v[2];
        g.y_offset = v[3];
        have_box = true;
      } else if (k == "BITMAP") {
        // bitmap() takes the number of rows and the digits per row from the box, so without one it
        // would expect no rows at all.
        if (!have_box) return fail("BITMAP before BBX" + where);
        if (!bitmap(g)) return false;
        if (!next())
          return fail("the file ends inside glyph '" + g.name + "' begun on line " +
                      std::to_string(g.line));
        if (key() != "ENDCHAR") {
          return fail("expected ENDCHAR after the " + std::to_string(g.height) +
                      " rows that BBX gives glyph '" + g.name + "', found '" + word(0) + "'");
        }
        font_.glyphs.push_back(std::move(g));
        return true;
      } else if (k == "ENDCHAR") {
        return fail("ENDCHAR before BITMAP" + where);
      } else if (k == "STARTCHAR" || k == "ENDFONT") {
        return fail(std::string(k) + " inside glyph '" + g.name + "' begun on line " +
                    std::to_string(g.line) + ": ENDCHAR is missing");
      }
      // SWIDTH, VVECTOR and the like do not matter here.
    }
  }

  static int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }

  // Turns the hex rows into one byte per pixel, so that on success `ink` holds exactly width x
  // height entries, which extent_of() and place_glyphs() index without further checks.
  bool bitmap(BdfGlyph& g) {
    // Rows are whole bytes, two digits each: a width of 5 gives (5 + 7) / 8 = 1 byte, 2 digits; a
    // width of 9 gives 2 bytes, 4 digits.
    const std::size_t digits = static_cast<std::size_t>((g.width + 7) / 8) * 2;
    // Filled row by row as the rows come, so that a BBX that promises more
    // than the file holds costs nothing.
    g.ink.clear();
    for (int row = 0; row < g.height; ++row) {
      if (!next()) {
        return fail("the file ends in the bitmap of glyph '" + g.name + "' after " +
                    std::to_string(row) + " of its " + std::to_string(g.height) + " rows");
      }
      // Must come before the digit check: ENDCHAR starts with a valid hex digit, so a short bitmap
      // would otherwise be reported as a bad character 'N'.
      if (key() == "ENDCHAR") {
        return fail("the bitmap of glyph '" + g.name + "' has " + std::to_string(row) +
                    " rows, its BBX says " + std::to_string(g.height));
      }
      const std::string_view hex = words_[0];
      if (words_.size() > 1) {
        return fail("row " + std::to_string(row + 1) + " of glyph '" + g.name +
                    "' has more than one word");
      }
      for (char c : hex) {
        if (hex_value(c) < 0) {
          return fail(std::string("'") + c + "' in row " + std::to_string(row + 1) + " of glyph '" +
                      g.name + "' is not a hexadecimal digit");
        }
      }
      // Rows may carry more whole bytes than the width needs (some writers
      // pad), never fewer.
      if (hex.size() < digits || hex.size() % 2 != 0) {
        return fail("row " + std::to_string(row + 1) + " of glyph '" + g.name + "' has " +
                    std::to_string(hex.size()) + " hex digits; its width " +
                    std::to_string(g.width) + " needs " + std::to_string(digits));
      }
      for (int col = 0; col < g.width; ++col) {
        // A digit holds four pixels, the leftmost in its highest bit. Row "A0" with width 3 reads
        // A = 1010 and gives 1, 0, 1; the bits past the width are dropped.
        const int nibble = hex_value(hex[static_cast<std::size_t>(col / 4)]);
        g.ink.push_back(((nibble >> (3 - col % 4)) & 1) != 0 ? 1 : 0);
      }
    }
    return true;
  }

  std::vector<std::string_view> lines_;
  BdfFont& font_;
  BdfFault& fault_;
  int line_number_ = 0;  // of the line last read, counting from 1
  std::vector<std::string_view> words_;
  int font_advance_ = -1;
  int declared_glyphs_ = 0;
  int chars_line_ = 0;
};

// The rows and columns a glyph inks, relative to the origin: columns from
// the origin to the right, y upwards from the baseline. `empty` when it
// inks nothing.
struct InkExtent {
  // While this is true the four bounds below mean nothing, so callers test it first.
  bool empty = true;
  int left = 0, right = 0;  // inclusive
  int bottom = 0, top = 0;  // inclusive, y up
};

// Finds the extent from the inked pixels, not from BBX, whose box may have blank margins that
// would make a glyph seem too large for the cell.
InkExtent extent_of(const BdfGlyph& g) {
  InkExtent e;
  for (int row = 0; row < g.height; ++row) {
    for (int col = 0; col < g.width; ++col) {
      if (g.ink[static_cast<std::size_t>(row) * static_cast<std::size_t>(g.width) +
                static_cast<std::size_t>(col)] == 0) {
        continue;
      }
      const int x = g.x_offset + col;
      // Bitmap rows run downwards and y upwards. With height 7 and y_offset -2, row 0 lies at y =
      // 4 and row 6 at y = -2.
      const int y = g.y_offset + g.height - 1 - row;
      if (e.empty) {
        // The first inked pixel sets all four bounds. Starting from the zeros instead would always
        // pull the origin in: ink in columns 2 to 5 would measure 0 to 5.
        e = InkExtent{false, x, x, y, y};
      } else {
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.bottom = std::min(e.bottom, y);
        e.top = std::max(e.top, y);
      }
    }
  }
  return e;
}

// The glyph of each code the panel draws (none where the font has none).
using ChosenGlyphs = std::array<const BdfGlyph*, 96>;

// The parser's fail() for the import stage, where the line comes from the glyph at fault, or is 0
// when the font as a whole is.
bool fail_at(BdfFault& fault, int line, const std::string& reason) {
  fault.line = line;
  fault.reason = reason;
  return false;
}

// Fills the slots with pointers into font.glyphs, so the font must stay unchanged while they are
// in use. A second glyph for a code is a fault, since picking either would silently drop the
// other.
bool choose_glyphs(const BdfFont& font, ChosenGlyphs& chosen, BdfFault& fault) {
  chosen = {};
  for (const BdfGlyph& g : font.glyphs) {
    // Glyphs for other codes, and those without one, are skipped, so whatever their size they
    // cannot make the import fail.
    if (g.encoding < kFirstCode || g.encoding > kLastDrawnCode) continue;
    const BdfGlyph*& slot = chosen[static_cast<std::size_t>(g.encoding - kFirstCode)];
    if (slot != nullptr) {
      return fail_at(fault, g.line,
                     "glyph '" + g.name + "' is a second glyph for " + describe_code(g.encoding) +
                         " (the first is '" + slot->name + "' on line " +
                         std::to_string(slot->line) + ")");
    }
    slot = &g;
  }
  return true;
}

// The codes 33 to 126 without a glyph, as the characters themselves.
std::string missing_codes(const ChosenGlyphs& chosen) {
  // A missing space is not listed, because its cell is blank either way; import_bdf() marks it
  // present itself.
  std::string missing;
  for (int code = kFirstCode + 1; code <= kLastDrawnCode; ++code) {
    if (chosen[static_cast<std::size_t>(code - kFirstCode)] == nullptr)
      missing += static_cast<char>(code);
  }
  return missing;
}

// What the glyphs measure together: the cell starts at the leftmost ink of
// any glyph (or the origin) and is as wide as the widest advance or ink.
struct GlyphMeasures {
  std::array<InkExtent, 96> ink{};
  // Never rises above 0, as it starts at the origin and only takes minima. Subtracting it from a
  // column therefore moves ink right, to column 0 or beyond.
  int left = 0;
  int ink_right = 0;  // exclusive
  int widest_advance = 0;
  int narrowest_advance = kMaxOffset;
  // Stays null when the font has no glyph for 33 to 126; `proportional` is then false.
  const BdfGlyph* widest = nullptr;
  const BdfGlyph* narrowest = nullptr;
  int ink_descent = 0;        // rows the lowest ink lies below the baseline
  int ink_top = -kMaxOffset;  // y of the highest ink
  bool proportional = false;
};

// A glyph's advance: its DWIDTH, else the font's, else its ink's extent.
int advance_of(const BdfGlyph& g, const InkExtent& e) {
  return g.advance >= 0 ? g.advance : (e.empty ? 0 : e.right + 1);
}

// Gathers in one pass what the width, the baseline and the placing need. Glyphs too large for any
// cell are refused here, where the fault can still name the glyph and its line.
bool measure_glyphs(const ChosenGlyphs& chosen, GlyphMeasures& m, BdfFault& fault) {
  for (int code = kFirstCode; code <= kLastDrawnCode; ++code) {
    const BdfGlyph* g = chosen[static_cast<std::size_t>(code - kFirstCode)];
    if (g == nullptr) continue;
    const InkExtent e = extent_of(*g);
    m.ink[static_cast<std::size_t>(code - kFirstCode)] = e;
    if (code == kFirstCode) {
      if (!e.empty) {
        return fail_at(fault, g->line,
                       "the space (glyph '" + g->name + "') has ink; a space is blank");
      }
      // The space leaves before the advances are compared, so a space of another width doesn't
      // make a font proportional.
      continue;
    }
    if (!e.empty) {
      const std::string glyph = "glyph '" + g->name + "' for " + describe_code(code) + " is ";
      if (e.right - e.left + 1 > kCellColumns) {
        return fail_at(
            fault, g->line,
            glyph + std::to_string(e.right - e.left + 1) + " columns wide; a cell holds 8");
      }
      if (e.top - e.bottom + 1 > kCellRows) {
        return fail_at(fault, g->line,
                       glyph + std::to_string(e.top - e.bottom + 1) + " rows tall; a cell holds 8");
      }
      m.left = std::min(m.left, e.left);
      m.ink_right = std::max(m.ink_right, e.right + 1);
      // y is negative below the baseline, so the lowest ink at y = -2 gives 2. Ink that stays
      // above the baseline gives a negative number and leaves the 0.
      m.ink_descent = std::max(m.ink_descent, -e.bottom);
      m.ink_top = std::max(m.ink_top, e.top);
    }
    const int advance = advance_of(*g, e);
    // The null test lets the first glyph in even when its advance is 0, so `widest` is set as soon
    // as one glyph has been measured.
    if (advance > m.widest_advance || m.widest == nullptr) {
      m.widest_advance = std::max(m.widest_advance, advance);
      m.widest = g;
    }
    if (advance < m.narrowest_advance) {
      m.narrowest_advance = advance;
      m.narrowest = g;
    }
  }
  m.proportional = m.widest != nullptr && m.widest_advance != m.narrowest_advance;
  return true;
}

// The cell's width; a proportional font is refused when strict.
bool choose_width(const GlyphMeasures& m, const ImportOptions& options, ImportedFont& result,
                  BdfFault& fault) {
  if (m.proportional && options.strict) {
    return fail_at(fault, 0,
                   "the font is proportional: glyph '" + m.narrowest->name + "' advances " +
                       std::to_string(m.narrowest_advance) + " columns, '" + m.widest->name + "' " +
                       std::to_string(m.widest_advance) +
                       "; --strict takes fixed-width fonts only");
  }
  // Each glyph may fit 8 columns and the set still not: ink from -2 to 3 in one and from 0 to 6 in
  // another spans 9 columns.
  const int ink_width = m.ink_right - m.left;
  if (ink_width > kCellColumns) {
    return fail_at(fault, 0,
                   "the glyphs together span " + std::to_string(ink_width) +
                       " columns from the leftmost ink to the rightmost; a cell holds 8");
  }
  // The advance counts from the origin, so the columns left of it are added. With left -1,
  // ink_right 5 and a widest advance of 6, the ink needs 6 columns, the advance 7, and the cell is
  // 7 wide. The 1 keeps a font without ink or advance from getting a cell of no width.
  int width = std::max({ink_width, m.widest_advance - m.left, 1});
  if (width > kCellColumns) {
    result.notes.push_back("the widest glyph '" + m.widest->name + "' advances " +
                           std::to_string(m.widest_advance) +
                           " columns; the cell is 8, so add spacing when drawing");
    // Only blank advance is cut here, as the ink was found to fit above. The width thus stays at
    // least ink_width, which place_glyphs() relies on.
    width = kCellColumns;
  }
  result.width = width;
  return true;
}

// The cell row the glyphs stand on.
bool choose_baseline(const BdfFont& font, const GlyphMeasures& m, const ImportOptions& options,
                     ImportedFont& result, BdfFault& fault) {
  // A row the user chose is taken without looking at the ink; place_glyphs() refuses the glyphs
  // that don't fit on it.
  if (options.baseline_row >= 0) {
    if (options.baseline_row >= kCellRows)
      return fail_at(fault, 0, "the baseline row must be 0 to 7");
    result.baseline_row = options.baseline_row;
    return true;
  }
  // Low enough for the font's own descent and every descender; if the
  // font's descent would then push the tallest glyph out at the top, the
  // glyphs' own descent decides.
  int descent = std::max(font.descent, m.ink_descent);
  // With a font descent of 3, an ink descent of 1 and ink up to y = 5, the baseline would be row 4
  // and the top ink row -1. Falling back to 1 puts the baseline on row 6 and the top ink on row 1.
  if (kCellRows - 1 - descent < m.ink_top) descent = m.ink_descent;
  if (descent > kCellRows - 1) {
    return fail_at(fault, 0,
                   "the font descends " + std::to_string(descent) +
                       " rows below its baseline; a cell of 8 rows cannot hold that");
  }
  result.baseline_row = kCellRows - 1 - descent;
  return true;
}

// Draws each glyph into its cell on the baseline.
bool place_glyphs(const ChosenGlyphs& chosen, const GlyphMeasures& m, ImportedFont& result,
                  BdfFault& fault) {
  const int base = result.baseline_row;
  const int width = result.width;
  for (int code = kFirstCode + 1; code <= kLastDrawnCode; ++code) {
    const std::size_t index = static_cast<std::size_t>(code - kFirstCode);
    const BdfGlyph* g = chosen[index];
    if (g == nullptr) continue;
    // Set before the test for ink, so a glyph that is given but blank counts as present and
    // font_art() shows it.
    result.present[index] = true;
    const InkExtent& e = m.ink[index];
    if (e.empty) continue;
    // Cell rows grow downwards, so y lands on row base - y. On baseline row 6, ink from y = 5 to
    // -1 fills rows 1 to 7 and fits. Passing this test keeps the bit shift below within 0 to 7.
    if (base - e.top < 0 || base - e.bottom > kCellRows - 1) {
      const bool above = base - e.top < 0;
      return fail_at(fault, g->line,
                     "glyph '" + g->name + "' for " + describe_code(code) +
                         (above ? " reaches above the cell" : " reaches below the cell") +
                         " with the baseline on row " + std::to_string(base) + " (it inks " +
                         std::to_string(e.top + 1) + " rows above and " +
                         std::to_string(std::max(0, -e.bottom)) +
                         " below the baseline; --baseline-row moves it)");
    }
    // In a proportional font a narrower glyph is centred on its advance in
    // the wider cell, without pushing ink out of the cell; a fixed-width
    // font keeps every glyph where its designer put it.
    int shift = 0;
    if (m.proportional) {
      // Adding m.left cancels its subtraction in x below, so the origin lands half the spare width
      // in. With width 8, advance 4 and left 0 the shift is 2. The lower bound of 0 covers
      // advances wider than the cell and ink left of the origin.
      shift = std::max(0, (width - advance_of(*g, e)) / 2 + m.left);
      // Leaves room for the glyph's rightmost ink: with width 8, left 0 and ink up to column 6 the
      // shift is at most 1. The bound is never negative, because the cell is at least as wide as
      // all the ink together.
      shift = std::min(shift, width - (e.right - m.left + 1));
    }
    for (int row = 0; row < g->height; ++row) {
      for (int col = 0; col < g->width; ++col) {
        if (g->ink[static_cast<std::size_t>(row) * static_cast<std::size_t>(g->width) +
                   static_cast<std::size_t>(col)] == 0) {
          continue;
        }
        const int x = g->x_offset + col - m.left + shift;
        const int y = base - (g->y_offset + g->height - 1 - row);
        // One byte per column with the top row in bit 0: a pixel on row 3 adds 8 to its column's
        // byte.
        result.columns[index][static_cast<std::size_t>(x)] |= static_cast<std::uint8_t>(1u << y);
      }
    }
  }
  return true;
}

}  // namespace

// The backslash is spelled out and the single quote is put in double quotes, as either would be
// hard to read between single quotes.
std::string describe_code(int code) {
  std::string shown;
  if (code == '\\') {
    shown = "backslash";
  } else if (code == '\'') {
    shown = "\"'\"";
  } else {
    shown = "'" + std::string(1, static_cast<char>(code)) + "'";
  }
  return shown + " (code " + std::to_string(code) + ")";
}

bool parse_bdf(std::string_view text, BdfFont& font, BdfFault& fault) {
  Parser parser(text, font, fault);
  return parser.run();
}

bool import_bdf(const BdfFont& font, const ImportOptions& options, ImportedFont& result,
                BdfFault& fault) {
  // Clears pixels, flags and notes of an earlier import, which would otherwise mix with the new
  // ones. After a fault the result may be partly filled.
  result = ImportedFont{};
  ChosenGlyphs chosen;
  if (!choose_glyphs(font, chosen, fault)) return false;
  const std::string missing = missing_codes(chosen);
  if (!missing.empty() && !options.missing_blank) {
    return fail_at(fault, 0,
                   "no glyph for " + std::string(missing.size() == 1 ? "" : "the codes ") +
                       (missing.size() == 1 ? describe_code(missing[0]) : missing) +
                       " (--missing blank leaves them blank)");
  }
  GlyphMeasures measures;
  // The order matters, and || stops at the first fault: the width and baseline come from the
  // measures, and placing needs both.
  if (!measure_glyphs(chosen, measures, fault) || !choose_width(measures, options, result, fault) ||
      !choose_baseline(font, measures, options, result, fault) ||
      !place_glyphs(chosen, measures, result, fault)) {
    return false;
  }
  // The space is present whether or not the font has a glyph for it.
  result.present[0] = true;
  if (!missing.empty()) result.notes.push_back("no glyph for " + missing + ": left blank");
  return true;
}

std::string font_art(const ImportedFont& font, const std::string& name, const std::string& source) {
  bool complete = true;
  // Looks at codes 33 to 126 only. Slot 95 is left out because import_bdf() never marks code 127
  // as present.
  for (int g = 1; g < 95; ++g) complete = complete && font.present[static_cast<std::size_t>(g)];
  std::string art = "; Imported by font_import from " + source + ", the baseline on row " +
                    std::to_string(font.baseline_row) +
                    ".\n"
                    "font " +
                    name + "\nwidth " + std::to_string(font.width) + "\n";
  if (!complete) art += "missing blank\n";

  // Blocks of up to 16 codes; a complete font shows 32 to 127 in six.
  std::vector<std::pair<int, int>> blocks;
  // Splits the shown codes into runs without gaps. If only the space and A to C are present, the
  // blocks are 32-32 and 65-67. Code 127 has no glyph to be present, so it is shown exactly when
  // the font is complete.
  for (int code = kFirstCode; code <= 127;) {
    const bool shown =
        code == 127 ? complete : font.present[static_cast<std::size_t>(code - kFirstCode)];
    if (!shown) {
      ++code;
      continue;
    }
    int last = code;
    // The bound on 127 comes first, so that the lookup stays inside the table.
    while (last + 1 <= 127 && last + 1 - code < 16 &&
           (last + 1 == 127 ? complete
                            : font.present[static_cast<std::size_t>(last + 1 - kFirstCode)])) {
      ++last;
    }
    blocks.emplace_back(code, last);
    code = last + 1;
  }
  for (const auto& [first, last] : blocks) {
    art += "\ncodes " + std::to_string(first) + "-" + std::to_string(last) + "\n";
    // The glyphs of a block stand side by side, so the text goes row by row across all of them,
    // with a space between glyphs and a line break after the last.
    for (int row = 0; row < kCellRows; ++row) {
      for (int code = first; code <= last; ++code) {
        const auto& columns = font.columns[static_cast<std::size_t>(code - kFirstCode)];
        for (int col = 0; col < font.width; ++col) {
          art += ((columns[static_cast<std::size_t>(col)] >> row) & 1) != 0 ? '#' : '.';
        }
        art += code < last ? ' ' : '\n';
      }
    }
  }
  return art;
}
