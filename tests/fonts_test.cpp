// The Font record, and the 25 built-in fonts checked against the look that
// each one promises: its width, the rows it inks, its blank columns, how its
// lower case relates to its capitals, its blank and shared glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fonts/builtin_fonts.h"
#include "renderer/low_level_render.h"

namespace {

// ---- Font over a caller's array ----------------------------------------

TEST(FontRecord, AnswersItsFieldsAndGuardsTheIndex) {
  // Six bytes make two glyphs of three, so index 1 starts at byte 3 and index 2 is the first one
  // past the end. The height of 4 differs from the other two numbers, so mixed-up constructor
  // arguments would show.
  static const unsigned char glyphs[6] = {1, 2, 3, 4, 5, 6};
  const Font font(glyphs, 2, 3, 4);
  EXPECT_EQ(font.get_bytes_per_char(), 3);
  EXPECT_EQ(font.get_char_height(), 4);
  EXPECT_EQ(font.get_char_data(0), glyphs);
  EXPECT_EQ(font.get_char_data(1), glyphs + 3);
  EXPECT_EQ(font.get_char_data(2), nullptr);
  EXPECT_EQ(font.get_char_data(-1), nullptr);
}

// A count of zero leaves no valid index, not even 0, although the array itself is not null. Index
// 95 is the last one a built-in font has.
TEST(FontRecord, WithNoGlyphsEveryIndexIsNull) {
  static const unsigned char glyphs[1] = {0};
  const Font font(glyphs, 0, 6, 8);
  for (int index : {-1, 0, 1, 95}) EXPECT_EQ(font.get_char_data(index), nullptr) << index;
}

// ---- A font's glyphs as pixels -----------------------------------------

class Glyphs {
 public:
  // Keeps a reference to the font and copies its width, so the Font must outlive this object.
  explicit Glyphs(const Font& f) : font(f), width(f.get_bytes_per_char()) {}

  // Index 0 holds the space, so code 65 ('A') reads index 33. A code outside the font gives null,
  // and the methods below read through the pointer unchecked: pass them codes the font holds, 32
  // to 127 for the built-in ones.
  const unsigned char* bytes(int code) const { return font.get_char_data(code - 32); }
  // A glyph is one byte per column from the left, and bit 0 is the top row. A column byte of 0x7C
  // therefore inks rows 2 to 6.
  bool ink(int code, int col, int row) const { return ((bytes(code)[col] >> row) & 1) != 0; }

  bool blank(int code) const {
    for (int c = 0; c < width; ++c)
      if (bytes(code)[c] != 0) return false;
    return true;
  }

  // Compares the bytes, not the addresses, so two glyphs stored apart but drawn alike count as the
  // same.
  bool same(int a, int b) const {
    for (int c = 0; c < width; ++c)
      if (bytes(a)[c] != bytes(b)[c]) return false;
    return true;
  }

  // Bit r set when row r holds ink.
  int rows(int code) const {
    // ORs the columns together, which drops the column positions. The bytes 7C 24 24 24 7C 00 give
    // 0x7C, meaning rows 2 to 6.
    int mask = 0;
    for (int c = 0; c < width; ++c) mask |= bytes(code)[c];
    return mask;
  }

  bool column_blank(int code, int col) const { return bytes(code)[col] == 0; }

  // Width of the ink's bounding box, 0 for a blank glyph.
  int ink_width(int code) const {
    // Blank columns between the first and last inked ones count towards the width, while those
    // outside do not: 7C 24 24 24 7C 00 has first 0 and last 4, so it is 5 wide.
    int first = -1;
    int last = -1;
    for (int c = 0; c < width; ++c) {
      if (bytes(code)[c] == 0) continue;
      if (first < 0) first = c;
      last = c;
    }
    return first < 0 ? 0 : last - first + 1;
  }

  // A paper pixel that cannot reach the cell's edge through paper pixels.
  bool hollow(int code) const {
    // A flood fill over the paper, starting at the edge of the cell. Paper that it never reaches
    // is enclosed by ink. The pixel at column c and row r has the index r * width + c.
    std::vector<bool> reached(static_cast<std::size_t>(width) * 8, false);
    std::vector<std::pair<int, int>> todo;
    // The edge's paper pixels are the starting points; inked edge pixels are left out because the
    // fill cannot pass through them.
    for (int c = 0; c < width; ++c)
      for (int r = 0; r < 8; ++r)
        if ((c == 0 || r == 0 || c == width - 1 || r == 7) && !ink(code, c, r))
          todo.push_back({c, r});
    while (!todo.empty()) {
      // Copies the pair, since pop_back destroys the element it came from.
      const auto [c, r] = todo.back();
      todo.pop_back();
      // Neighbours are pushed without a check, so the bounds are tested here, and before ink(),
      // which would otherwise read outside the glyph.
      if (c < 0 || r < 0 || c >= width || r > 7 || ink(code, c, r)) continue;
      // Without this test two neighbouring paper pixels would push each other forever.
      if (reached[static_cast<std::size_t>(r) * width + c]) continue;
      reached[static_cast<std::size_t>(r) * width + c] = true;
      // Steps go sideways and up or down but not diagonally, so ink pixels that touch just at
      // their corners still close an outline.
      todo.insert(todo.end(), {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}});
    }
    for (int c = 0; c < width; ++c)
      for (int r = 0; r < 8; ++r)
        if (!ink(code, c, r) && !reached[static_cast<std::size_t>(r) * width + c]) return true;
    return false;
  }

