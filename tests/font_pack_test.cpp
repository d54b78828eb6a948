// The font packer, run as the build runs it: a complete font packs, and
// each kind of broken art is refused with its file and line; a font of a
// program's own packs into a source and a header, and may leave glyphs out
// when it says so.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/tool_folder_test.h"

namespace {

struct PackResult {
  int status;
  std::string errors;
  std::string output;
};

class FontPack : public ToolFolderTest {
 protected:
  // Packs `art` as fonts/tiny.font and returns the exit status, what the
  // packer said and what it wrote.
  PackResult pack(const std::string& art, const std::string& file = "tiny.font") {
    write(file, art);
    const ToolRun r =
        run_tool(std::string(FONT_PACK_PATH) + " '" + path(file) + "' '" + path("out.cpp") + "'");
    return PackResult{r.status, r.errors, read(path("out.cpp"))};
  }

  // Packs `art` as a program's own font: OUTPUT.cpp and OUTPUT.h, with
  // `options` (such as --name) before the paths.
  PackResult pack_own(const std::string& art, const std::string& options = "",
                      const std::string& file = "digits.font") {
    write(file, art);
    const ToolRun r = run_tool(std::string(FONT_PACK_PATH) + " " + options + " '" + path(file) +
                               "' '" + source() + "' '" + header() + "'");
    return PackResult{r.status, r.errors, read(source())};
  }
  std::string source() const { return dir_ + "/font_digits.cpp"; }
  std::string header() const { return dir_ + "/font_digits.h"; }

