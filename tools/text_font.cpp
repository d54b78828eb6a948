/*
 * Turns the text form of a bitmap font into C++ source and a header, and can write a font back as
 * text. Text goes through ArtParser, which fills a TextFont line by line and then sorts and
 * cross-checks it; pack_text_font crops a copy, lays out bitmaps, ranges and kerning, and prints
 * them as arrays. Packing relies on the sorted, duplicate-free glyphs that parsing leaves.
 * Failures travel as a false result with a line number and a reason, which text_font_pack_main
 * prints before anything is written.
 */
#include "tools/text_font.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "frame_files/whole_files.h"
#include "tools/tool_support.h"

namespace {

// The line without its comment (from ';') and without a trailing '\r'.
std::string_view content_of(std::string_view line) {
  // The result is a view into the caller's text, so nothing is copied and it lives only as long as
  // that text.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t semicolon = line.find(';');
  if (semicolon != std::string_view::npos) line = line.substr(0, semicolon);
  return line;
}

// The range is tested only after the word has parsed, so `value` is not compared unless it holds a
// number. Both bounds are inclusive.
bool parse_int(std::string_view w, long long low, long long high, long long& value) {
  return parse_whole_number(w, value) && value >= low && value <= high;
}

// U+XXXX with 4 to 6 hexadecimal digits, at most U+10FFFF.
bool parse_code_point(std::string_view w, std::uint32_t& value) {
  // Six to eight characters are "U+" and four to six digits; the size test comes first so that
  // w[0] and w[1] exist.
  if (w.size() < 6 || w.size() > 8 || w[0] != 'U' || w[1] != '+') return false;
  unsigned long v = 0;
  const auto [end, error] = std::from_chars(w.data() + 2, w.data() + w.size(), v, 16);
  // from_chars stops at the first character that is no digit, so the end must be checked too:
  // "U+00G1" would otherwise pass as 0. Six digits can also exceed the limit, as in U+110000.
  if (error != std::errc() || end != w.data() + w.size() || v > 0x10FFFFul) return false;
  value = static_cast<std::uint32_t>(v);
  return true;
}

// Reads the art in one pass, one line at a time, into the caller's font. It holds references and
// views only, so the text, the font and the fault must all outlive it. Parsing stops at the first
// fault, which leaves the font partly filled.
class ArtParser {
 public:
  ArtParser(std::string_view text, TextFont& font, TextFontFault& fault)
      : text_(text), font_(font), fault_(fault) {}

  bool run() {
    font_ = TextFont{};
    bool have_name = false, have_ascent = false, have_descent = false, have_line_height = false;
    // Points into font_.glyphs, which moves its elements when it grows. It is therefore cleared at
    // every keyword line and taken afresh after each glyph line.
    TextGlyph* glyph = nullptr;  // the glyph whose rows may follow
    bool rows_ended = true;
    while (next_line()) {
      // A line that is blank or holds only a comment also ends the rows, so a glyph's rows must
      // follow each other without a gap.
      if (words_.empty()) {
        rows_ended = true;
        continue;
      }
      const std::string_view key = words_[0];
      if (key[0] == '#' || key[0] == '.') {
        if (glyph == nullptr || rows_ended) {
          return fail("a row of pixels outside a glyph: rows follow their glyph line directly");
        }
        if (!row(*glyph)) return false;
        continue;
      }
      rows_ended = true;
      glyph = nullptr;
      // Until the name is known no other keyword is accepted, so text of some other kind fails at
      // its first line with words on it.
      if (!have_name && key != "bitmap_font") {
        return fail("expected 'bitmap_font NAME' first, found '" + std::string(key) + "'");
      }
      long long v = 0;
      if (key == "bitmap_font") {
        if (have_name) return fail("a second 'bitmap_font' line");
        if (words_.size() != 2) return fail("expected: bitmap_font NAME");
        if (!is_cpp_name(std::string(words_[1]))) {
          return fail("the name '" + std::string(words_[1]) +
                      "' must be letters, digits and '_', not starting with a digit and not a "
                      "C++ keyword: it becomes a C++ name");
        }
        font_.name = std::string(words_[1]);
        have_name = true;
      } else if (key == "ascent" || key == "descent" || key == "line_height") {
        // Ascent and descent may be negative, but a line height must be at least 1.
        const long long low = key == "line_height" ? 1 : -kTextFontMaxMetric;
        if (words_.size() != 2 || !parse_int(words_[1], low, kTextFontMaxMetric, v)) {
          return fail("expected: " + std::string(key) + " N, N from " + std::to_string(low) +
                      " to " + std::to_string(kTextFontMaxMetric));
        }
        // Picks the flag that belongs to this keyword, so one test and one assignment serve all
        // three metrics. The value is chosen by the same keyword below.
        bool& seen = key == "ascent"    ? have_ascent
                     : key == "descent" ? have_descent
                                        : have_line_height;
        if (seen) return fail("'" + std::string(key) + "' is given twice");
        seen = true;
        (key == "ascent"    ? font_.ascent
         : key == "descent" ? font_.descent
                            : font_.line_height) = static_cast<int>(v);
      } else if (key == "glyph") {
        if (!glyph_line()) return false;
        glyph = &font_.glyphs.back();
        rows_ended = false;
      } else if (key == "kern") {
        if (!kern_line()) return false;
      } else {
        return fail("unknown line '" + std::string(key) +
                    "': expected bitmap_font, ascent, descent, line_height, glyph or kern");
      }
    }
    line_number_ = 0;
    if (!have_name) return fail("no 'bitmap_font NAME' line");
    if (!have_ascent || !have_descent || !have_line_height) {
      return fail(std::string("no '") +
                  (!have_ascent    ? "ascent"
                   : !have_descent ? "descent"
                                   : "line_height") +
                  " N' line");
    }
    return finish();
  }