  // A solid w x h rectangle of ink with its rows within row_lo..row_hi.
  bool has_block(int code, int w, int h, int row_lo = 0, int row_hi = 7) const {
    // Tries each position of the block's top left corner that keeps it inside the cell and the row
    // range. With h = 2 and rows 4 to 6, the top row r is 4 or 5.
    for (int c = 0; c + w <= width; ++c) {
      for (int r = row_lo; r + h - 1 <= row_hi; ++r) {
        bool solid = true;
        for (int dc = 0; dc < w && solid; ++dc)
          for (int dr = 0; dr < h && solid; ++dr) solid = ink(code, c + dc, r + dr);
        if (solid) return true;
      }
    }
    return false;
  }

  // The glyph as text art, for failure messages.
  std::string art(int code) const {
    // Row 0 is printed first, so the art stands upright as the glyph does.
    std::string out;
    for (int r = 0; r < 8; ++r) {
      out += "    ";
      for (int c = 0; c < width; ++c) out += ink(code, c, r) ? '#' : '.';
      out += '\n';
    }
    return out;
  }

  // Not owned.
  const Font& font;
  const int width;
};

std::string name_of(int code) {
  std::string s = "'";
  // Appended as a char, so the message shows the character and not its number.
  s += static_cast<char>(code);
  return s + "'";
}

// Rows are numbered downwards, so the lowest number is the topmost inked row: 0x7C gives 2. An
// empty mask gives -1, which callers must tell apart from a row.
int lowest_row(int mask) {
  for (int r = 0; r < 8; ++r)
    if (mask & (1 << r)) return r;
  return -1;
}

// The bottommost inked row: 0x7C gives 6. An empty mask gives -1.
int highest_row(int mask) {
  for (int r = 7; r >= 0; --r)
    if (mask & (1 << r)) return r;
  return -1;
}

// The cast to unsigned char keeps codes from turning negative where char is signed.
std::vector<int> codes_of(const std::string& chars) {
  std::vector<int> codes;
  for (char c : chars) codes.push_back(static_cast<unsigned char>(c));
  return codes;
}

const std::string kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string kDigits = "0123456789";
const std::string kDescenders = "gjpqy";

bool is_lower(int code) { return code >= 'a' && code <= 'z'; }
bool is_alnum(int code) {
  return (code >= 'A' && code <= 'Z') || is_lower(code) || (code >= '0' && code <= '9');
}

// ---- The rules a font's description sets --------------------------------

using Faults = std::vector<std::string>;

// One stated property of a font: a check, and the pairs of identical glyphs
// that it allows.
struct Rule {
  // Appends its findings to the list instead of asserting, so one run reports every fault that a
  // font's rules find.
  std::function<void(const Glyphs&, Faults&)> check;
  // Asked about two codes whose glyphs are already known to be equal. The caller tries both
  // orders, so a rule may handle just one, such as capital first. By default a rule excuses no
  // pair.
  std::function<bool(const Glyphs&, int, int)> allows_equal = [](const Glyphs&, int, int) {
    return false;
  };
  // Characters that this rule lets be blank; the blank-glyph test joins the strings of a font's
  // rules.
  std::string may_be_blank = "";
};

// Every printable glyph but `except` inks only rows lo..hi.
Rule all_rows(int lo, int hi, std::string except = "") {
  return {[=](const Glyphs& g, Faults& faults) {
    for (int code = 33; code <= 126; ++code) {
      if (except.find(static_cast<char>(code)) != std::string::npos) continue;
      // A blank glyph passes here, and needs the m != 0 test to do so: its lowest row is -1, which
      // would count as lying above lo. Whether it may be blank is checked elsewhere.
      const int m = g.rows(code);
      if (m != 0 && (lowest_row(m) < lo || highest_row(m) > hi)) {
        faults.push_back(name_of(code) + " inks outside rows " + std::to_string(lo) + "-" +
                         std::to_string(hi) + ":\n" + g.art(code));
      }
    }
  }};
}

// The given glyphs ink only rows lo..hi, and together reach both.
Rule rows_of(const std::string& chars, int lo, int hi, bool each_reaches_both = false) {
  // The lambda outlives this call, so it captures by value; [=] copies the string behind the
  // reference parameter too.
  return {[=](const Glyphs& g, Faults& faults) {
    int together = 0;
    for (int code : codes_of(chars)) {
      const int m = g.rows(code);
      // Collects the rows of the whole group. A single glyph may stay short of lo or hi as long as
      // another one gets there, unless each_reaches_both is set.
      together |= m;
      // Unlike in all_rows, a blank glyph is a fault here.
      if (m == 0 || lowest_row(m) < lo || highest_row(m) > hi) {
        faults.push_back(name_of(code) + " should lie within rows " + std::to_string(lo) + "-" +
                         std::to_string(hi) + ":\n" + g.art(code));
      } else if (each_reaches_both && (lowest_row(m) != lo || highest_row(m) != hi)) {
        faults.push_back(name_of(code) + " should reach rows " + std::to_string(lo) + " and " +
                         std::to_string(hi) + ":\n" + g.art(code));
      }
    }
    // Keeps the stated range tight: if no glyph inked row lo or row hi, the range would be wider
    // than the font really is.
    if (lowest_row(together) != lo || highest_row(together) != hi) {
      faults.push_back("together, " + chars + " should reach rows " + std::to_string(lo) + " and " +
                       std::to_string(hi));
    }
  }};
}

