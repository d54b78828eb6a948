// Turns a font a user has into the text art of a bitmap font of any size
// (tools/README.md), which font_pack then packs:
//
//   text_font_import INPUT OUTPUT.tfont [--size PX] [--ranges LIST] [--name NAME]
//
//   INPUT      a TrueType or OpenType font (.ttf, .otf, or a bitmap-only
//              .otb), read with FreeType, or a BDF font (.bdf)
//   --size PX  the pixel size, as FreeType's FT_Set_Pixel_Sizes(face, 0,
//              PX): needed for a scalable font; a bitmap font offers the
//              sizes it has (one of them is taken by itself). Not for BDF,
//              which has one size.
//   --ranges   the code points to take: items like 65, 0xB0, U+20AC or
//              32-126, separated by commas. Default: printable ASCII,
//              Latin-1, the euro sign, the ellipsis and the replacement
//              character, where the font has them.
//   --name     the font's name (default: OUTPUT's file name up to its first
//              '.'); it becomes the C++ name of the BitmapFont
//
// Each glyph is what FreeType's monochrome rendering (FT_LOAD_TARGET_MONO,
// the font's own hinting) gives, with FreeType's advance and kerning, or the
// BDF glyph's bitmap, BBX and DWIDTH, cut to its ink. Faults are reported as
// "INPUT:LINE: reason" (LINE 0 when the fault has no line) and nothing is
// written then.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame_files/whole_files.h"
#include "tools/bdf_font.h"
#include "tools/text_font.h"
#include "tools/tool_support.h"

#if PANEL_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace {

// main prints this text on standard output for a help request and on standard error after a
// command line it cannot use.
constexpr const char* kUsage =
    "usage: text_font_import INPUT OUTPUT.tfont [--size PX] [--ranges LIST] [--name NAME]\n";

// Goes through parse_ranges like a list given with --ranges, so it has to keep to that syntax. It
// asks for 95 + 96 + 3 = 194 code points.
constexpr const char* kDefaultRanges = "0x20-0x7E,0xA0-0xFF,0x20AC,0x2026,0xFFFD";

// Font files are small; anything far larger is not one.
constexpr std::size_t kMaxInputBytes = 256u << 20;
// The bound also lets main cast the parsed long long to int without loss.
constexpr int kMaxPixelSize = 1000;

// Both ends are included. parse_ranges lets in no range whose first is above its last; the loop
// over code points in import_freetype_font relies on that, since it stops only on meeting last
// exactly.
struct CodeRange {
  std::uint32_t first;
  std::uint32_t last;
};

// Reads one code point, decimal or hexadecimal by its prefix, and writes value only on success.
// "U+20AC" loses its prefix and is read in base 16 as 8364; a lower-case "u+" is not a prefix here
// and is refused.
bool parse_number(std::string_view w, std::uint32_t& value) {
  int base = 10;
  // Something must follow the prefix: a bare "0x" stays decimal, where reading stops at the 'x'
  // and the word is refused.
  if (w.size() > 2 &&
      (w.substr(0, 2) == "0x" || w.substr(0, 2) == "0X" || w.substr(0, 2) == "U+")) {
    base = 16;
    w.remove_prefix(2);
  }
  unsigned long v = 0;
  const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), v, base);
  // The whole word has to be used up, so "65a" fails. from_chars takes no sign for an unsigned
  // type, and the last test keeps the value within Unicode, so the cast below loses nothing.
  if (error != std::errc() || end != w.data() + w.size() || w.empty() || v > 0x10FFFFul)
    return false;
  value = static_cast<std::uint32_t>(v);
  return true;
}

// "32-126,0xB0" into ranges; false with a reason naming the bad item.
bool parse_ranges(const std::string& list, std::vector<CodeRange>& ranges, std::string& reason) {
  ranges.clear();
  std::size_t start = 0;
  // The test is <= so that an empty list, or the nothing after a last comma, still comes up as an
  // item and is judged below.
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string item = list.substr(start, end - start);
    // For an item of blanks only, the search gives npos and everything is erased; the next line
    // then adds 1 to npos, which wraps to 0, and erases from the start of an empty string.
    item.erase(0, item.find_first_not_of(" \t"));
    item.erase(item.find_last_not_of(" \t") + 1);
    start = end + 1;
    if (item.empty()) {
      // One trailing comma is let through: "65," ends here with one range. An empty list, "," and
      // "65,,66" are refused.
      if (end == list.size() && !ranges.empty()) break;
      reason = "an empty item in the code point list '" + list + "'";
      return false;
    }
    const std::size_t dash = item.find('-');
    CodeRange r{};
    // Without a dash the item is a range of one, and the comma expression copies first to last
    // only once the number was read. With a dash both halves must be numbers on their own, so "32
    // - 126" fails on its inner blanks and "-5" on its empty first half.
    const bool ok = dash == std::string::npos
                        ? parse_number(item, r.first) && ((r.last = r.first), true)
                        : parse_number(std::string_view(item).substr(0, dash), r.first) &&
                              parse_number(std::string_view(item).substr(dash + 1), r.last);
    if (!ok || r.first > r.last) {
      reason = "'" + item +
               "' is not a code point or a range of them (like 65, 0xB0, U+20AC or 32-126, at "
               "most 0x10FFFF)";
      return false;
    }
    ranges.push_back(r);
  }
  return true;
}