 private:
  // Reports against line_number_ and returns false, so that a caller can fail and return in one
  // statement.
  bool fail(const std::string& reason) {
    fault_.line = line_number_;
    fault_.reason = reason;
    return false;
  }

  // Splits off the next line and its words, counting from 1. A last line without '\n' is still
  // read, and a '\n' at the very end adds no empty line after it.
  bool next_line() {
    if (position_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', position_);
    if (end == std::string_view::npos) end = text_.size();
    words_ = words_of(content_of(text_.substr(position_, end - position_)));
    position_ = end + 1;
    ++line_number_;
    return true;
  }

  // glyph U+XXXX advance A left L top T
  bool glyph_line() {
    static const char* const kUsage = "expected: glyph U+XXXX advance A left L top T";
    // All eight words are required in this order, as in "glyph U+0041 advance 7 left 1 top 9"; the
    // fixed words sit at 2, 4 and 6 and the numbers at 3, 5 and 7.
    if (words_.size() != 8 || words_[2] != "advance" || words_[4] != "left" || words_[6] != "top") {
      return fail(kUsage);
    }
    TextGlyph g;
    // The line is kept with the glyph because duplicates and ink that is too large are found only
    // later, when the parser has moved on.
    g.line = line_number_;
    if (!parse_code_point(words_[1], g.code_point)) {
      return fail("'" + std::string(words_[1]) + "' is not a code point U+0000 to U+10FFFF");
    }
    long long advance = 0, left = 0, top = 0;
    if (!parse_int(words_[3], 0, kTextGlyphMaxAdvance, advance)) {
      return fail("the advance of " + code_point_name(g.code_point) + " must be 0 to " +
                  std::to_string(kTextGlyphMaxAdvance));
    }
    if (!parse_int(words_[5], -kTextFontMaxMetric, kTextFontMaxMetric, left) ||
        !parse_int(words_[7], -kTextFontMaxMetric, kTextFontMaxMetric, top)) {
      return fail("left and top of " + code_point_name(g.code_point) +
                  " must be whole numbers from " + std::to_string(-kTextFontMaxMetric) + " to " +
                  std::to_string(kTextFontMaxMetric));
    }
    g.advance = static_cast<int>(advance);
    g.left = static_cast<int>(left);
    g.top = static_cast<int>(top);
    // Tested before the glyph is added, so the font never holds more than the maximum.
    if (font_.glyphs.size() >= static_cast<std::size_t>(kTextFontMaxGlyphs)) {
      return fail("more than " + std::to_string(kTextFontMaxGlyphs) + " glyphs");
    }
    font_.glyphs.push_back(std::move(g));
    return true;
  }

  // Adds one row to the glyph. After each successful call g.ink holds exactly g.width * g.height
  // entries, which the cropping and printing code relies on when it indexes y * width + x.
  bool row(TextGlyph& g) {
    if (words_.size() != 1)
      return fail("a row of " + code_point_name(g.code_point) + " has a space in it");
    const std::string_view r = words_[0];
    for (char c : r) {
      if (c != '#' && c != '.') {
        return fail(std::string("stray '") + c + "' in a row of " + code_point_name(g.code_point) +
                    ": only '#' (ink) and '.' (paper)");
      }
    }
    // The first row fixes the width and is the only one measured against the limit; later rows
    // must match it exactly.
    if (g.height == 0) {
      if (r.size() > static_cast<std::size_t>(kTextFontMaxMetric)) {
        return fail("a row of " + code_point_name(g.code_point) + " is wider than " +
                    std::to_string(kTextFontMaxMetric));
      }
      g.width = static_cast<int>(r.size());
    } else if (static_cast<int>(r.size()) != g.width) {
      return fail("row " + std::to_string(g.height + 1) + " of " + code_point_name(g.code_point) +
                  " is " + std::to_string(r.size()) + " wide, the first is " +
                  std::to_string(g.width));
    }
    if (g.height >= kTextFontMaxMetric) {
      return fail(code_point_name(g.code_point) + " has more than " +
                  std::to_string(kTextFontMaxMetric) + " rows");
    }
    for (char c : r) g.ink.push_back(c == '#' ? 1 : 0);
    ++g.height;
    return true;
  }

  // kern U+XXXX U+YYYY ADJUST
  bool kern_line() {
    // Only the form of the line is checked here. Whether both glyphs exist is left to finish(), so
    // kern lines may come before the glyphs they name.
    TextKerning k;
    k.line = line_number_;
    long long adjust = 0;
    if (words_.size() != 4 || !parse_code_point(words_[1], k.left) ||
        !parse_code_point(words_[2], k.right) ||
        !parse_int(words_[3], kTextGlyphMinOffset, kTextGlyphMaxOffset, adjust)) {
      return fail("expected: kern U+XXXX U+YYYY N, N from " + std::to_string(kTextGlyphMinOffset) +
                  " to " + std::to_string(kTextGlyphMaxOffset));
    }
    k.adjust = static_cast<int>(adjust);
    font_.kerning.push_back(k);
    return true;
  }

  // Puts glyphs and pairs in the order that packing needs, then checks what can be seen only with
  // the whole font at hand. Because it runs on sorted lists, the fault reported is the first by
  // code point, not the first in the text.
  bool finish() {
    // The sort is stable so that of two glyphs with the same code point the earlier line stays in
    // front, and the message can name it as the first.
    std::stable_sort(
        font_.glyphs.begin(), font_.glyphs.end(),
        [](const TextGlyph& a, const TextGlyph& b) { return a.code_point < b.code_point; });
    // Sorting has made equal code points neighbours, so comparing each glyph with the one before
    // finds every duplicate.
    for (std::size_t i = 1; i < font_.glyphs.size(); ++i) {
      if (font_.glyphs[i].code_point == font_.glyphs[i - 1].code_point) {
        line_number_ = font_.glyphs[i].line;
        return fail(code_point_name(font_.glyphs[i].code_point) +
                    " is given twice (first on line " + std::to_string(font_.glyphs[i - 1].line) +
                    ")");
      }
    }
    auto has_glyph = [&](std::uint32_t cp) {
      return std::binary_search(
          font_.glyphs.begin(), font_.glyphs.end(), cp, [](const auto& a, const auto& b) {
            // binary_search calls the comparison both ways round, glyph against code point and
            // code point against glyph, so the type of `a` decides which side has the member.
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, TextGlyph>) {
              return a.code_point < b;
            } else {
              return a < b.code_point;
            }
          });
    };
    std::stable_sort(font_.kerning.begin(), font_.kerning.end(),
                     [](const TextKerning& a, const TextKerning& b) {
                       return a.left != b.left ? a.left < b.left : a.right < b.right;
                     });
    for (std::size_t i = 0; i < font_.kerning.size(); ++i) {
      const TextKerning& k = font_.kerning[i];
      line_number_ = k.line;
      if (!has_glyph(k.left) || !has_glyph(k.right)) {
        // Names the side without a glyph; if both lack one, the left is named.
        return fail("kerning of " + code_point_name(has_glyph(k.left) ? k.right : k.left) +
                    ", which has no glyph");
      }
      if (i > 0 && font_.kerning[i - 1].left == k.left && font_.kerning[i - 1].right == k.right) {
        return fail("the pair " + code_point_name(k.left) + " " + code_point_name(k.right) +
                    " is kerned twice (first on line " + std::to_string(font_.kerning[i - 1].line) +
                    ")");
      }
    }
    return true;
  }