// Letters and digits form one group, so a digit may be the glyph that reaches an edge row for the
// letters, or the other way round.
Rule caps_rows(int lo, int hi) { return rows_of(kCapitals + kDigits, lo, hi); }

// Every one of the given glyphs inks only columns lo..hi.
Rule columns_of(const std::string& chars, int lo, int hi) {
  return {[=](const Glyphs& g, Faults& faults) {
    for (int code : codes_of(chars)) {
      for (int c = 0; c < g.width; ++c) {
        if ((c < lo || c > hi) && !g.column_blank(code, c)) {
          faults.push_back(name_of(code) + " inks column " + std::to_string(c) + ":\n" +
                           g.art(code));
          // One fault per glyph is enough, because its art shows the other columns as well.
          break;
        }
      }
    }
  }};
}

// Column `col` is blank in every printable glyph but those in `except`,
// which do ink it.
Rule column_blank_except(int col, std::string except) {
  return {[=](const Glyphs& g, Faults& faults) {
    for (int code = 33; code <= 126; ++code) {
      const bool exempt = except.find(static_cast<char>(code)) != std::string::npos;
      // Tests both directions at once: an exempt glyph with a blank column is a fault, and so is
      // any other glyph that inks it. For column 5 and "_", the underscore must ink the column and
      // 'A' must not. An empty `except` demands a blank column throughout.
      if (exempt == g.column_blank(code, col)) {
        faults.push_back(name_of(code) + (exempt ? " should" : " should not") + " ink column " +
                         std::to_string(col) + ":\n" + g.art(code));
      }
    }
  }};
}

// Among `chars`, column `col` is blank in all but `except`, which ink it.
Rule column_blank_among(const std::string& chars, int col, std::string except) {
  return {[=](const Glyphs& g, Faults& faults) {
    for (int code : codes_of(chars)) {
      const bool exempt = except.find(static_cast<char>(code)) != std::string::npos;
      // The same two-way test as in column_blank_except. A character of `except` that is not in
      // `chars` is never looked at.
      if (exempt == g.column_blank(code, col)) {
        faults.push_back(name_of(code) + (exempt ? " should" : " should not") + " ink column " +
                         std::to_string(col) + ":\n" + g.art(code));
      }
    }
  }};
}

// At least `percent` of the printable glyphs leave column `col` blank.
Rule column_mostly_blank(int col, int percent) {
  return {[=](const Glyphs& g, Faults& faults) {
    int blank = 0;
    for (int code = 33; code <= 126; ++code) blank += g.column_blank(code, col) ? 1 : 0;
    // Codes 33 to 126 are 94 glyphs. Multiplying out avoids the rounding of a division: for 67
    // percent the bound is 6298, so 63 blank glyphs (6300) pass and 62 (6200) fail.
    if (blank * 100 < percent * 94) {
      faults.push_back("column " + std::to_string(col) + " is blank in " + std::to_string(blank) +
                       " of 94 glyphs, fewer than " + std::to_string(percent) + "%");
    }
  }};
}

// At least `percent` of the capitals have an ink box of one of `widths`.
Rule capital_widths(std::set<int> widths, int percent) {
  return {[=](const Glyphs& g, Faults& faults) {
    int fitting = 0;
    std::string others;
    for (int code : codes_of(kCapitals)) {
      // The ink box is measured without the blank columns at its sides, so the width here is
      // usually not the cell's width.
      if (widths.count(g.ink_width(code)) != 0) {
        ++fitting;
      } else {
        others += static_cast<char>(code);
      }
    }
    // For 75 percent the bound is 1950, so 20 fitting capitals (2000) pass and 19 (1900) fail. The
    // capitals in `others` may be named even though some of them are tolerated.
    if (fitting * 100 < percent * 26) {
      faults.push_back("only " + std::to_string(fitting) +
                       " capitals have the stated width; not: " + others);
    }
  }};
}

// The exact counterpart of capital_widths: each of the glyphs must have an ink box w columns wide,
// with no share of exceptions.
Rule ink_width_of(const std::string& chars, int w) {
  return {[=](const Glyphs& g, Faults& faults) {
    for (int code : codes_of(chars)) {
      if (g.ink_width(code) != w) {
        faults.push_back(name_of(code) + " should be " + std::to_string(w) + " wide:\n" +
                         g.art(code));
      }
    }
  }};
}