// Filters the glyphs of a BDF font, which are walked in file order; overlapping ranges do no harm
// here because the first match answers.
bool wanted(const std::vector<CodeRange>& ranges, std::uint32_t cp) {
  for (const CodeRange& r : ranges) {
    if (cp >= r.first && cp <= r.last) return true;
  }
  return false;
}

// Lowers only the end of s, so tail has to be given in lower case: "FONT.BDF" matches ".bdf".
bool ends_with(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  std::string end = s.substr(s.size() - tail.size());
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == tail;
}

// What main prints as "INPUT:LINE: reason". The FreeType import sets only the reason and so leaves
// the line at 0, as it reads no text lines.
struct Failure {
  int line = 0;
  std::string reason;
};

// Picks the wanted glyphs from the parsed BDF, sorts them, refuses duplicates and converts each to
// a cropped TextGlyph. On failure out may already hold some glyphs, so the caller must not use it.
bool import_bdf_font(const std::string& text, const std::vector<CodeRange>& ranges, TextFont& out,
                     Failure& failure) {
  BdfFont bdf;
  BdfFault fault;
  if (!parse_bdf(text, bdf, fault)) {
    failure = Failure{fault.line, fault.reason};
    return false;
  }
  int ink_top = 0;
  int ink_bottom = 0;  // rows below the baseline
  // Pointers into bdf.glyphs, good as long as that vector is left unchanged, which it is until the
  // function returns.
  std::vector<const BdfGlyph*> chosen;
  for (const BdfGlyph& g : bdf.glyphs) {
    // A negative encoding means the glyph has no code point; it has to be passed over before the
    // cast, which would turn it into a huge unsigned number.
    if (g.encoding < 0 || !wanted(ranges, static_cast<std::uint32_t>(g.encoding))) continue;
    chosen.push_back(&g);
  }
  // Gives the order by code point that TextFont asks for and puts duplicates side by side. Being
  // stable, it keeps the file order among equals, so the message below calls the earlier glyph the
  // first.
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const BdfGlyph* a, const BdfGlyph* b) { return a->encoding < b->encoding; });
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const BdfGlyph& g = *chosen[i];
    if (i > 0 && chosen[i - 1]->encoding == g.encoding) {
      failure = Failure{g.line, "glyph '" + g.name + "' is a second glyph for " +
                                    code_point_name(static_cast<std::uint32_t>(g.encoding)) +
                                    " (the first is '" + chosen[i - 1]->name + "' on line " +
                                    std::to_string(chosen[i - 1]->line) + ")"};
      return false;
    }
    TextGlyph t;
    t.code_point = static_cast<std::uint32_t>(g.encoding);
    t.line = g.line;
    // Without DWIDTH the pen moves past the ink.
    t.advance = g.advance >= 0 ? g.advance : std::max(0, g.x_offset + g.width);
    // Only the upper bound needs a test, because the expression above never gives a negative
    // advance.
    if (t.advance > kTextGlyphMaxAdvance) {
      failure = Failure{g.line, "glyph '" + g.name + "' advances " + std::to_string(t.advance) +
                                    " pixels; at most " + std::to_string(kTextGlyphMaxAdvance)};
      return false;
    }
    t.left = g.x_offset;
    // BDF places the bitmap by its lower edge, TextGlyph by its top row: y_offset -2 and height 10
    // give top 8, with 2 rows below the baseline.
    t.top = g.y_offset + g.height;
    t.width = g.width;
    t.height = g.height;
    t.ink = g.ink;
    // Comes before the measuring below, so that blank rows around the ink do not count towards the
    // font's ascent and descent.
    crop_to_ink(t);
    // A glyph without ink, such as a space, has no extent to measure. Both maxima start at 0, so a
    // glyph wholly above the baseline cannot make the descent negative.
    if (t.height > 0) {
      ink_top = std::max(ink_top, t.top);
      ink_bottom = std::max(ink_bottom, t.height - t.top);
    }
    out.glyphs.push_back(std::move(t));
  }
  // A negative value from the parser counts as not given, and the ink of the chosen glyphs stands
  // in for it; a different --ranges can then give a different ascent or descent.
  out.ascent = bdf.ascent >= 0 ? bdf.ascent : ink_top;
  out.descent = bdf.descent >= 0 ? bdf.descent : ink_bottom;
  // At least 1, so that a font whose chosen glyphs are all blank still has a line.
  out.line_height = std::max(1, out.ascent + out.descent);
  return true;
}

