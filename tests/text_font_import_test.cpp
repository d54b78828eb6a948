// Importing fonts of any size: every glyph of fonts imported at build time
// (DejaVu and Terminus through text_font_import, the misc-fixed BDF fonts
// made from xfonts-base with pcf2bdf) draws exactly the pixels FreeType
// renders for it, at FreeType's place and advance, kerning included; and the
// importer and the packer refuse bad input with file, line and reason,
// leaving nothing behind.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixed_10x20.h"
#include "fixed_12x24.h"
#include "fixed_6x10.h"
#include "fixed_9x15.h"
#include "testing/panel_test_frame.h"
#include "tests/tool_folder_test.h"
#include "text_fonts/text_fonts.h"
#include "tools/tool_support.h"

namespace {

// A FreeType face at one pixel size, rendering as the importer's users
// compare it: FT_LOAD_TARGET_MONO with the font's own hinting.
class FreeTypeFace {
 public:
  // The chain stops at the first call that fails, leaving ok_ false, so callers check ok() before
  // using the face. A width of 0 tells FreeType to use the same value as the height.
  FreeTypeFace(const char* path, int pixels) {
    ok_ = FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, path, 0, &face_) == 0 &&
          FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels)) == 0;
  }
  ~FreeTypeFace() {
    // The face goes first, because FT_Done_FreeType also releases the faces of its library and a
    // later FT_Done_Face would touch freed memory. The null checks cover a constructor that
    // stopped early.
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  // A copy would release the same two handles a second time.
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  bool ok() const { return ok_; }
  // The handle is only lent and is valid as long as this object lives.
  FT_Face face() const { return face_; }

  // The picture of code point `cp` drawn with the pen at (pen_x, baseline)
  // on a w x h frame, and its advance; false when the face lacks it.
  bool picture(std::uint32_t cp, int w, int h, int pen_x, int baseline, std::string& out,
               int& advance) const {
    // Index 0 is FreeType's answer for a code point without a glyph; loading it would draw the
    // replacement box instead.
    const FT_UInt index = FT_Get_Char_Index(face_, cp);
    if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
      return false;
    }
    // The slot belongs to the face and is overwritten by the next load, so everything needed is
    // copied out before returning.
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& b = slot->bitmap;
    std::vector<std::string> rows(static_cast<std::size_t>(h),
                                  std::string(static_cast<std::size_t>(w), '.'));
    for (unsigned y = 0; y < b.rows; ++y) {
      for (unsigned x = 0; x < b.width; ++x) {
        // pitch is signed and y is not; the cast keeps the product signed.
        const unsigned char* row = b.buffer + static_cast<long>(y) * b.pitch;
        // Monochrome rows hold eight pixels per byte, leftmost in the high bit: x = 10 is bit 5 of
        // byte 1. Other bitmaps are read as one byte per pixel, with ink from 128 up.
        const bool ink = b.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x / 8] >> (7 - x % 8)) & 1) != 0
                                                            : row[x] >= 128;
        // bitmap_left counts columns to the right of the pen, and bitmap_top counts rows upwards
        // from the baseline while frame rows count downwards. With the baseline at 21 and a top of
        // 12, the first bitmap row lands on row 9.
        const int fx = pen_x + slot->bitmap_left + static_cast<int>(x);
        const int fy = baseline - slot->bitmap_top + static_cast<int>(y);
        if (ink && fx >= 0 && fx < w && fy >= 0 && fy < h) {
          rows[static_cast<std::size_t>(fy)][static_cast<std::size_t>(fx)] = '#';
        }
      }
    }
    out.clear();
    for (const std::string& r : rows) out += r + "\n";
    // Advances are in 64ths of a pixel, and adding 32 rounds to the nearest: 600 (9.375 px) gives
    // 9, and 608 (9.5 px) gives 10.
    advance = static_cast<int>((slot->advance.x + 32) / 64);
    return true;
  }

 private:
  bool ok_ = false;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// One font in its packed form beside the file FreeType renders. Both must be the same face at the