// Lower case repeats the capitals but for `drawn`, which differ from them.
Rule lower_repeats_capitals(std::string drawn = "") {
  // Holds its own copy of `drawn`, and both lambdas below copy it in turn, so the rule does not
  // depend on this call's variables.
  auto is_drawn = [drawn](int code) {
    return drawn.find(static_cast<char>(code)) != std::string::npos;
  };
  Rule rule;
  rule.check = [=](const Glyphs& g, Faults& faults) {
    for (int code = 'a'; code <= 'z'; ++code) {
      // In ASCII a lower-case letter lies 32 above its capital: 'a' is 97 and 'A' is 65.
      const bool equal = g.same(code, code - 32);
      // Both directions are faults. With "abghly", an 'a' equal to 'A' fails, and so does a 'c'
      // that differs from 'C'. A letter that is redrawn later must therefore be added to the list.
      if (is_drawn(code) && equal) {
        faults.push_back(name_of(code) + " should be drawn apart from its capital");
      } else if (!is_drawn(code) && !equal) {
        faults.push_back(name_of(code) + " should repeat its capital");
      }
    }
  };
  // Excuses a letter paired with its own capital, given as a = capital and b = lower case. Two
  // different letters that look alike are still reported.
  rule.allows_equal = [=](const Glyphs&, int a, int b) {
    return is_lower(b) && !is_drawn(b) && a == b - 32;
  };
  return rule;
}

// Every lower-case letter differs from its capital.
Rule true_lower_case() {
  // Leaves allows_equal at its default, so the test for identical glyphs also refuses a lower-case
  // letter that matches its capital.
  return {[](const Glyphs& g, Faults& faults) {
    for (int code = 'a'; code <= 'z'; ++code) {
      if (g.same(code, code - 32)) faults.push_back(name_of(code) + " repeats its capital");
    }
  }};
}

// g, j, p, q and y reach below the capitals' lowest row; with `row` set, at
// least one of them reaches that row.
Rule descenders(int row = -1) {
  return {[=](const Glyphs& g, Faults& faults) {
    // Finds the bottom row of the deepest capital, not the usual one: a single capital with a
    // tail, such as a Q, sets the level that the descenders must pass.
    int caps_bottom = 0;
    for (int code : codes_of(kCapitals))
      caps_bottom = std::max(caps_bottom, highest_row(g.rows(code)));
    int deepest = 0;
    for (int code : codes_of(kDescenders)) {
      // A blank glyph gives -1 and so fails the comparison below.
      const int bottom = highest_row(g.rows(code));
      deepest = std::max(deepest, bottom);
      if (bottom <= caps_bottom) {
        faults.push_back(name_of(code) + " does not descend below the capitals' row " +
                         std::to_string(caps_bottom) + ":\n" + g.art(code));
      }
    }
    // The deepest descender must end on exactly this row; ending further down is a fault too. The
    // default of -1 skips the check.
    if (row >= 0 && deepest != row) {
      faults.push_back("the descenders should reach row " + std::to_string(row));
    }
  }};
}

// Needs all three parts of a Rule: the check demands that the glyphs are blank, allows_equal
// excuses them for being identical to one another, and may_be_blank excuses them in the
// blank-glyph test.
Rule blank_glyphs(std::string chars) {
  Rule rule;
  rule.check = [=](const Glyphs& g, Faults& faults) {
    for (int code : codes_of(chars)) {
      if (!g.blank(code)) faults.push_back(name_of(code) + " should be blank:\n" + g.art(code));
    }
  };
  // Both codes must be on the list, so another glyph that happens to be blank is not excused.
  rule.allows_equal = [=](const Glyphs&, int a, int b) {
    return chars.find(static_cast<char>(a)) != std::string::npos &&
           chars.find(static_cast<char>(b)) != std::string::npos;
  };
  rule.may_be_blank = chars;
  return rule;
}

// The glyphs of `chars` are one and the same non-blank glyph.
Rule shared_glyph(std::string chars, int min_rows = 0) {
  // The first character is the reference that the others are compared with, so `chars` must not be
  // empty.
  Rule rule;
  rule.check = [=](const Glyphs& g, Faults& faults) {
    const int first = static_cast<unsigned char>(chars[0]);
    if (g.blank(first)) faults.push_back(name_of(first) + " should not be blank");
    int rows = 0;
    // Counts the set bits of the row mask, that is, the inked rows: 0x7F gives 7. Gaps between the
    // rows do not matter.
    for (int m = g.rows(first); m != 0; m >>= 1) rows += m & 1;
    if (rows < min_rows) {
      faults.push_back(name_of(first) + " should ink at least " + std::to_string(min_rows) +
                       " rows:\n" + g.art(first));
    }
    for (int code : codes_of(chars)) {
      if (!g.same(code, first)) faults.push_back(name_of(code) + " should equal " + name_of(first));
    }
  };
  // These glyphs are meant to be identical, so the pairwise test has to accept them, in either
  // order.
  rule.allows_equal = [=](const Glyphs&, int a, int b) {
    return chars.find(static_cast<char>(a)) != std::string::npos &&
           chars.find(static_cast<char>(b)) != std::string::npos;
  };
  return rule;
}