  // Every file the packer left in the folder, apart from the inputs.
  std::string outputs() const {
    std::string names;
    const std::string command = "ls -a '" + dir_ + "' | grep -v -e '^\\.*$' -e '.font$' -e err.txt";
    FILE* list = popen(command.c_str(), "r");
    char buffer[256];
    while (list != nullptr && std::fgets(buffer, sizeof buffer, list) != nullptr) names += buffer;
    if (list != nullptr) pclose(list);
    return names;
  }
};

// A complete 2-column font: codes 32-127 in six blocks of 16, each glyph's
// column 0 inking the rows of its code's bits (space and 127 blank), and
// '!' inking column 1 on row 0 too. A wider one has blank columns beyond.
std::string complete_font(const std::string& name = "tiny", int width = 2) {
  std::string art = "font " + name + "\nwidth " + std::to_string(width) + "\n";
  const std::string blank_columns(width - 2, '.');
  for (int block = 0; block < 6; ++block) {
    const int first = 32 + 16 * block;
    art += "codes " + std::to_string(first) + "-" + std::to_string(first + 15) + "\n";
    for (int row = 0; row < 8; ++row) {
      for (int k = 0; k < 16; ++k) {
        const int code = first + k;
        const bool blank = code == 32 || code == 127;
        const int bits = blank ? 0 : code;  // bits 0-7 of the code, one per row
        const bool ink = ((bits >> row) & 1) != 0;
        art += ink ? "#" : ".";
        art += (row == 0 && code == 33) ? "#" : ".";  // column 1 of '!' on row 0
        art += blank_columns;
        art += k < 15 ? " " : "\n";
      }
    }
  }
  return art;
}

TEST_F(FontPack, PacksACompleteFontColumnByColumnTopRowInBitZero) {
  const PackResult r = pack(complete_font());
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.output.find("const unsigned char font_tiny[96 * 2] = {"), std::string::npos);
  // '!' is code 33 = 0b00100001: column 0 inks rows 0 and 5, column 1 row 0.
  EXPECT_NE(r.output.find("0x21, 0x01,  // 33 '!'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("0x00, 0x00,  // 32\n"), std::string::npos);
}

TEST_F(FontPack, CopiesGlyphsWithSame) {
  std::string art = complete_font();
  // Replace the block of 96-111 by copies: draw nothing there, copy instead.
  const std::string header = "codes 96-111\n";
  const std::size_t at = art.find(header);
  std::size_t end = at + header.size();
  for (int row = 0; row < 8; ++row) end = art.find('\n', end) + 1;
  art.erase(at, end - at);
  art += "same ` a-o as @ A-O\n";
  const PackResult r = pack(art);
  ASSERT_EQ(r.status, 0) << r.errors;
  // 'a' (97) copies 'A' (65 = 0b01000001): rows 0 and 6 in column 0.
  EXPECT_NE(r.output.find("0x41, 0x00,  // 97 'a'"), std::string::npos) << r.output;
}

struct BrokenArt {
  const char* name;
  std::string from;  // text replaced in the complete font ...
  std::string to;    // ... by this
  const char* said;  // part of the message
};

void PrintTo(const BrokenArt& b, std::ostream* os) { *os << b.name; }

class FontPackRefuses : public FontPack, public ::testing::WithParamInterface<BrokenArt> {};

TEST_P(FontPackRefuses, WithFileLineAndReason) {
  const BrokenArt& b = GetParam();
  std::string art = complete_font();
  const std::size_t at = art.find(b.from);
  ASSERT_NE(at, std::string::npos);
  art.replace(at, b.from.size(), b.to);
  const PackResult r = pack(art);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("tiny.font:"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find(b.said), std::string::npos) << r.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FontPackRefuses,
    ::testing::Values(
        BrokenArt{"CellTooWide", "codes 48-63\n..", "codes 48-63\n...", "is not 2 wide"},
        BrokenArt{"StrayCharacter", "codes 48-63\n.", "codes 48-63\nx", "stray 'x'"},
        BrokenArt{"MissingCell", "codes 48-63\n.. ", "codes 48-63\n", "has 15 cells"},
        BrokenArt{"InkInTheSpace", "codes 32-47\n..", "codes 32-47\n#.", "must stay blank"},
        BrokenArt{"GlyphGivenTwice", "codes 48-63", "same 0 as 1\ncodes 48-63", "given twice"},
        BrokenArt{"UnknownLine", "width 2", "width 2\nheight 8", "unknown line 'height'"},
        BrokenArt{"WidthOutOfRange", "width 2", "width 9", "the width must be 1 to 8"},
        BrokenArt{"WidthNotAWholeNumber", "width 2", "width 2abc",
                  "tiny.font:2: expected: width N, a whole number"},
        BrokenArt{"CodesNotWholeNumbers", "codes 48-63", "codes 48-63zz",
                  "tiny.font:12: expected: codes FROM-TO, within 32-127"},
        BrokenArt{"CodesWithoutADash", "codes 48-63", "codes 48",
                  "tiny.font:12: expected: codes FROM-TO, within 32-127"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// However an editor saved the file: with a byte-order mark, with lines
// ended by CR LF or by CR alone, the font packs to the same bytes.
TEST_F(FontPack, TakesAByteOrderMarkAndEveryKindOfLineEnd) {
  const PackResult plain = pack(complete_font());
  ASSERT_EQ(plain.status, 0) << plain.errors;
  std::string crlf;
  std::string cr;
  for (char c : complete_font()) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    cr += c == '\n' ? '\r' : c;
  }
  for (const std::string& art : {"\xEF\xBB\xBF" + complete_font(), crlf, cr}) {
    const PackResult r = pack(art);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.output, plain.output);
  }
  // Line numbers count CR-only lines too.
  std::string broken = cr;
  broken.replace(broken.find("width 2"), 7, "width 9");
  EXPECT_NE(pack(broken).errors.find("tiny.font:2: the width must be 1 to 8"), std::string::npos);
}

TEST_F(FontPack, NamesTheGlyphsNeitherDrawnNorCopied) {
  std::string art = complete_font();
  art.erase(art.find("codes 112-127"));
  const PackResult r = pack(art);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("glyphs neither drawn nor copied: pqrstuvwxyz{|}~"), std::string::npos)
      << r.errors;
}

TEST_F(FontPack, TheNameMustMatchTheFile) {
  const PackResult r = pack(complete_font(), "other.font");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("named 'tiny' but its file is other.font"), std::string::npos)
      << r.errors;
}

// Digits only, three columns wide: '0' is a box, '1' a bar, the rest of the
// font is left out.
const char* const kDigitsFont =
    "font digits\n"
    "width 3\n"
    "missing blank\n"
    "codes 48-49\n"
    "### .#.\n"
    "#.# ##.\n"
    "#.# .#.\n"
    "#.# .#.\n"
    "### ###\n"
    "... ...\n"
    "... ...\n"
    "... ...\n";

TEST_F(FontPack, APartialFontPacksIntoASourceAndAHeaderEndingAtItsLastGlyph) {
  const PackResult r = pack_own(kDigitsFont);
  ASSERT_EQ(r.status, 0) << r.errors;
  // Codes 32 to 49: 18 glyphs; the ones left out are blank.
  EXPECT_NE(r.output.find("#include \"font_digits.h\"\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("const unsigned char font_digits[18 * 3] = {"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("0x00, 0x00, 0x00,  // 47 '/'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("0x1F, 0x11, 0x1F,  // 48 '0'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("0x12, 0x1F, 0x10,  // 49 '1'"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("// 50"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("const Font font_digits_obj(font_digits, 18, 3, 8);"), std::string::npos)
      << r.output;

  const std::string h = read(header());
  EXPECT_NE(h.find("#include \"renderer/low_level_render.h\""), std::string::npos) << h;
  // extern, so that the array and the object link from another file.
  EXPECT_NE(h.find("extern const unsigned char font_digits[18 * 3];"), std::string::npos) << h;
  EXPECT_NE(h.find("extern const Font font_digits_obj;"), std::string::npos) << h;
  EXPECT_EQ(outputs(), "font_digits.cpp\nfont_digits.h\n");
}

TEST_F(FontPack, ACompleteFontOfAProgramsOwnKeepsAllNinetySixGlyphs) {
  const PackResult r = pack_own(complete_font(), "--name tiny", "any_file_name.font");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.output.find("const unsigned char font_tiny[96 * 2] = {"), std::string::npos);
  EXPECT_NE(r.output.find("0x21, 0x01,  // 33 '!'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("const Font font_tiny_obj(font_tiny, 96, 2, 8);"), std::string::npos);
}

struct OwnFontFault {
  const char* name;
  std::string art;
  std::string options;
  const char* said;
};

class FontPackRefusesOwn : public FontPack, public ::testing::WithParamInterface<OwnFontFault> {};

// A refused run leaves nothing behind: no output, no temporary file.
TEST_P(FontPackRefusesOwn, WithFileLineAndReasonAndNoOutput) {
  const OwnFontFault& f = GetParam();
  const PackResult r = pack_own(f.art, f.options);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("digits.font:"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find(f.said), std::string::npos) << r.errors;
  EXPECT_EQ(outputs(), "");
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FontPackRefusesOwn,
    ::testing::Values(
        OwnFontFault{"NotSayingMissingBlank", replaced(kDigitsFont, "missing blank\n", ""), "",
                     "glyphs neither drawn nor copied: !\"#$%&'()*+,-./23456789"},
        OwnFontFault{"MissingSomethingElse", replaced(kDigitsFont, "missing blank", "missing ink"),
                     "", "digits.font:3: expected: missing blank"},
        OwnFontFault{"AnotherNameAskedFor", kDigitsFont, "--name numbers",
                     "digits.font:1: the font is named 'digits' but 'numbers' was asked for"},
        OwnFontFault{"NameNotAnIdentifier", replaced(kDigitsFont, "font digits", "font my-digits"),
                     "", "digits.font:1: the name 'my-digits' must be letters, digits and '_'"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(FontPack, TheBuiltInFormRefusesAPartialFont) {
  const PackResult r = pack(kDigitsFont, "digits.font");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("digits.font:3: a built-in font gives every glyph"), std::string::npos)
      << r.errors;
}

TEST_F(FontPack, ARefusedRunKeepsTheOutputOfTheLastGoodOne) {
  ASSERT_EQ(pack_own(kDigitsFont).status, 0);
  const std::string good_source = read(source());
  const std::string good_header = read(header());
  EXPECT_EQ(pack_own(replaced(kDigitsFont, "### .#.", "### .x.")).status, 1);
  EXPECT_EQ(read(source()), good_source);
  EXPECT_EQ(read(header()), good_header);
  EXPECT_EQ(outputs(), "font_digits.cpp\nfont_digits.h\n");
}

// ---- The list of the built-in fonts --------------------------------------

class FontList : public FontPack {
 protected:
  // Lists the given fonts, in that order, into list.h.
  PackResult list(const std::string& fonts) {
    const ToolRun r =
        run_tool(std::string(FONT_PACK_PATH) + " --list '" + path("list.h") + "' " + fonts);
    return PackResult{r.status, r.errors, read(path("list.h"))};
  }
  void write_complete(const std::string& name, int width) {
    write(name + ".font", complete_font(name, width));
  }
};

TEST_F(FontList, NamesEachFontWithItsWidthInTheOrderGiven) {
  write_complete("wide", 5);
  write_complete("tiny", 2);
  const PackResult r = list("'" + path("wide.font") + "' '" + path("tiny.font") + "'");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.output.find("#define PANEL_BUILTIN_FONTS(FONT) \\\n"
                          "  FONT(wide, 5) \\\n"
                          "  FONT(tiny, 2)\n"),
            std::string::npos)
      << r.output;
}

struct ListFault {
  const char* name;
  std::string fonts;  // files in the folder, listed in this order
  const char* said;
};

class FontListRefuses : public FontList, public ::testing::WithParamInterface<ListFault> {};

// A refused list writes nothing, so the build stops before a stale or
// partial list is compiled.
TEST_P(FontListRefuses, WithFileAndReasonAndNoOutput) {
  const ListFault& f = GetParam();
  write_complete("tiny", 2);
  write("digits.font", kDigitsFont);
  write("broken.font", replaced(complete_font("broken"), "codes 48-63\n.", "codes 48-63\nx"));
  std::string listed;
  std::istringstream names(f.fonts);
  std::string name;
  while (names >> name) listed += "'" + path(name) + "' ";
  const PackResult r = list(listed);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find(f.said), std::string::npos) << r.errors;
  EXPECT_FALSE(exists("list.h"));
  EXPECT_FALSE(exists("list.h.tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FontListRefuses,
    ::testing::Values(
        ListFault{"BrokenArt", "tiny.font broken.font", "broken.font:13: stray 'x'"},
        ListFault{"PartialFont", "digits.font", "digits.font:3: a built-in font gives every glyph"},
        ListFault{"ListedTwice", "tiny.font tiny.font", "the font 'tiny' is listed twice"},
        ListFault{"NoSuchFile", "tiny.font gone.font",
                  "gone.font: cannot be opened (No such file or directory)"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The README's CMake lines are those of the consumer project that the
// package tests build and run.
TEST(FontPackReadme, ShowsTheConsumersCMakeLinesAsTheyAre) {
  std::ifstream consumer_file(PROJECT_SOURCE_DIR "/tests/consumers/tools/CMakeLists.txt");
  std::ifstream readme_file(PROJECT_SOURCE_DIR "/README.md");
  std::stringstream consumer;
  std::stringstream readme;
  consumer << consumer_file.rdbuf();
  readme << readme_file.rdbuf();
  std::string lines;
  std::string line;
  while (std::getline(consumer, line)) {
    if (line.rfind("panel_add_", 0) == 0) lines += line + "\n";
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(readme.str().find("```cmake\n" + lines + "```"), std::string::npos)
      << "README.md should show, in a cmake block:\n"
      << lines;
}

}  // namespace