  std::string_view text_;
  TextFont& font_;
  TextFontFault& fault_;
  // Where the next line starts; one past the end of text_ after a last line without '\n'.
  std::size_t position_ = 0;
  // The line that fail() reports. next_line() counts it up, and the checks after the last line set
  // it by hand.
  int line_number_ = 0;
  // Views into text_ that are replaced with each line; whatever must last longer is copied into
  // the font.
  std::vector<std::string_view> words_;
};

// Code points that are shown as themselves in comments: not controls, not
// surrogates, not the ones that would break a comment line.
bool printable(std::uint32_t c) {
  return (c > 0x20 && c < 0x7F) || (c >= 0xA1 && c < 0xD800 && c != 0xAD) ||
         (c >= 0xE000 && c <= 0x10FFFF && c != 0xFEFF && (c < 0xFFF0 || c == 0xFFFD));
}

std::string hex_code(std::uint32_t c) {
  char buffer[16];
  // Pads to four digits but lets larger values take five or six, which is the form
  // parse_code_point reads: 0x41 gives U+0041 and 0x1F600 gives U+1F600.
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

// The plain bitmap: w x h bits, first pixel in the top bit of the first byte.
std::vector<std::uint8_t> packed_bits(const TextGlyph& g) {
  // Rows are not padded, so only the total is rounded up to whole bytes: a 5 x 3 glyph has 15
  // pixels in 2 bytes. Pixel 10 is bit 0x80 >> 2 = 0x20 of byte 1.
  std::vector<std::uint8_t> bytes((g.ink.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < g.ink.size(); ++i) {
    if (g.ink[i] != 0) bytes[i / 8] = static_cast<std::uint8_t>(bytes[i / 8] | (0x80u >> (i % 8)));
  }
  return bytes;
}

// The runs of renderer/bitmap_font.h: paper and ink alternately from paper,
// each as 4-bit codes, the last run included.
std::vector<std::uint8_t> run_codes(const TextGlyph& g) {
  // Runs go on from one row into the next. As paper comes first, a glyph whose first pixel is ink
  // starts with a run of 0.
  std::vector<std::uint8_t> nibbles;
  std::size_t i = 0;
  bool ink = false;
  while (i < g.ink.size()) {
    std::size_t run = 0;
    while (i < g.ink.size() && (g.ink[i] != 0) == ink) {
      ++run;
      ++i;
    }
    // The code 15 means fifteen pixels with more of the same run to come, so a run always ends in
    // a code below 15: 20 becomes 15, 5 and exactly 15 becomes 15, 0. Without that 0 the next run
    // would be taken for the rest of this one.
    for (; run >= 15; run -= 15) nibbles.push_back(15);
    nibbles.push_back(static_cast<std::uint8_t>(run));
    ink = !ink;
  }
  std::vector<std::uint8_t> bytes((nibbles.size() + 1) / 2, 0);
  // The first code of a pair goes in the high half of the byte, so runs 2 and 3 become 0x23. An
  // odd number of codes leaves the last low half 0.
  for (std::size_t n = 0; n < nibbles.size(); ++n) {
    bytes[n / 2] =
        static_cast<std::uint8_t>(bytes[n / 2] | (n % 2 == 0 ? nibbles[n] << 4 : nibbles[n]));
  }
  return bytes;
}

// Prints the bytes from `from` up to but not including `to`, each with its comma, so that lists
// can follow one another inside one array.
std::string byte_list(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X,", bytes[i]);
    out += hex;
    if (i + 1 < to) out += ' ';
  }
  return out;
}

// A text font's art is read whole, with the same limit as the built-in
// fonts' art; a folder or an oversized file is named as such.
constexpr std::size_t kMaxArtBytes = 16u << 20;

bool read_file(const std::string& path, std::string& text, std::string& error) {
  return read_whole_file(path, text, error, kMaxArtBytes);
}

}  // namespace

// Decides by the first line that has words, split just as the parser splits it, so leading
// comments and blank lines do not matter. Text without such a line is not art.
bool is_text_font_art(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size()) {
    std::size_t end = text.find('\n', position);
    if (end == std::string_view::npos) end = text.size();
    const std::vector<std::string_view> words =
        words_of(content_of(text.substr(position, end - position)));
    position = end + 1;
    if (!words.empty()) return words[0] == "bitmap_font";
  }
  return false;
}