// `expected` lists one byte for each column of the cell, blank ones included, because vectors of
// different lengths never compare equal. For a 3-wide 'T', 02 3E 02 is a bar in row 1 with a stem
// down to row 5.
Rule sample(char ch, std::vector<unsigned char> expected) {
  return {[=](const Glyphs& g, Faults& faults) {
    const unsigned char* bytes = g.bytes(static_cast<unsigned char>(ch));
    if (std::vector<unsigned char>(bytes, bytes + g.width) != expected) {
      faults.push_back(name_of(static_cast<unsigned char>(ch)) +
                       " differs from its sample bytes:\n" + g.art(static_cast<unsigned char>(ch)));
    }
  }};
}

// Asks for at least one enclosed paper pixel in each glyph. A letter like T encloses nothing by
// its shape, so there the pixel must lie inside an outlined stroke.
Rule hollow(const std::string& chars) {
  return {[=](const Glyphs& g, Faults& faults) {
    for (int code : codes_of(chars)) {
      if (!g.hollow(code)) faults.push_back(name_of(code) + " is not an outline:\n" + g.art(code));
    }
  }};
}

// At least `percent` of the capitals hold a solid w x h block of ink within
// rows row_lo..row_hi.
Rule capital_blocks(int w, int h, int percent, int row_lo = 0, int row_hi = 7) {
  return {[=](const Glyphs& g, Faults& faults) {
    // The share is computed as in capital_widths: 75 percent means at least 20 of the 26 capitals,
    // and 100 percent means every one.
    int with_block = 0;
    std::string without;
    for (int code : codes_of(kCapitals)) {
      if (g.has_block(code, w, h, row_lo, row_hi)) {
        ++with_block;
      } else {
        without += static_cast<char>(code);
      }
    }
    if (with_block * 100 < percent * 26) {
      faults.push_back("capitals without a solid " + std::to_string(w) + "x" + std::to_string(h) +
                       " stroke: " + without);
    }
  }};
}

// Thin strokes: no capital holds a solid 2 x 2 block.
Rule thin_capitals() {
  // The opposite demand to capital_blocks, with no exceptions: one 2 x 2 patch of ink anywhere in
  // a capital, even where two strokes meet, is a fault.
  return {[](const Glyphs& g, Faults& faults) {
    for (int code : codes_of(kCapitals)) {
      if (g.has_block(code, 2, 2))
        faults.push_back(name_of(code) + " has a heavy stroke:\n" + g.art(code));
    }
  }};
}

// Every lower-case letter is its capital with one row left out and the rows
// above it moved down by one.
Rule lower_drops_a_row() {
  return {[](const Glyphs& g, Faults& faults) {
    for (int code = 'a'; code <= 'z'; ++code) {
      bool found = false;
      // Tries each row k that may have been left out. Row 0 is not tried, as nothing lies above it
      // to move down.
      for (int k = 1; k <= 6 && !found; ++k) {
        bool match = true;
        // The same k has to fit every column, since a whole row is removed and not a pixel here
        // and there.
        for (int c = 0; c < g.width && match; ++c) {
          const int cap = g.bytes(code - 32)[c];
          // Worked for cap = 0x7E (rows 1 to 6) and k = 3: low_rows is 0x70 and moved is 0x06 << 1
          // = 0x0C, together 0x7C. The letter now spans rows 2 to 6, one row shorter on the same
          // baseline. The two parts never overlap, as moved ends at bit k and low_rows starts at
          // bit k + 1.
          const int low_rows = cap & ~((1 << (k + 1)) - 1);  // rows below k stay
          const int moved = (cap & ((1 << k) - 1)) << 1;     // rows above k move down
          match = g.bytes(code)[c] == (low_rows | moved);
        }
        found = match;
      }
      if (!found)
        faults.push_back(name_of(code) + " is not its capital less one row:\n" + g.art(code));
    }
  }};
}

// Squat letters: every letter inks rows 2, 3 and 4, and at least half the
// capitals stay within them; at least 5 lower-case letters repeat their
// capital and at least 5 are redrawn.
Rule squat_letters() {
  Rule rule;
  rule.check = [](const Glyphs& g, Faults& faults) {
    int within = 0;
    for (int code = 33; code <= 126; ++code) {
      // Skips digits and punctuation, which this rule says nothing about.
      if (!((code >= 'A' && code <= 'Z') || is_lower(code))) continue;
      const int m = g.rows(code);
      // 0x1C has bits 2, 3 and 4 set. All three rows must hold ink, though not in the same column.
      if ((m & 0x1C) != 0x1C)
        faults.push_back(name_of(code) + " should ink rows 2, 3 and 4:\n" + g.art(code));
      // After the filter above, a code up to 'Z' is a capital. It counts when no bit outside rows
      // 2 to 4 is set.
      if (code <= 'Z' && (m & ~0x1C) == 0) ++within;
    }
    if (within * 2 < 26) faults.push_back("fewer than half the capitals stay within rows 2-4");
    int repeated = 0;
    for (int code = 'a'; code <= 'z'; ++code) repeated += g.same(code, code - 32) ? 1 : 0;
    // Between 5 and 21 repeated letters pass.
    if (repeated < 5 || 26 - repeated < 5) {
      faults.push_back(std::to_string(repeated) + " lower-case letters repeat their capitals");
    }
  };
  // The check counts repeats without naming them, so any lower-case letter may equal its own
  // capital here.
  rule.allows_equal = [](const Glyphs&, int a, int b) { return is_lower(b) && a == b - 32; };
  return rule;
}

