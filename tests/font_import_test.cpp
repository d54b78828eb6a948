// The BDF importer: glyphs from BDF fonts written here land on exactly the
// pixels drawn by hand below, broken files are refused with file, line and
// reason, and every built-in font, written out as BDF and imported back,
// packs to the very same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fonts/builtin_fonts.h"
#include "tests/tool_folder_test.h"
#include "tools/bdf_font.h"

namespace {

// ---- Writing BDF ----------------------------------------------------------

// One glyph of a BDF font drawn as text art ('#' ink, '.' paper, rows
// separated by '\n'), with its metrics.
struct GlyphArt {
  int code;
  int advance;
  int x_offset;
  int y_offset;
  const char* art;  // its height and width are the BBX
};

std::vector<std::string> rows_of(const std::string& art) {
  std::vector<std::string> rows;
  std::istringstream in(art);
  std::string row;
  while (std::getline(in, row)) rows.push_back(row);
  return rows;
}

std::string hex_row(const std::string& row) {
  std::string hex;
  const int bytes = (static_cast<int>(row.size()) + 7) / 8;
  for (int b = 0; b < bytes; ++b) {
    int value = 0;
    for (int bit = 0; bit < 8; ++bit) {
      const std::size_t col = static_cast<std::size_t>(b * 8 + bit);
      if (col < row.size() && row[col] == '#') value |= 0x80 >> bit;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%02X", value);
    hex += text;
  }
  return hex;
}

std::string bdf_of(const std::vector<GlyphArt>& glyphs, int ascent, int descent) {
  std::ostringstream out;
  out << "STARTFONT 2.1\nFONT -test-font\nSIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 -1\n"
      << "STARTPROPERTIES 2\nFONT_ASCENT " << ascent << "\nFONT_DESCENT " << descent
      << "\nENDPROPERTIES\nCHARS " << glyphs.size() << "\n";
  for (const GlyphArt& g : glyphs) {
    const std::vector<std::string> rows = rows_of(g.art);
    const int width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    out << "STARTCHAR c" << g.code << "\nENCODING " << g.code << "\nSWIDTH 500 0\nDWIDTH "
        << g.advance << " 0\nBBX " << width << " " << rows.size() << " " << g.x_offset << " "
        << g.y_offset << "\nBITMAP\n";
    for (const std::string& row : rows) out << hex_row(row) << "\n";
    out << "ENDCHAR\n";
  }
  out << "ENDFONT\n";
  return out.str();
}

// A built-in font as BDF: every glyph its whole cell, the baseline on
// `baseline_row`.
std::string bdf_of(const Font& font, int baseline_row) {
  const int width = font.get_bytes_per_char();
  std::vector<std::string> arts;
  std::vector<GlyphArt> glyphs;
  for (int code = 32; code <= 126; ++code) {
    const unsigned char* columns = font.get_char_data(code - 32);
    std::string art;
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < width; ++col) art += ((columns[col] >> row) & 1) != 0 ? '#' : '.';
      art += '\n';
    }
    arts.push_back(art);
  }
  for (int code = 32; code <= 126; ++code) {
    glyphs.push_back(GlyphArt{code, width, 0, baseline_row - 7, arts[code - 32].c_str()});
  }
  return bdf_of(glyphs, baseline_row + 1, 7 - baseline_row);
}

// ---- Importing in memory --------------------------------------------------

// The cell of `code` as text art, `width` columns by 8 rows.
std::string cell_of(const ImportedFont& font, int code) {
  std::string art;
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < font.width; ++col) {
      art += ((font.columns[code - 32][col] >> row) & 1) != 0 ? '#' : '.';
    }
    art += '\n';
  }
  return art;
}

struct Expected {
  int code;
  const char* cell;
};

struct PlacementCase {
  const char* name;
  std::vector<GlyphArt> glyphs;
  int ascent, descent;
  ImportOptions options;
  int width;
  int baseline_row;
  std::vector<Expected> cells;
};

class BdfPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(BdfPlacement, PutsEachGlyphOnExactlyThesePixels) {
  const PlacementCase& c = GetParam();
  BdfFont font;
  BdfFault fault;
  ASSERT_TRUE(parse_bdf(bdf_of(c.glyphs, c.ascent, c.descent), font, fault)) << fault.reason;
  ImportedFont imported;
  ImportOptions options = c.options;
  options.missing_blank = true;
  ASSERT_TRUE(import_bdf(font, options, imported, fault)) << fault.line << ": " << fault.reason;
  EXPECT_EQ(imported.width, c.width);
  EXPECT_EQ(imported.baseline_row, c.baseline_row);
  for (const Expected& e : c.cells) EXPECT_EQ(cell_of(imported, e.code), e.cell) << e.code;
}

// 'A' stands on the baseline, 'g' descends two rows, '.' is one pixel
// placed by its offsets.
const std::vector<GlyphArt> kFixed = {
    {'A', 5, 0, 0, ".##.\n#..#\n####\n#..#\n#..#\n"},
    {'g', 5, 0, -2, ".###\n#..#\n.###\n...#\n.##.\n"},
    {'.', 5, 1, 0, "#\n"},
};

INSTANTIATE_TEST_SUITE_P(
    Glyphs, BdfPlacement,
    ::testing::Values(
        // Descent 2: the baseline falls on row 5, so that 'g' reaches row 7.
        PlacementCase{"DescendersFitByDefault",
                      kFixed,
                      5,
                      2,
                      {},
                      5,
                      5,
                      {{'A', ".....\n.##..\n#..#.\n####.\n#..#.\n#..#.\n.....\n.....\n"},
                       {'g', ".....\n.....\n.....\n.###.\n#..#.\n.###.\n...#.\n.##..\n"},
                       {'.', ".....\n.....\n.....\n.....\n.....\n.#...\n.....\n.....\n"}}},
        PlacementCase{"BaselineRowChosen",
                      kFixed,
                      5,
                      2,
                      {4, false, false},
                      5,
                      4,
                      {{'A', ".##..\n#..#.\n####.\n#..#.\n#..#.\n.....\n.....\n.....\n"},
                       {'g', ".....\n.....\n.###.\n#..#.\n.###.\n...#.\n.##..\n.....\n"}}},
        // No FONT_DESCENT that fits: the glyph's own descent decides.
        PlacementCase{"GlyphDescendsBelowTheFontsDescent",
                      kFixed,
                      6,
                      0,
                      {},
                      5,
                      5,
                      {{'g', ".....\n.....\n.....\n.###.\n#..#.\n.###.\n...#.\n.##..\n"}}},
        // FONT_DESCENT 3 would put the baseline on row 4 and 'A' (5 rows)
        // would not fit; the glyphs' own descent of 2 decides.
        PlacementCase{"FontDescentTooDeepForTheTallestGlyph",
                      {{'A', 5, 0, 1, ".##.\n#..#\n####\n#..#\n#..#\n"}, kFixed[1]},
                      6,
                      3,
                      {},
                      5,
                      5,
                      {{'A', ".##..\n#..#.\n####.\n#..#.\n#..#.\n.....\n.....\n.....\n"},
                       {'g', ".....\n.....\n.....\n.###.\n#..#.\n.###.\n...#.\n.##..\n"}}},
        // Advances 2 and 6: a cell of 6, the narrow 'i' centred on its
        // advance, the 'W' where it was.
        PlacementCase{"ProportionalInTheWidestCell",
                      {{'i', 2, 0, 0, "#\n.\n#\n#\n#\n"},
                       {'W', 6, 0, 0, "#...#\n#...#\n#.#.#\n#.#.#\n.#.#.\n"}},
                      5,
                      1,
                      {},
                      6,
                      6,
                      {{'i', "......\n......\n..#...\n......\n..#...\n..#...\n..#...\n......\n"},
                       {'W', "......\n......\n#...#.\n#...#.\n#.#.#.\n#.#.#.\n.#.#..\n......\n"}}},
        // 'j' inks one column left of its origin: every glyph moves one
        // column right, and the cell grows by one.
        PlacementCase{
            "InkLeftOfTheOrigin",
            {{'j', 4, -1, -1, "..#\n...\n..#\n..#\n#.#\n.#.\n"}, {'l', 4, 1, 0, "#\n#\n#\n#\n#\n"}},
            6,
            1,
            {},
            5,
            6,
            {{'j', ".....\n.....\n..#..\n.....\n..#..\n..#..\n#.#..\n.#...\n"},
             {'l', ".....\n.....\n..#..\n..#..\n..#..\n..#..\n..#..\n.....\n"}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- The tool, on files ---------------------------------------------------

class FontImport : public ToolFolderTest {
 protected:
  using RunResult = ToolRun;

  // Imports `bdf` (written as test.bdf) into OUT.font with `options`.
  RunResult import(const std::string& bdf, const std::string& options = "",
                   const std::string& out = "out.font") {
    write("test.bdf", bdf);
    return run_tool(std::string(FONT_IMPORT_PATH) + " '" + path("test.bdf") + "' '" + path(out) +
                    "' " + options);
  }

  RunResult pack(const std::string& font, const std::string& base) {
    return run_tool(std::string(FONT_PACK_PATH) + " '" + path(font) + "' '" + path(base + ".cpp") +
                    "' '" + path(base + ".h") + "'");
  }
};

// The bytes of the array in a packed font's source, in order.
std::vector<int> packed_bytes(const std::string& source) {
  std::vector<int> bytes;
  std::size_t at = source.find("] = {");
  const std::size_t end = source.find("};", at);
  while ((at = source.find("0x", at)) < end) {
    bytes.push_back(std::stoi(source.substr(at + 2, 2), nullptr, 16));
    at += 4;
  }
  return bytes;
}

TEST_F(FontImport, EveryBuiltInFontComesBackByteForByte) {
  int baseline_row = 4;
  for (const NamedFont& f : builtin_fonts) {
    SCOPED_TRACE(f.name);
    // Baselines from row 4 to 7, so that each placement is tried.
    baseline_row = baseline_row == 7 ? 4 : baseline_row + 1;
    const std::string name = std::string("back_") + f.name;
    RunResult r = import(bdf_of(*f.font, baseline_row), "--strict --name " + name, name + ".font");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    r = pack(name + ".font", name);
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::vector<int> bytes = packed_bytes(read(dir_ + "/" + name + ".cpp"));
    const int width = f.font->get_bytes_per_char();
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(96 * width));
    const unsigned char* original = f.font->get_char_data(0);
    int differing = 0;
    for (int i = 0; i < 96 * width; ++i) differing += bytes[i] != original[i];
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(FontImport, WritesAPartialFontWhenAskedToLeaveGlyphsBlank) {
  const RunResult r = import(bdf_of(kFixed, 5, 2), "--missing blank", "three.font");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string art = read(dir_ + "/three.font");
  EXPECT_NE(art.find("font three\nwidth 5\nmissing blank\n"), std::string::npos) << art;
  EXPECT_NE(art.find("codes 65-65\n"), std::string::npos) << art;
  EXPECT_NE(art.find("codes 103-103\n"), std::string::npos) << art;
  ASSERT_EQ(pack("three.font", "three").status, 0);
}

// A complete, fixed-width font of 2 columns: every glyph one pixel at its
// own place, so that the file stays short. Cases below break it.
std::string complete_bdf() {
  std::vector<std::string> arts;
  for (int code = 32; code <= 126; ++code) arts.push_back(code == 32 ? ".." : "#.");
  std::vector<GlyphArt> glyphs;
  for (int code = 32; code <= 126; ++code)
    glyphs.push_back({code, 2, 0, 0, arts[code - 32].c_str()});
  return bdf_of(glyphs, 7, 1);
}

struct Refusal {
  const char* name;
  std::string from;  // text replaced in complete_bdf() ...
  std::string to;    // ... by this
  std::string options;
  const char* said;  // part of the message, file and line included
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class FontImportRefuses : public FontImport, public ::testing::WithParamInterface<Refusal> {};

TEST_P(FontImportRefuses, WithFileLineAndReasonAndWritesNothing) {
  const Refusal& c = GetParam();
  std::string bdf = complete_bdf();
  if (!c.from.empty()) {
    const std::size_t at = bdf.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    bdf.replace(at, c.from.size(), c.to);
  }
  const RunResult r = import(bdf, c.options);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find(c.said), std::string::npos) << r.errors;
  EXPECT_FALSE(exists("out.font"));
  EXPECT_FALSE(exists("out.font.tmp"));
}

// Line numbers in complete_bdf(): 1 STARTFONT, 5 STARTPROPERTIES, 8
// ENDPROPERTIES, 9 CHARS, then 8 lines per glyph (STARTCHAR, ENCODING,
// SWIDTH, DWIDTH, BBX, BITMAP, one row, ENDCHAR): the space on line 10, 'A'
// (glyph 33) on 10 + 33 * 8 = 274 with its BBX on 278 and its row on 280,
// 'B' on 282; the last ENDCHAR on 769, ENDFONT on 770.
INSTANTIATE_TEST_SUITE_P(
    Faults, FontImportRefuses,
    ::testing::Values(
        Refusal{"NotABdfFile", "STARTFONT 2.1", "P4 8 8", "", "test.bdf:1: not a BDF font"},
        Refusal{"GlyphCountTooHigh", "CHARS 95", "CHARS 96", "",
                "test.bdf:770: CHARS on line 9 says 96 glyphs, 95 are given"},
        Refusal{"GlyphCountTooLow", "CHARS 95", "CHARS 94", "",
                "test.bdf:762: more glyphs than the 94 that CHARS on line 9 says"},
        Refusal{"PropertyCount", "STARTPROPERTIES 2", "STARTPROPERTIES 3", "",
                "test.bdf:8: STARTPROPERTIES on line 5 says 3 properties, 2 are given"},
        Refusal{"BitmapCutShort", "BBX 2 1 0 0\nBITMAP\n80\nENDCHAR\nSTARTCHAR c66",
                "BBX 2 2 0 0\nBITMAP\n80\nENDCHAR\nSTARTCHAR c66", "",
                "test.bdf:281: the bitmap of glyph 'c65' has 1 rows, its BBX says 2"},
        Refusal{"NotAHexDigit", "BITMAP\n80\nENDCHAR\nSTARTCHAR c66",
                "BITMAP\n8G\nENDCHAR\nSTARTCHAR c66", "",
                "test.bdf:280: 'G' in row 1 of glyph 'c65' is not a hexadecimal digit"},
        Refusal{"RowTooShort", "BBX 2 1 0 0\nBITMAP\n80\nENDCHAR\nSTARTCHAR c66",
                "BBX 9 1 0 0\nBITMAP\n80\nENDCHAR\nSTARTCHAR c66", "",
                "test.bdf:280: row 1 of glyph 'c65' has 2 hex digits; its width 9 needs 4"},
        Refusal{"NotANumber", "BBX 2 1 0 0\nBITMAP\n80\nENDCHAR\nSTARTCHAR c66",
                "BBX 2 one 0 0\nBITMAP\n80\nENDCHAR\nSTARTCHAR c66", "",
                "test.bdf:278: BBX: 'one' is not a whole number"},
        Refusal{"HugeBitmap", "BBX 2 1 0 0\nBITMAP\n80\nENDCHAR\nSTARTCHAR c66",
                "BBX 2 100000 0 0\nBITMAP\n80\nENDCHAR\nSTARTCHAR c66", "", "test.bdf:278: BBX"},
        Refusal{"NoEndFont", "ENDFONT\n", "", "", "test.bdf:769: the file ends before ENDFONT"},
        Refusal{"EndCharMissing", "80\nENDCHAR\nSTARTCHAR c66", "80\nSTARTCHAR c66", "",
                "test.bdf:281: expected ENDCHAR after the 1 rows that BBX gives glyph 'c65'"},
        Refusal{"GlyphTooTall", "BBX 2 1 0 0\nBITMAP\n80\nENDCHAR\nSTARTCHAR c66",
                "BBX 2 9 0 0\nBITMAP\n80\n00\n00\n00\n00\n00\n00\n00\n80\nENDCHAR\nSTARTCHAR c66",
                "", "test.bdf:274: glyph 'c65' for 'A' (code 65) is 9 rows tall; a cell holds 8"},
        Refusal{"GlyphTooWide", "BBX 2 1 0 0\nBITMAP\n80\nENDCHAR\nSTARTCHAR c66",
                "BBX 9 1 0 0\nBITMAP\n8080\nENDCHAR\nSTARTCHAR c66", "",
                "test.bdf:274: glyph 'c65' for 'A' (code 65) is 9 columns wide; a cell holds 8"},
        Refusal{"ReachesAboveTheCell", "BBX 2 1 0 0\nBITMAP\n80\nENDCHAR\nSTARTCHAR c66",
                "BBX 2 1 0 5\nBITMAP\n80\nENDCHAR\nSTARTCHAR c66", "--baseline-row 3",
                "test.bdf:274: glyph 'c65' for 'A' (code 65) reaches above the cell with the "
                "baseline on row 3"},
        Refusal{"GlyphMissing", "ENCODING 65\n", "ENCODING 300\n", "",
                "test.bdf: no glyph for 'A' (code 65) (--missing blank leaves them blank)"},
        Refusal{"TwoGlyphsForACode", "ENCODING 66\n", "ENCODING 65\n", "",
                "test.bdf:282: glyph 'c66' is a second glyph for 'A' (code 65) (the first is 'c65' "
                "on line 274)"},
        Refusal{"ProportionalWhenStrict",
                "DWIDTH 2 0\nBBX 2 1 0 0\nBITMAP\n80\nENDCHAR\nSTARTCHAR c66",
                "DWIDTH 3 0\nBBX 2 1 0 0\nBITMAP\n80\nENDCHAR\nSTARTCHAR c66", "--strict",
                "test.bdf: the font is proportional: glyph 'c33' advances 2 columns, 'c65' 3"},
        Refusal{"InkInTheSpace", "BITMAP\n00\n", "BITMAP\n40\n", "",
                "test.bdf:10: the space (glyph 'c32') has ink"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(FontImport, AFileCutShortInABitmapNamesTheGlyph) {
  std::string bdf = complete_bdf();
  bdf.erase(bdf.find("BBX 2 1 0 0\nBITMAP\n80\nENDCHAR\nSTARTCHAR c66"));
  bdf += "BBX 2 3 0 0\nBITMAP\n80\n";
  const RunResult r = import(bdf);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find(
                "test.bdf:280: the file ends in the bitmap of glyph 'c65' after 1 of its 3 rows"),
            std::string::npos)
      << r.errors;
  EXPECT_FALSE(exists("out.font"));
}

// However an editor saved the file: with a byte-order mark, with lines
// ended by CR LF or by CR alone, the font imports the same, and line numbers
// count the lines as the editor shows them.
TEST_F(FontImport, TakesAByteOrderMarkAndEveryKindOfLineEnd) {
  ASSERT_EQ(import(complete_bdf()).status, 0);
  const std::string plain = read(path("out.font"));
  std::string crlf;
  std::string cr;
  for (char c : complete_bdf()) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    cr += c == '\n' ? '\r' : c;
  }
  for (const std::string& bdf : {"\xEF\xBB\xBF" + complete_bdf(), crlf, cr}) {
    const RunResult r = import(bdf);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(read(path("out.font")), plain);
  }
  std::string broken = cr;
  broken.replace(broken.find("CHARS 95"), 8, "CHARS 94");
  EXPECT_NE(import(broken).errors.find("test.bdf:762: more glyphs than the 94"), std::string::npos);
}

// What a font that is not BDF text is, and what to do.
TEST_F(FontImport, APcfFontGetsTheCommandThatConvertsIt) {
  RunResult r =
      import(std::string("\x01"
                         "fcp\x0d\x00\x00\x00",
                         8));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, path("test.bdf") +
                          ": a PCF font, not BDF; convert it with pcf2bdf (Debian: pcf2bdf): "
                          "pcf2bdf -o FONT.bdf FONT.pcf\n");
  r = import(std::string("\x1f\x8b\x08\x00", 4));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("test.bdf: a gzip-compressed file, not BDF; a .pcf.gz font converts "
                          "with pcf2bdf"),
            std::string::npos)
      << r.errors;
  EXPECT_FALSE(exists("out.font"));
}

TEST_F(FontImport, AnEmptyFileIsNotAFont) {
  const RunResult r = import("");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("test.bdf: the file is empty"), std::string::npos) << r.errors;
}

}  // namespace