#if PANEL_HAVE_FREETYPE
// 26.6 fixed point to whole pixels, rounded half up, for negative values too.
long round_pixels(long v) { return v >= 0 ? (v + 32) / 64 : -((-v + 31) / 64); }

// Opens the font from memory, settles the size, renders each code point in the ranges, sorts the
// glyphs and then asks for the kerning of every pair. size is 0 when the user gave none and is set
// to the font's only size if that is taken, which main then names in the origin text. note is for
// a success with gaps, failure for a refusal.
bool import_freetype_font(const std::string& bytes, int& size, const std::vector<CodeRange>& ranges,
                          TextFont& out, Failure& failure, std::string& note) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    failure.reason = "FreeType could not start";
    return false;
  }
  // Frees the FreeType objects on every return below. The face goes before the library, since
  // FT_Done_FreeType also destroys the faces still open in it.
  struct Closer {
    FT_Library library;
    FT_Face face = nullptr;
    ~Closer() {
      if (face != nullptr) FT_Done_Face(face);
      FT_Done_FreeType(library);
    }
  } closer{library};
  FT_Face face = nullptr;
  // FreeType reads from this buffer without copying it, so bytes must outlive the face; the
  // caller's string does.
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                         static_cast<FT_Long>(bytes.size()), 0, &face) != 0) {
    failure.reason = "not a font FreeType can read (TrueType, OpenType or a bitmap font)";
    return false;
  }
  closer.face = face;
  // Stays empty for a font without fixed sizes, and the message about a refused size then leaves
  // the list out.
  std::string sizes;
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    sizes += (i > 0 ? ", " : "") + std::to_string(round_pixels(face->available_sizes[i].y_ppem));
  }
  if (size == 0) {
    // A scalable font has to be given a size even if it also carries bitmap sizes; only a pure
    // bitmap font with one size settles it by itself.
    if (!FT_IS_SCALABLE(face) && face->num_fixed_sizes == 1) {
      size = static_cast<int>(round_pixels(face->available_sizes[0].y_ppem));
    } else if (FT_IS_SCALABLE(face)) {
      failure.reason = "a scalable font needs a pixel size: --size PX";
      return false;
    } else {
      failure.reason = "a bitmap font with the sizes " + sizes + ": choose one with --size PX";
      return false;
    }
  }
  // Width 0 means the same as the height. This has to come before the metrics, glyphs and kerning
  // are read, as all of them are scaled to the chosen size.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) {
    failure.reason = "the font has no size of " + std::to_string(size) + " px" +
                     (sizes.empty() ? std::string() : "; its sizes are " + sizes);
    return false;
  }
  const FT_Size_Metrics& m = face->size->metrics;
  // Metrics are in 64ths of a pixel and round up, so that no part of a row is lost: 800, or 12.5
  // pixels, gives (800 + 63) / 64 = 13. FreeType counts the descender as negative below the
  // baseline, hence the change of sign: -200 gives 4.
  out.ascent = static_cast<int>((m.ascender + 63) / 64);
  out.descent = static_cast<int>((-m.descender + 63) / 64);
  out.line_height = std::max(1, static_cast<int>(round_pixels(m.height)));

  // Runs parallel to out.glyphs, one FreeType index for each glyph, because kerning is asked for
  // by index and not by code point.
  std::vector<FT_UInt> indices;
  std::set<std::uint32_t> taken;  // ranges may overlap
  std::size_t missing = 0;
  std::string missing_list;
  for (const CodeRange& r : ranges) {
    // The end is tested after the body, so a range of one code point runs once.
    for (std::uint32_t cp = r.first;; ++cp) {
      const FT_UInt index = FT_Get_Char_Index(face, cp);
      // insert reports whether the code point is new; one met before is not rendered again, which
      // keeps each glyph in the font once.
      const bool seen = !taken.insert(cp).second;
      // Index 0 is FreeType's answer for a character the font lacks. That is no failure: the first
      // eight are named in the note and the rest only counted.
      if (index == 0) {
        if (++missing <= 8) missing_list += (missing > 1 ? ", " : "") + code_point_name(cp);
      } else if (!seen) {
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
          failure.reason = "FreeType cannot render " + code_point_name(cp);
          return false;
        }
        // The face has one glyph slot and the next load overwrites it, so everything needed is
        // copied out in this pass.
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& b = slot->bitmap;
        // Gray is let in because a bitmap stored in the font may come in that form despite the
        // monochrome target; it is cut to one bit below.
        if (b.pixel_mode != FT_PIXEL_MODE_MONO && b.pixel_mode != FT_PIXEL_MODE_GRAY) {
          failure.reason =
              code_point_name(cp) + " is a colour bitmap, which a one-bit font cannot hold";
          return false;
        }
        TextGlyph g;
        g.code_point = cp;
        g.advance = static_cast<int>(round_pixels(slot->advance.x));
        if (g.advance < 0 || g.advance > kTextGlyphMaxAdvance) {
          failure.reason = code_point_name(cp) + " advances " + std::to_string(g.advance) +
                           " pixels; a glyph's advance is 0 to " +
                           std::to_string(kTextGlyphMaxAdvance);
          return false;
        }
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(b.width);
        g.height = static_cast<int>(b.rows);
        // A loose bound that limits the copying below. It is wider than the packed form's 255
        // because cropping may still shrink the bitmap.
        if (g.width > kTextFontMaxMetric || g.height > kTextFontMaxMetric) {
          failure.reason = code_point_name(cp) + " is " + std::to_string(g.width) + " x " +
                           std::to_string(g.height) + " pixels, far beyond a glyph's 255 x 255";
          return false;
        }
        for (int y = 0; y < g.height; ++y) {
          const long pitch = b.pitch;
          // A negative pitch is read as rows stored bottom first: with 3 rows and pitch -2, row 0
          // starts at byte (3 - 1 - 0) * 2 = 4.
          const unsigned char* row =
              b.buffer + (pitch >= 0 ? y * pitch : (g.height - 1 - y) * -pitch);
          for (int x = 0; x < g.width; ++x) {
            // Monochrome rows hold eight pixels a byte, the leftmost in the highest bit: x = 10 is
            // bit 5 of byte 1. Gray has a byte a pixel and counts as ink from half upwards.
            const bool ink = b.pixel_mode == FT_PIXEL_MODE_MONO
                                 ? ((row[x / 8] >> (7 - x % 8)) & 1) != 0
                                 : row[x] >= 128;
            g.ink.push_back(ink ? 1 : 0);
          }
        }
        crop_to_ink(g);
        out.glyphs.push_back(std::move(g));
        indices.push_back(index);
      }
      if (cp == r.last) break;
    }
  }
  if (missing > 0) {
    note = "the font has no glyph for " + std::to_string(missing) +
           " of the code points asked for: " + missing_list + (missing > 8 ? ", ..." : "");
  }
  // Sorted by code point, with their FreeType indices alongside.
  std::vector<std::size_t> order(out.glyphs.size());
  // Sorting positions instead of glyphs lets one order serve both vectors. Code points 0xB0, 0x41
  // give the order 1, 0, and each glyph moves together with its index.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return out.glyphs[a].code_point < out.glyphs[b].code_point;
  });
  std::vector<TextGlyph> glyphs;
  std::vector<FT_UInt> sorted_indices;
  for (std::size_t i : order) {
    glyphs.push_back(std::move(out.glyphs[i]));
    sorted_indices.push_back(indices[i]);
  }
  out.glyphs = std::move(glyphs);
  if (FT_HAS_KERNING(face)) {
    // Tries each ordered pair, since "AV" and "VA" may differ; 194 glyphs make 37636 calls. As the
    // glyphs are sorted by now, the pairs come out ordered by left and then right code point.
    for (std::size_t a = 0; a < out.glyphs.size(); ++a) {
      for (std::size_t b = 0; b < out.glyphs.size(); ++b) {
        FT_Vector k;
        // A pair FreeType cannot answer for is left without kerning instead of failing the import.
        if (FT_Get_Kerning(face, sorted_indices[a], sorted_indices[b], FT_KERNING_DEFAULT, &k) != 0)
          continue;
        const long adjust = round_pixels(k.x);
        // Tested after rounding, so an adjustment that comes to no whole pixel takes no entry.
        if (adjust == 0) continue;
        if (adjust < kTextGlyphMinOffset || adjust > kTextGlyphMaxOffset) {
          failure.reason = "the kerning of " + code_point_name(out.glyphs[a].code_point) + " " +
                           code_point_name(out.glyphs[b].code_point) + " is " +
                           std::to_string(adjust) + " pixels, beyond -128 to 127";
          return false;
        }
        out.kerning.push_back(TextKerning{out.glyphs[a].code_point, out.glyphs[b].code_point,
                                          static_cast<int>(adjust), 0});
      }
    }
  }
  return true;
}
#endif

}  // namespace