// Seven segments of a four-column cell, as (column, row) pixels.
const std::vector<std::vector<std::pair<int, int>>> kSegments = {
    {{1, 0}, {2, 0}}, {{3, 1}, {3, 2}}, {{3, 4}, {3, 5}}, {{1, 6}, {2, 6}},
    {{0, 4}, {0, 5}}, {{0, 1}, {0, 2}}, {{1, 3}, {2, 3}},
};

// Every glyph is a non-empty union of whole segments; punctuation may share
// the glyph of a letter or digit.
Rule seven_segments() {
  Rule rule;
  rule.check = [](const Glyphs& g, Faults& faults) {
    for (int code = 33; code <= 126; ++code) {
      // Redraws the glyph from its lit segments, for comparison with the real bytes. Four columns
      // are assumed, so the rule suits only a font of that width.
      std::vector<unsigned char> rebuilt(4, 0);
      for (const auto& segment : kSegments) {
        const bool first = g.ink(code, segment[0].first, segment[0].second);
        const bool second = g.ink(code, segment[1].first, segment[1].second);
        if (first != second)
          faults.push_back(name_of(code) + " has half a segment:\n" + g.art(code));
        // Adds the whole segment even if just its first pixel is inked, so a half segment also
        // fails the comparison below. For '8' all seven are lit: column 0 gets rows 1, 2, 4 and 5
        // (0x36), column 1 gets rows 0, 3 and 6 (0x49).
        if (first) {
          for (const auto& p : segment)
            rebuilt[p.first] |= static_cast<unsigned char>(1 << p.second);
        }
      }
      const unsigned char* bytes = g.bytes(code);
      // The comparison also catches ink that belongs to no segment, such as a corner pixel, which
      // the loop above never looks at.
      if (g.blank(code) || std::vector<unsigned char>(bytes, bytes + 4) != rebuilt) {
        faults.push_back(name_of(code) + " is not made of whole segments:\n" + g.art(code));
      }
    }
  };
  rule.allows_equal = [](const Glyphs& g, int a, int b) {
    // Letters and digits must stay distinct as far as this rule goes; a lower-case letter that
    // repeats its capital is excused by lower_repeats_capitals instead.
    if (is_alnum(a) && is_alnum(b)) return false;
    // The two glyphs are already known to be equal, so comparing `a` is enough. Two punctuation
    // marks may match each other only if some letter or digit has that glyph too.
    for (int code = 33; code <= 126; ++code) {
      if (is_alnum(code) && g.same(code, a)) return true;
    }
    return false;
  };
  return rule;
}

// One row of the table that drives the tests: the font and what is expected of it.
struct FontCase {
  const char* name;
  const Font* font;
  // Columns of the cell, which is also the number of bytes per glyph.
  int width;
  std::vector<Rule> rules;
};