// The font is cleared at the start, so nothing of its former content survives, even on failure.
// The fault is written only when the result is false.
bool parse_text_font(std::string_view text, TextFont& font, TextFontFault& fault) {
  ArtParser parser(text, font, fault);
  return parser.run();
}

void crop_to_ink(TextGlyph& g) {
  // The box starts inside out, so the first ink pixel sets all four sides, and x1 is still -1 if
  // there was none.
  int x0 = g.width, x1 = -1, y0 = g.height, y1 = -1;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      if (g.ink[static_cast<std::size_t>(y) * g.width + x] == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  // A glyph without ink, such as a space, becomes 0 x 0 with no offsets. Its advance stays, as the
  // pen must still move.
  if (x1 < 0) {
    g.width = g.height = 0;
    g.left = g.top = 0;
    g.ink.clear();
    return;
  }
  std::vector<std::uint8_t> ink;
  for (int y = y0; y <= y1; ++y) {
    // Still indexes with the old width, so g.width may change only after this copy.
    for (int x = x0; x <= x1; ++x) ink.push_back(g.ink[static_cast<std::size_t>(y) * g.width + x]);
  }
  // Moves the offsets so that the ink stays where it was. With one blank column and two blank rows
  // cut off, left 0 becomes 1 and top 9 becomes 7, since top counts upwards from the baseline.
  g.left += x0;
  g.top -= y0;
  g.width = x1 - x0 + 1;
  g.height = y1 - y0 + 1;
  g.ink = std::move(ink);
}

std::string code_point_name(std::uint32_t code_point) {
  std::string name = hex_code(code_point);
  // The closing quote matters in generated comments: after U+005C it keeps the backslash from
  // ending the line, where C++ would join the next line to the comment.
  if (printable(code_point)) name += " '" + utf8_of(code_point) + "'";
  return name;
}

// Writes the format that ArtParser reads. `origin` must be a single line, because only its first
// line stands behind the ';'.
std::string text_font_art(const TextFont& font, const std::string& origin) {
  std::ostringstream out;
  out << "; " << origin << "\n"
      << "; Each glyph: its code point, how far the pen moves after it, and where\n"
      << "; its rows of pixels ('#' ink, '.' paper) lie: `left` columns right of\n"
      << "; the pen, the first row `top` rows above the baseline.\n"
      << "bitmap_font " << font.name << "\n"
      << "ascent " << font.ascent << "\n"
      << "descent " << font.descent << "\n"
      << "line_height " << font.line_height << "\n";
  for (const TextGlyph& g : font.glyphs) {
    // The blank line before each glyph ends the rows of the one before. The code point is written
    // as a number, and the character itself only behind ';', so a glyph for ';' or '#' cannot
    // upset the parser.
    out << "\nglyph " << hex_code(g.code_point) << " advance " << g.advance << " left " << g.left
        << " top " << g.top;
    if (printable(g.code_point)) out << "  ; " << utf8_of(g.code_point);
    out << "\n";
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        out << (g.ink[static_cast<std::size_t>(y) * g.width + x] != 0 ? '#' : '.');
      }
      out << "\n";
    }
  }
  if (!font.kerning.empty()) out << "\n";
  for (const TextKerning& k : font.kerning) {
    out << "kern " << hex_code(k.left) << " " << hex_code(k.right) << " " << k.adjust;
    if (printable(k.left) && printable(k.right)) {
      out << "  ; " << utf8_of(k.left) << utf8_of(k.right);
    }
    out << "\n";
  }
  return out.str();
}