// Returns 2 for arguments it cannot use and 1 when reading, importing or writing fails. The
// arguments other than the --size and BDF conflict are checked before the input is read.
int main(int argc, char** argv) {
  if (asks_for_help(argc, argv, kUsage)) return 0;
  std::string name;
  std::string range_list = kDefaultRanges;
  int size = 0;
  const auto take = [&](const std::string& option, const std::string& value) {
    if (option == "--name") {
      name = value;
    } else if (option == "--size") {
      long long v = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), v);
      // 0 is refused because size 0 stands for "not given" in the rest of the program.
      if (error != std::errc() || end != value.data() + value.size() || v < 1 ||
          v > kMaxPixelSize) {
        std::cerr << "text_font_import: --size takes a pixel size from 1 to " << kMaxPixelSize
                  << ", not '" << value << "'\n";
        return false;
      }
      size = static_cast<int>(v);
    } else {  // --ranges
      range_list = value;
    }
    return true;
  };
  std::vector<std::string> positional;
  std::string unknown;
  if (!read_command_line(argc, argv, {"--name", "--size", "--ranges"}, {}, take, positional,
                         unknown)) {
    // An empty unknown means that take refused a value and has already said why.
    if (!unknown.empty()) {
      std::cerr << "text_font_import: unknown option " << unknown << "\n" << kUsage;
    }
    return 2;
  }
  if (positional.size() != 2) return usage_error(kUsage);
  const std::string& input = positional[0];
  const std::string& output = positional[1];
  std::vector<CodeRange> ranges;
  std::string reason;
  if (!parse_ranges(range_list, ranges, reason)) {
    std::cerr << "text_font_import: --ranges: " << reason << "\n";
    return 2;
  }
  if (name.empty()) {
    name = base_name(output);
    // Cuts at the first dot: "fonts/sans_12.v2.tfont" gives "sans_12". A file name starting with a
    // dot leaves an empty name, which the next check refuses.
    name = name.substr(0, name.find('.'));
  }
  if (!is_cpp_name(name)) {
    std::cerr << "text_font_import: the font's name '" << name
              << "' must be letters, digits and '_', not starting with a digit and not a C++ "
                 "keyword (it becomes a C++ name); give one with --name\n";
    return 2;
  }

  std::string text;
  std::string error;
  if (!read_whole_file(input, text, error, kMaxInputBytes)) {
    std::cerr << error << "\n";
    return 1;
  }

  TextFont font;
  font.name = name;
  Failure failure;
  std::string origin;
  std::string note;
  bool ok = false;
  if (ends_with(input, ".bdf")) {
    if (size != 0) {
      std::cerr << "text_font_import: a BDF font has one size; --size is for TrueType and "
                   "OpenType fonts\n";
      return 2;
    }
    ok = import_bdf_font(text, ranges, font, failure);
    origin = "Imported by text_font_import from " + base_name(input) +
             ": the BDF glyphs' bitmaps, offsets and DWIDTH.";
  } else {
#if PANEL_HAVE_FREETYPE
    ok = import_freetype_font(text, size, ranges, font, failure, note);
    origin = "Imported by text_font_import from " + base_name(input) + " at " +
             std::to_string(size) + " px: FreeType's monochrome rendering with the font's hinting.";
#else
    failure.reason = "this text_font_import was built without FreeType, so it reads BDF fonts only";
#endif
  }
  // An import that found nothing counts as a fault, so an empty font is never written.
  if (ok && font.glyphs.empty()) {
    failure = Failure{0, "the font has none of the code points asked for"};
    ok = false;
  }
  if (!ok) {
    std::cerr << input << ":" << failure.line << ": " << failure.reason << "\n";
    return 1;
  }
  if (!note.empty()) std::cerr << "text_font_import: note: " << note << "\n";
  // Reached only with a complete font; every fault above has returned by now.
  if (!write_files_whole({{output, text_font_art(font, origin)}}, {input}, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  return 0;
}