// same size, or every glyph comparison fails.
struct ImportedCase {
  const char* name;
  const BitmapFont* font;
  const char* file;  // what FreeType reads: the font itself, or the PCF the BDF was made from
  int pixels;
};

class ImportedGlyphs : public ::testing::TestWithParam<ImportedCase> {};

// Looks a font up by name and returns the font object itself, so its address can be kept in a test
// case. An unknown name records a failure and falls back to the first font, since a reference has
// to refer to something.
const BitmapFont& ready_made(const char* name) {
  for (const NamedBitmapFont& f : ready_made_fonts) {
    if (std::string(f.name) == name) return *f.font;
  }
  ADD_FAILURE() << "no ready-made font " << name;
  return ready_made_fonts[0].font[0];
}

// Walks every code point in the font's ranges and draws each one twice, once through FreeType and
// once through the renderer, with the same pen and baseline. The frame leaves room on all sides of
// the pen: at 48 pixels it is 144 x 96, with the pen at column 48 and the baseline at row 64.
TEST_P(ImportedGlyphs, EveryGlyphIsFreeTypesBitmapAtFreeTypesPlace) {
  const ImportedCase& c = GetParam();
  FreeTypeFace ft(c.file, c.pixels);
  ASSERT_TRUE(ft.ok()) << c.file;
  const int w = 3 * c.pixels;
  const int h = 2 * c.pixels;
  const int pen = c.pixels;
  const int baseline = c.pixels + c.pixels / 3;
  int compared = 0;
  for (int r = 0; r < c.font->get_range_count(); ++r) {
    const BitmapFontRange& range = c.font->get_range(r);
    for (std::uint32_t cp = range.first; cp < range.first + range.count; ++cp) {
      std::string expected;
      int advance = 0;
      // A code point the font holds but FreeType lacks ends the test, as there would be no picture
      // to compare with.
      ASSERT_TRUE(ft.picture(cp, w, h, pen, baseline, expected, advance))
          << "FreeType has no glyph for U+" << std::hex << cp;
      PanelTestFrame frame(w, h);
      const std::string text = utf8_of(cp);
      // draw_text returns where the pen ends up. With a single character there is no pair to kern,
      // so the distance moved is the plain advance.
      const int end = frame.renderer.draw_text(pen, baseline, text.c_str(), *c.font);
      EXPECT_EQ(frame.picture(), expected) << "U+" << std::hex << cp;
      EXPECT_EQ(end - pen, advance) << "U+" << std::hex << cp;
      ++compared;
    }
  }
  // Keeps a font with empty or missing ranges from passing because nothing was compared.
  EXPECT_GE(compared, 190);
}