// Expects glyphs sorted by code point without duplicates, and a glyph for each side of every
// kerning pair, as parse_text_font leaves them. All checks come before any packing, so on failure
// `packed` is empty.
bool pack_text_font(const TextFont& input, bool compress, const std::string& source_name,
                    const std::string& header_file, PackedTextFont& packed, TextFontFault& fault) {
  packed = PackedTextFont{};
  // Cropping changes the glyphs, so it works on a copy and leaves the caller's font as it was.
  TextFont font = input;
  auto fail = [&](int line, const std::string& reason) {
    fault.line = line;
    fault.reason = reason;
    return false;
  };
  if (font.glyphs.empty()) return fail(0, "the font has no glyph");
  for (TextGlyph& g : font.glyphs) {
    // Cropped before it is measured, so blank margins in the art do not count towards the largest
    // size, and the offsets tested below are those of the ink itself.
    crop_to_ink(g);
    if (g.width > kTextGlyphMaxSide || g.height > kTextGlyphMaxSide) {
      return fail(g.line, code_point_name(g.code_point) + " inks " + std::to_string(g.width) +
                              " x " + std::to_string(g.height) + " pixels; a glyph holds " +
                              std::to_string(kTextGlyphMaxSide) + " x " +
                              std::to_string(kTextGlyphMaxSide) + " at most");
    }
    if (g.left < kTextGlyphMinOffset || g.left > kTextGlyphMaxOffset ||
        g.top < kTextGlyphMinOffset || g.top > kTextGlyphMaxOffset) {
      return fail(g.line, code_point_name(g.code_point) + " has its ink " + std::to_string(g.left) +
                              " columns right of the pen and " + std::to_string(g.top) +
                              " rows above the baseline; both must lie within " +
                              std::to_string(kTextGlyphMinOffset) + " to " +
                              std::to_string(kTextGlyphMaxOffset));
    }
  }

  // Glyph bitmaps one after another, each from a whole byte; ranges of
  // consecutive code points, a new one also where an offset from the
  // range's start would not fit the glyph's 15 bits.
  struct Range {
    // `first` is a code point, `bitmaps` the position of the range's first byte among all the
    // bitmaps, and `first_glyph` an index into the glyph array.
    std::uint32_t first;
    std::uint32_t bitmaps;
    std::uint32_t count;
    std::uint32_t first_glyph;
  };
  std::vector<Range> ranges;
  std::vector<std::uint8_t> bitmaps;
  std::vector<unsigned> offsets;    // from the range's first byte
  std::vector<std::size_t> starts;  // from the font's first byte
  std::vector<bool> compressed;
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const TextGlyph& g = font.glyphs[i];
    // A range that starts at U+0041 and holds 3 glyphs goes on only with U+0044. The limit of
    // 0x7FFF applies to where a bitmap starts, not to where it ends, and leaves bit 15 free for
    // the mark of a glyph stored as runs.
    const bool continues =
        !ranges.empty() && g.code_point == ranges.back().first + ranges.back().count &&
        ranges.back().count < 65535 && bitmaps.size() - ranges.back().bitmaps <= 0x7FFF;
    if (!continues) {
      ranges.push_back(Range{g.code_point, static_cast<std::uint32_t>(bitmaps.size()), 0,
                             static_cast<std::uint32_t>(i)});
    }
    ++ranges.back().count;
    // Taken after a new range may have been opened, so the first glyph of each range has offset 0.
    offsets.push_back(static_cast<unsigned>(bitmaps.size() - ranges.back().bitmaps));
    starts.push_back(bitmaps.size());
    std::vector<std::uint8_t> bytes = packed_bits(g);
    bool runs = false;
    if (compress && !bytes.empty()) {
      std::vector<std::uint8_t> codes = run_codes(g);
      // Runs are used only where they are strictly shorter, so compressing never makes a glyph
      // larger; at equal size it stays a plain bitmap.
      if (codes.size() < bytes.size()) {
        bytes = std::move(codes);
        runs = true;
      }
    }
    compressed.push_back(runs);
    packed.compressed_glyphs += runs ? 1 : 0;
    bitmaps.insert(bitmaps.end(), bytes.begin(), bytes.end());
  }

  // Kerning by glyph index; the code points are sorted, so the pairs stay
  // sorted as they are.
  auto index_of = [&](std::uint32_t cp) {
    // lower_bound gives the place where the code point would go, which is the glyph itself only
    // because every kerned code point is known to have one.
    return static_cast<std::size_t>(
        std::lower_bound(font.glyphs.begin(), font.glyphs.end(), cp,
                         [](const TextGlyph& a, std::uint32_t b) { return a.code_point < b; }) -
        font.glyphs.begin());
  };

  const std::string& name = font.name;
  std::ostringstream src;
  src << "// Generated by font_pack from " << source_name << "; edit that file, not this one.\n"
      << "#include \"" << header_file << "\"\n\n"
      << "namespace {\n\n";
  // C++ has no arrays of size 0, so a font of blank glyphs only gets a single 0x00 byte.
  src << "const unsigned char bitmaps[" << std::max<std::size_t>(bitmaps.size(), 1) << "] = {\n";
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    // A glyph's bytes end where the next glyph's begin, or at the end of the bitmaps for the last
    // one. Blank glyphs take no bytes and get no line.
    const std::size_t to = i + 1 < starts.size() ? starts[i + 1] : bitmaps.size();
    if (to == starts[i]) continue;
    src << "    " << byte_list(bitmaps, starts[i], to) << "  // "
        << code_point_name(font.glyphs[i].code_point) << (compressed[i] ? ", runs" : "") << "\n";
  }
  if (bitmaps.empty()) src << "    0x00,\n";
  src << "};\n\n";
  src << "const BitmapGlyph glyphs[" << font.glyphs.size() << "] = {\n";
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const TextGlyph& g = font.glyphs[i];
    // The offset is written low byte first with the mark for runs in its top bit: offset 300
    // stored as runs is 0x812C, written as 44, 129.
    const unsigned offset = offsets[i] | (compressed[i] ? 0x8000u : 0u);
    src << "    {" << (offset & 0xFF) << ", " << (offset >> 8) << ", " << g.width << ", "
        << g.height << ", " << g.advance << ", " << g.left << ", " << g.top << "},  // "
        << code_point_name(g.code_point) << "\n";
  }
  src << "};\n\n";
  src << "const BitmapFontRange ranges[" << ranges.size() << "] = {\n";
  for (const Range& r : ranges) {
    char line[96];
    std::snprintf(line, sizeof line, "    {0x%04X, %u, %u, %u},\n", static_cast<unsigned>(r.first),
                  static_cast<unsigned>(r.bitmaps), static_cast<unsigned>(r.count),
                  static_cast<unsigned>(r.first_glyph));
    src << line;
  }
  src << "};\n\n";
  // A font without pairs gets no kerning array at all; the constructor call below then passes
  // nullptr and a count of 0.
  if (!font.kerning.empty()) {
    src << "const BitmapKerning kerning[" << font.kerning.size() << "] = {\n";
    for (const TextKerning& k : font.kerning) {
      // Glyph indexes are split like the offsets, low byte first: index 300 is written as 44, 1.
      const std::size_t l = index_of(k.left);
      const std::size_t r = index_of(k.right);
      src << "    {" << (l & 0xFF) << ", " << (l >> 8) << ", " << (r & 0xFF) << ", " << (r >> 8)
          << ", " << k.adjust << "},  // " << code_point_name(k.left) << " "
          << code_point_name(k.right) << "\n";
    }
    src << "};\n\n";
  }
  // A const object at namespace scope is private to its source file by default. The include at the
  // top of the generated source brings in the extern declaration that makes this one visible to
  // others.
  src << "}  // namespace\n\n"
      << "const BitmapFont " << name << "(bitmaps, glyphs, ranges, " << ranges.size() << ", "
      << (font.kerning.empty() ? "nullptr" : "kerning") << ", " << font.kerning.size() << ", "
      << font.ascent << ", " << font.descent << ", " << font.line_height << ");\n";

  // A font named small_7 gets the guard TEXT_FONT_SMALL_7_H. The cast to unsigned char is needed
  // because toupper is undefined for negative values.
  std::string guard = "TEXT_FONT_" + name + "_H";
  for (char& c : guard) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::ostringstream hdr;
  hdr << "// Generated by font_pack from " << source_name << "; edit that file, not this one.\n"
      << "#ifndef " << guard << "\n#define " << guard << "\n\n"
      << "#include <renderer/low_level_render.h>\n\n"
      << "// The font " << name << ": " << font.glyphs.size() << " glyphs, ascent " << font.ascent
      << ", descent " << font.descent << ", line height " << font.line_height << ".\n"
      << "// Draw with draw_text(x, baseline_y, \"text\", " << name << ").\n"
      << "extern const BitmapFont " << name << ";\n\n"
      << "#endif  // " << guard << "\n";

  packed.source = src.str();
  packed.header = hdr.str();
  packed.glyph_count = font.glyphs.size();
  packed.range_count = ranges.size();
  // Counts one byte for each of the 7 values printed per glyph and the 5 per kerning pair, and 12
  // bytes per range. 95 glyphs in one range without kerning come to 665 + 12 bytes besides the
  // bitmaps.
  packed.metric_bytes = 7 * font.glyphs.size();
  packed.bitmap_bytes = bitmaps.size();
  packed.range_bytes = sizeof(std::uint32_t) * 3 * ranges.size();
  packed.kerning_bytes = 5 * font.kerning.size();
  return true;
}