// The order counts: ThePublicTableListsEveryFontOnceInOrder compares this list with builtin_fonts
// index by index, so a new font needs a row at the same place in both.
std::vector<FontCase> font_cases() {
  const std::string caps_digits = kCapitals + kDigits;
  return {
      {"5x5",
       &font_5x5_obj,
       6,
       {all_rows(2, 6), caps_rows(2, 6), columns_of(caps_digits, 0, 4), column_blank_except(5, "_"),
        lower_repeats_capitals(), sample('A', {0x7C, 0x24, 0x24, 0x24, 0x7C, 0x00})}},
      {"7linedigital",
       &font_7linedigital_obj,
       4,
       {seven_segments(), lower_repeats_capitals("abghly"), sample('8', {0x36, 0x49, 0x49, 0x36})}},
      {"acme_5_outlines",
       &font_acme_5_outlines_obj,
       6,
       {rows_of(kCapitals, 0, 6, true), hollow(kCapitals), lower_repeats_capitals()}},
      {"aztech",
       &font_aztech_obj,
       6,
       {caps_rows(1, 5), column_blank_among(kCapitals, 0, "ANX"), column_mostly_blank(0, 67),
        true_lower_case(), rows_of("abcdefghijklmnopqrstuvwxyz", 1, 7), descenders(7),
        blank_glyphs("~")}},
      {"BMplain",
       &font_BMplain_obj,
       6,
       {caps_rows(1, 5), column_mostly_blank(5, 90), capital_widths({5}, 75), true_lower_case(),
        descenders()}},
      {"BMSPA",
       &font_BMSPA_obj,
       8,
       {caps_rows(0, 6), column_blank_among(kCapitals, 0, "T"), capital_widths({7}, 75),
        blank_glyphs("\\^|`"), lower_repeats_capitals(),
        sample('A', {0x00, 0x7E, 0x01, 0x09, 0x09, 0x09, 0x09, 0x7E})}},
      {"Blokus",
       &font_Blokus_obj,
       6,
       {all_rows(1, 7), caps_rows(1, 6), true_lower_case(), descenders(7)}},
      {"bubblesstandard",
       &font_bubblesstandard_obj,
       7,
       {rows_of(kCapitals, 0, 6), true_lower_case(), descenders(7)}},
      {"Commo_Monospaced",
       &font_Commo_Monospaced_obj,
       8,
       {caps_rows(0, 6), capital_blocks(2, 2, 100), capital_widths({5, 6}, 75),
        lower_repeats_capitals()}},
      {"crackers",
       &font_crackers_obj,
       6,
       {caps_rows(1, 6), rows_of("abcdefghijklmnopqrstuvwxyz", 2, 6), true_lower_case(),
        capital_blocks(3, 3, 75)}},
      {"formplex12",
       &font_formplex12_obj,
       8,
       {caps_rows(1, 5), column_blank_except(7, "&@"), capital_blocks(2, 3, 75),
        lower_repeats_capitals()}},
      {"haiku",
       &font_haiku_obj,
       6,
       {column_mostly_blank(0, 67), true_lower_case(), descenders(), shared_glyph("#%<>\\^{}~`")}},
      {"HISKYF21",
       &font_HISKYF21_obj,
       6,
       {all_rows(2, 6, "^{}~`"), caps_rows(2, 6), shared_glyph("^{}~`", 7),
        lower_repeats_capitals(), sample('A', {0x60, 0x18, 0x14, 0x14, 0x18, 0x60}),
        sample('a', {0x60, 0x18, 0x14, 0x14, 0x18, 0x60})}},
      {"homespun",
       &font_homespun_obj,
       7,
       {caps_rows(0, 6), ink_width_of("MW", 7), capital_widths({4}, 75), thin_capitals(),
        true_lower_case(), descenders(7)}},
      {"HUNTER",
       &font_HUNTER_obj,
       8,
       {all_rows(0, 6), rows_of(kCapitals, 0, 6, true), column_blank_except(7, ""),
        capital_widths({7}, 75), capital_blocks(2, 2, 100), lower_repeats_capitals()}},
      {"m38",
       &font_m38_obj,
       8,
       {rows_of(kCapitals, 0, 7, true), capital_widths({8}, 75), capital_blocks(2, 2, 100),
        lower_repeats_capitals(), sample('A', {0xFF, 0xFF, 0xDB, 0x1B, 0x1B, 0xDB, 0xFF, 0xFF})}},
      {"Minimum",
       &font_Minimum_obj,
       6,
       {all_rows(1, 5), caps_rows(1, 5), capital_widths({4, 5}, 75), lower_repeats_capitals()}},
      {"Minimum_1",
       &font_Minimum_1_obj,
       7,
       {rows_of(kCapitals, 0, 6, true), rows_of("abcdefghijklmnopqrstuvwxyz", 0, 6),
        hollow(kCapitals + "abcdefghijklmnopqrstuvwxyz"),
        lower_repeats_capitals("abdgijkmopqrvw")}},
      {"pzim3x5",
       &font_pzim3x5_obj,
       3,
       {all_rows(1, 5), rows_of(caps_digits, 1, 5, true), ink_width_of(caps_digits, 3),
        lower_repeats_capitals(), sample('T', {0x02, 0x3E, 0x02})}},
      {"Raumsond",
       &font_Raumsond_obj,
       5,
       {rows_of("BCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 2, 6), rows_of("A", 1, 6, true),
        lower_repeats_capitals("aefgimrwy")}},
      {"renew",
       &font_renew_obj,
       7,
       {rows_of(kCapitals, 1, 6, true), capital_widths({4, 5}, 75), thin_capitals(),
        lower_drops_a_row()}},
      {"sloth", &font_sloth_obj, 6, {squat_letters()}},
      {"SUPERDIG",
       &font_SUPERDIG_obj,
       6,
       {all_rows(2, 6), caps_rows(2, 6), capital_blocks(2, 2, 100, 4, 6), blank_glyphs("#%*^{}~|`"),
        lower_repeats_capitals(), sample('0', {0x7C, 0x44, 0x44, 0x44, 0x7C, 0x1C})}},
      {"tama_mini02",
       &font_tama_mini02_obj,
       5,
       {caps_rows(0, 5), capital_widths({4}, 75), column_mostly_blank(4, 67), true_lower_case(),
        descenders()}},
      {"zxpix",
       &font_zxpix_obj,
       6,
       {caps_rows(0, 5), capital_widths({6}, 75), true_lower_case(), descenders()}},
  };
}

// GoogleTest finds this overload through the type's namespace and prints the font's name;
// otherwise it would dump the bytes of the struct.
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

// Each TEST_P below runs once per FontCase, so a failure names the font concerned.
class BuiltinFont : public ::testing::TestWithParam<FontCase> {};

TEST_P(BuiltinFont, HasNinetySixGlyphsOfItsWidthAndEightRows) {
  const FontCase& c = GetParam();
  EXPECT_EQ(c.font->get_bytes_per_char(), c.width);
  EXPECT_EQ(c.font->get_char_height(), 8);
  // Stops here on null, because the next line does pointer arithmetic on the result.
  ASSERT_NE(c.font->get_char_data(0), nullptr);
  // Glyphs lie back to back: in a font 6 wide, index 95 (code 127) starts at byte 570. With the
  // null at index 96 this pins the count to exactly 96.
  EXPECT_EQ(c.font->get_char_data(95), c.font->get_char_data(0) + 95 * c.width);
  EXPECT_EQ(c.font->get_char_data(96), nullptr);
  EXPECT_EQ(c.font->get_char_data(-1), nullptr);
}

TEST_P(BuiltinFont, SpaceAndCode127AreBlankAndEveryPrintableGlyphIsDrawn) {
  const Glyphs g(*GetParam().font);
  EXPECT_TRUE(g.blank(32));
  EXPECT_TRUE(g.blank(127));
  Faults faults;
  std::string may_be_blank;
  // A blank glyph is accepted if any of the font's rules allows it.
  for (const Rule& rule : GetParam().rules) may_be_blank += rule.may_be_blank;
  for (int code = 33; code <= 126; ++code) {
    // A blank letter whose capital is just as blank is not reported again, since the capital is
    // already checked in this same loop.
    const bool lower_copy_of_blank = is_lower(code) && g.same(code, code - 32);
    const bool allowed =
        may_be_blank.find(static_cast<char>(code)) != std::string::npos || lower_copy_of_blank;
    if (g.blank(code) && !allowed) faults.push_back(name_of(code) + " is blank");
  }
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST_P(BuiltinFont, KeepsTheLookItsDescriptionPromises) {
  const Glyphs g(*GetParam().font);
  Faults faults;
  // Collects the faults of all the rules before reporting, so one broken rule does not hide the
  // next.
  for (const Rule& rule : GetParam().rules) rule.check(g, faults);
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST_P(BuiltinFont, NoTwoGlyphsAreAlikeUnlessTheyShare) {
  const Glyphs g(*GetParam().font);
  for (int a = 33; a <= 126; ++a) {
    // Starts above `a`, so each pair is visited once with the smaller code first. The space and
    // code 127 stay out, since both are blank and would always match.
    for (int b = a + 1; b <= 126; ++b) {
      if (!g.same(a, b)) continue;
      bool allowed = false;
      for (const Rule& rule : GetParam().rules) {
        // Asks in both orders because rules such as lower_repeats_capitals recognise a pair in one
        // order only. One rule's consent is enough.
        allowed = allowed || rule.allows_equal(g, a, b) || rule.allows_equal(g, b, a);
      }
      if (!allowed)
        ADD_FAILURE() << name_of(a) << " and " << name_of(b) << " are the same glyph:\n"
                      << g.art(a);
    }
  }
}

// The name becomes the last part of the test's name, so it must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllFonts, BuiltinFont, ::testing::ValuesIn(font_cases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(BuiltinFonts, ThePublicTableListsEveryFontOnceInOrder) {
  const std::vector<FontCase> cases = font_cases();
  // Both sizes are asserted before the loop, which would otherwise index past the shorter list.
  ASSERT_EQ(std::size(builtin_fonts), cases.size());
  ASSERT_EQ(builtin_font_count, cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_STREQ(builtin_fonts[i].name, cases[i].name);
    // Compares addresses: the entry must be the very font object, not one with equal contents.
    EXPECT_EQ(builtin_fonts[i].font, cases[i].font);
  }
}

TEST(BuiltinFonts, AreFoundByNameInAnyCase) {
  struct Lookup {
    const char* asked;
    const Font* found;  // null: no such font
  };
  // Besides the case variants, the list has near misses: a name cut short, one with a letter too
  // many, and "Minimum_", which lies between the real names Minimum and Minimum_1. A match must
  // cover the whole name.
  const Lookup lookups[] = {
      {"HUNTER", &font_HUNTER_obj},
      {"hunter", &font_HUNTER_obj},
      {"Hunter", &font_HUNTER_obj},
      {"minimum_1", &font_Minimum_1_obj},
      {"Minimum", &font_Minimum_obj},
      {"5x5", &font_5x5_obj},
      {"commo_monospaced", &font_Commo_Monospaced_obj},
      {"HUNTE", nullptr},
      {"HUNTERS", nullptr},
      {"Minimum_", nullptr},
      {"", nullptr},
      {"font_HUNTER", nullptr},
      {nullptr, nullptr},
  };
  for (const Lookup& l : lookups) {
    const NamedFont* named = find_builtin_font(l.asked);
    // Gives the null row a readable label for the failure message.
    const char* shown = l.asked == nullptr ? "(null)" : l.asked;
    if (l.found == nullptr) {
      EXPECT_EQ(named, nullptr) << shown;
    } else {
      // Must be an ASSERT, since the next line reads through the pointer.
      ASSERT_NE(named, nullptr) << shown;
      EXPECT_EQ(named->font, l.found) << shown;
    }
  }
}

TEST(BuiltinFonts, NoTwoNamesDifferOnlyInCase) {
  // The lookup ignores case, so of two names differing only in case one would return the other's
  // entry and fail. The loop variable is a reference because the address of the table's own
  // element is compared.
  for (const NamedFont& f : builtin_fonts) EXPECT_EQ(find_builtin_font(f.name), &f) << f.name;
}

}  // namespace