// The size is the pixel height, so the 6x10 font is opened at 10. MISC_FIXED_DIR has to be a
// string literal, since it is joined to the file name by literal concatenation.
INSTANTIATE_TEST_SUITE_P(
    Fonts, ImportedGlyphs,
    ::testing::Values(
        ImportedCase{"DejaVuSans16", &ready_made("dejavu_sans_16"), DEJAVU_SANS, 16},
        ImportedCase{"DejaVuSans48", &ready_made("dejavu_sans_48"), DEJAVU_SANS, 48},
        ImportedCase{"DejaVuSansBold24", &ready_made("dejavu_sans_bold_24"), DEJAVU_SANS_BOLD, 24},
        ImportedCase{"DejaVuSansBold48", &ready_made("dejavu_sans_bold_48"), DEJAVU_SANS_BOLD, 48},
        ImportedCase{"Terminus16", &ready_made("terminus_16"), TERMINUS, 16},
        ImportedCase{"TerminusBold32", &ready_made("terminus_bold_32"), TERMINUS_BOLD, 32},
        ImportedCase{"Fixed6x10", &fixed_6x10, MISC_FIXED_DIR "/6x10.pcf.gz", 10},
        ImportedCase{"Fixed9x15", &fixed_9x15, MISC_FIXED_DIR "/9x15.pcf.gz", 15},
        ImportedCase{"Fixed10x20", &fixed_10x20, MISC_FIXED_DIR "/10x20.pcf.gz", 20},
        ImportedCase{"Fixed12x24", &fixed_12x24, MISC_FIXED_DIR "/12x24.pcf.gz", 24}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Compares the width of each two-character text with the two advances plus the kerning, each
// rounded to whole pixels separately. 'A' to 'z' spans 58 characters, including the punctuation
// between the cases, which makes 3364 pairs per size.
TEST(ImportedKerning, PenMovesByFreeTypesAdvancesAndKerning) {
  for (int pixels : {16, 32, 48}) {
    const std::string name = "dejavu_sans_" + std::to_string(pixels);
    const BitmapFont& font = ready_made(name.c_str());
    FreeTypeFace ft(DEJAVU_SANS, pixels);
    ASSERT_TRUE(ft.ok());
    ASSERT_TRUE(FT_HAS_KERNING(ft.face()));
    // Only text_width is called on this renderer, so the smallest frame is enough.
    PanelTestFrame frame(1, 1);
    int kerned = 0;
    for (char a = 'A'; a <= 'z'; ++a) {
      for (char b = 'A'; b <= 'z'; ++b) {
        const FT_UInt ia = FT_Get_Char_Index(ft.face(), static_cast<FT_ULong>(a));
        const FT_UInt ib = FT_Get_Char_Index(ft.face(), static_cast<FT_ULong>(b));
        FT_Vector k;
        ASSERT_EQ(FT_Get_Kerning(ft.face(), ia, ib, FT_KERNING_DEFAULT, &k), 0);
        // Integer division truncates toward zero, so negative values need a branch of their own to
        // round to the nearest. For -40, (40 + 31) / 64 gives 1 and so -1, where (-40 + 32) / 64
        // would give 0. Exact halves go up in both branches: 32 becomes 1 and -32 becomes 0.
        const long kern = k.x >= 0 ? (k.x + 32) / 64 : -((-k.x + 31) / 64);
        int advance_a = 0, advance_b = 0;
        std::string ignored;
        // Only the advance is wanted here; the 1 x 1 picture is thrown away.
        ASSERT_TRUE(ft.picture(static_cast<std::uint32_t>(a), 1, 1, 0, 0, ignored, advance_a));
        ASSERT_TRUE(ft.picture(static_cast<std::uint32_t>(b), 1, 1, 0, 0, ignored, advance_b));
        const char pair[] = {a, b, '\0'};
        EXPECT_EQ(frame.renderer.text_width(pair, font), advance_a + advance_b + kern)
            << name << " " << pair;
        kerned += kern != 0 ? 1 : 0;
      }
    }
    // Without this floor, a size at which every kerning value rounds to zero would pass without
    // testing any kerning.
    EXPECT_GT(kerned, 20) << name;
  }
}

// ---- Bad input ---------------------------------------------------------------

class TextFontTools : public ToolFolderTest {
 protected:
  // The arguments go into the command as one string, so callers put quotes around paths
  // themselves.
  ToolRun import(const std::string& arguments) const {
    return run_tool(std::string(TEXT_FONT_IMPORT_PATH) + " " + arguments);
  }
  // Packs the given text under fixed names, so each call replaces the previous bad.tfont and its
  // messages can be matched by that path.
  ToolRun pack(const std::string& art) const {
    write("bad.tfont", art);
    return run_tool(std::string(FONT_PACK_PATH) + " '" + path("bad.tfont") + "' '" +
                    path("bad.cpp") + "' '" + path("bad.h") + "'");
  }
};

TEST_F(TextFontTools, ImporterRefusesBadInputAndWritesNothing) {
  write("not_a_font.ttf", "hello");
  write("broken.bdf",
        "STARTFONT 2.1\nCHARS 1\nSTARTCHAR A\nENCODING 65\nBBX 2 1 0 0\nBITMAP\nZZ\n");
  // The leading space lets this follow a quoted input path directly.
  const std::string out = " '" + path("out.tfont") + "'";
  struct Case {
    std::string arguments;
    int status;
    std::string message;
  };
  // Status 2 goes with an argument that is malformed or does not apply to the input, and status 1
  // with trouble met in the font or in writing the result. The range 0x10FFF0-0x10FFFD is well
  // formed but absent from the font, hence 1, while 0x110000 lies beyond the last Unicode code
  // point, hence 2.
  const std::vector<Case> cases = {
      {"'" + path("absent.ttf") + "'" + out + " --size 12", 1,
       path("absent.ttf") + ": cannot be opened (No such file or directory)"},
      {"'" + path("not_a_font.ttf") + "'" + out + " --size 12", 1,
       path("not_a_font.ttf") + ":0: not a font FreeType can read"},
      {std::string("'") + DEJAVU_SANS + "'" + out, 1,
       "a scalable font needs a pixel size: --size PX"},
      {std::string("'") + TERMINUS + "'" + out, 1,
       "a bitmap font with the sizes 12, 14, 16, 18, 20, 22, 24, 28, 32: choose one"},
      {std::string("'") + TERMINUS + "'" + out + " --size 13", 1,
       "the font has no size of 13 px; its sizes are 12, 14, 16"},
      {std::string("'") + DEJAVU_SANS + "'" + out + " --size 0", 2, "--size takes a pixel size"},
      {std::string("'") + DEJAVU_SANS + "'" + out + " --size 16 --ranges 32-x", 2,
       "'32-x' is not a code point or a range"},
      {std::string("'") + DEJAVU_SANS + "'" + out + " --size 16 --ranges 0x110000", 2,
       "'0x110000' is not a code point"},
      {std::string("'") + DEJAVU_SANS + "'" + out + " --size 16 --ranges 0x10FFF0-0x10FFFD", 1,
       "the font has none of the code points asked for"},
      {std::string("'") + DEJAVU_SANS + "'" + out + " --size 16 --name 9lives", 2,
       "the font's name '9lives' must be"},
      {std::string("'") + DEJAVU_SANS + "'" + out + " --size 16 --name int", 2,
       "the font's name 'int' must be"},
      {std::string("'") + DEJAVU_SANS + "'" + out + " --size 16 --name 'a;b'", 2,
       "the font's name 'a;b' must be"},
      {"'" + path("broken.bdf") + "'" + out, 1, path("broken.bdf") + ":7: "},
      {"'" + path("broken.bdf") + "'" + out + " --size 10", 2, "a BDF font has one size"},
      {std::string("'") + DEJAVU_SANS + "' '" + path("no/such/folder/out.tfont") + "' --size 16", 1,
       "cannot be written (No such file or directory)"},
  };
  for (const Case& c : cases) {
    const ToolRun r = import(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.errors;
    // Looks for the message as a part of the output, so text around it may differ.
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.arguments << "\n" << r.errors;
    // The cases share one folder, so a file left by one of them would also fail those after it.
    EXPECT_FALSE(exists("out.tfont")) << c.arguments;
  }
}

// A missing code point is only a note as long as another one was found: U+0041 is imported, the
// absent one is named, and the status stays 0.
TEST_F(TextFontTools, ImporterNotesCodePointsTheFontLacks) {
  const ToolRun r = import(std::string("'") + DEJAVU_SANS + "' '" + path("out.tfont") +
                           "' --size 16 --ranges 0x41,0x10FFFD");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.errors.find("no glyph for 1 of the code points asked for: U+10FFFD"),
            std::string::npos)
      << r.errors;
  EXPECT_TRUE(exists("out.tfont"));
}

TEST_F(TextFontTools, PackerRefusesBadArtWithTheLine) {
  const std::string head = "bitmap_font bad\nascent 5\ndescent 2\nline_height 8\n";
  struct Case {
    std::string art;
    std::string message;
  };
  const std::vector<Case> cases = {
      {head + "colour 3\n", ":5: unknown line 'colour'"},
      {"bitmap_font bad\nascent 5\ndescent 2\n", ":0: no 'line_height N' line"},
      {head + "glyph U+0041 advance 4 left 0 top 5\n##\n###\n",
       ":7: row 2 of U+0041 'A' is 3 wide"},
      {head + "glyph U+0041 advance 4 left 0 top 5\n#x\n", ":6: stray 'x' in a row of U+0041 'A'"},
      {head + "glyph U+0041 advance 4 left 0 top 5\n#\n\n#\n",
       ":8: a row of pixels outside a glyph"},
      {head + "glyph U+0041 advance 4 left 0 top 5\n#\nglyph U+0041 advance 4 left 0 top 5\n#\n",
       ":7: U+0041 'A' is given twice (first on line 5)"},
      {head + "glyph U+0041 advance 300 left 0 top 5\n#\n",
       ":5: the advance of U+0041 'A' must be 0 to 255"},
      {head + "glyph U+0041 advance 4 left 0 top 200\n#\n",
       ":5: U+0041 'A' has its ink 0 columns right of the pen and 200 rows above the baseline"},
      {head + "glyph U+110000 advance 4 left 0 top 5\n", ":5: 'U+110000' is not a code point"},
      {head + "glyph U+0041 advance 4\n", ":5: expected: glyph U+XXXX advance A left L top T"},
      {head + "glyph U+0041 advance 4 left 0 top 5\n#\nkern U+0041 U+0042 -1\n",
       ":7: kerning of U+0042 'B', which has no glyph"},
      {head + "line_height 9\n", ":5: 'line_height' is given twice"},
      {"bitmap_font 1bad\n", ":1: the name '1bad' must be letters"},
      {"bitmap_font int\n", ":1: the name 'int' must be letters"},
  };
  for (const Case& c : cases) {
    const ToolRun r = pack(c.art);
    EXPECT_EQ(r.status, 1) << c.art << r.errors;
    EXPECT_NE(r.errors.find(path("bad.tfont") + c.message), std::string::npos) << c.art << "\n"
                                                                               << r.errors;
    // Both outputs are checked, since a refusal must not leave one half of the pair behind.
    EXPECT_FALSE(exists("bad.cpp")) << c.art;
    EXPECT_FALSE(exists("bad.h")) << c.art;
  }
}

TEST_F(TextFontTools, PackerPrintsTheBytesItWrote) {
  // write takes a bare name inside the test's folder, whereas read below is given a full path.
  write("two.tfont",
        "bitmap_font two\nascent 2\ndescent 0\nline_height 3\n"
        "glyph U+0041 advance 3 left 0 top 2\n.#\n##\n"
        "glyph U+0042 advance 3 left 0 top 2\n##\n##\n");
  // Standard output is redirected to a file so that the summary can be compared word for word.
  const std::string command = std::string(FONT_PACK_PATH) + " '" + path("two.tfont") + "' '" +
                              path("two.cpp") + "' '" + path("two.h") + "' > '" + path("out.txt") +
                              "'";
  ASSERT_EQ(run_tool(command).status, 0);
  // U+0041 and U+0042 are adjacent and so form one range, and each 2 x 2 glyph has four pixels,
  // which fit in one byte. The total is the sum of the three parts: 14 + 2 + 12 = 28. A change to
  // the packed layout changes these numbers.
  EXPECT_EQ(read(path("out.txt")),
            "font_pack: two: 2 glyphs (0 as runs) in 1 ranges, 0 kerning pairs: 14 bytes of "
            "metrics, 2 of bitmaps, 12 of ranges and kerning; 28 bytes\n");
}

}  // namespace