bool text_font_pack_wanted(const std::vector<std::string>& args) {
  // The option decides on its own, wherever it stands, and no file is opened.
  for (const std::string& a : args) {
    if (a == "--compress") return true;
  }
  // The input is the first argument that is not an option or its value.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--name") {
      ++i;
      continue;
    }
    std::string text;
    std::string error;
    // Returns on the first pass that gets here, so later arguments are not examined. A file that
    // cannot be read gives false, and the error text is dropped.
    return read_file(args[i], text, error) && is_text_font_art(text);
  }
  return false;
}

// Runs reading, parsing, the name check, packing and writing in that order, and stops with 1 at
// the first that fails. Parsing and packing faults are printed as file:line: reason.
int text_font_pack_main(const std::vector<std::string>& all) {
  std::vector<std::string> args;
  std::string wanted_name;
  bool compress = false;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Options may stand anywhere among the arguments; what remains keeps its order as input,
    // source and header.
    if (all[i] == "--name" && i + 1 < all.size()) {
      wanted_name = all[++i];
    } else if (all[i] == "--compress") {
      compress = true;
    } else {
      args.push_back(all[i]);
    }
  }
  if (args.size() != 3) {
    return usage_error(
        "usage: font_pack [--name NAME] [--compress] INPUT OUTPUT.cpp OUTPUT.h\n"
        "       (--compress: bitmap fonts of any size only)\n");
  }
  const std::string& input = args[0];
  std::string text;
  std::string error;
  if (!read_file(input, text, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  TextFont font;
  TextFontFault fault;
  PackedTextFont packed;
  if (!parse_text_font(text, font, fault)) {
    std::cerr << input << ":" << fault.line << ": " << fault.reason << "\n";
    return 1;
  }
  // --name does not rename the font; it only insists that the art carries that name.
  if (!wanted_name.empty() && wanted_name != font.name) {
    std::cerr << input << ":0: the font is named '" << font.name << "' but '" << wanted_name
              << "' was asked for\n";
    return 1;
  }
  if (!pack_text_font(font, compress, base_name(input), base_name(args[2]), packed, fault)) {
    std::cerr << input << ":" << fault.line << ": " << fault.reason << "\n";
    return 1;
  }
  // Reached only when the whole font has been packed in memory, so a fault in the art leaves
  // existing outputs as they were.
  if (!write_files_whole({{args[1], packed.source}, {args[2], packed.header}}, {input}, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  std::cout << "font_pack: " << font.name << ": " << packed.glyph_count << " glyphs ("
            << packed.compressed_glyphs << " as runs) in " << packed.range_count << " ranges, "
            << font.kerning.size() << " kerning pairs: " << packed.metric_bytes
            << " bytes of metrics, " << packed.bitmap_bytes << " of bitmaps, "
            << packed.range_bytes + packed.kerning_bytes << " of ranges and kerning; "
            << packed.total_bytes() << " bytes\n";
  return 0;
}
