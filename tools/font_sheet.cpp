// Writes a PNG that shows built-in fonts as a person judges them: the
// font's exact name and width, all 95 printable glyphs magnified in their
// cells, and sample text in capitals and in lower case. The sheet of all
// fonts begins with an index: each font's number, name, width and a sample
// in the font itself. Everything is drawn by the renderer itself into a
// one-bit frame, so the sheet shows what a panel shows.
//
//   font_sheet OUT.png                 all 25 fonts
//   font_sheet --font NAME OUT.png     one font (NAME as in font_NAME, any case)
//   font_sheet --bdf FILE.bdf [--bdf FILE.bdf ...] OUT.png
//                                      BDF fonts as font_import would import
//                                      them with its defaults
#include <cstdio>
#include <cstring>
#include <iostream>
#include <list>
#include <string>
#include <vector>

#include "fonts/builtin_fonts.h"
#include "frame_files/frame_files.h"
#include "renderer/low_level_render.h"
#include "tools/bdf_font.h"
#include "tools/sheet_picture.h"
#include "tools/tool_support.h"

namespace {

constexpr int kSheetWidth = 1240;
constexpr int kMargin = 16;
constexpr int kGlyphScale = 4;
constexpr int kGlyphsPerRow = 24;
constexpr int kGlyphGap = 6;
constexpr int kSampleScale = 2;
constexpr int kLabelScale = 2;
constexpr int kIndexRow = 8 * kLabelScale + 8;
constexpr int kIndexSample = 8 * kLabelScale;

// Names and labels are set in a font with a true lower case, so that each
// name reads exactly as it is spelt in font_<name>.
const Font& label_font() { return font_BMplain_obj; }

const char* const kIndexSampleText = "Aa Bb Gg 0123";

const char* const kSamples[] = {
    "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789",
    "the quick brown fox jumps over the lazy dog",
    "(a+b)=[c*d]/e!? 42% #1 \"ok\" 'x' @5 $3 & ~_|\\^`{};:,.<>",
};

// The sheet as a one-bit frame plus the cell rectangles to tint, so that a
// glyph's blank columns and rows show as part of its cell.
class Sheet {
 public:
  Sheet(int sheet_width, int sheet_height)
      : width(sheet_width),
        height(sheet_height),
        bits((sheet_width * sheet_height + 7) / 8, 0),
        renderer(bits.data(), sheet_width, sheet_height) {}

  static int index_height(int fonts) { return 8 * kLabelScale + 14 + fonts * kIndexRow + 24; }

  // The index: one line per font with its number, its exact name, its width
  // and a sample in the font itself. Returns the next free y.
  int draw_index(const std::vector<NamedFont>& fonts, int y) {
    renderer.set_font(&label_font());
    renderer.draw_string_scaled(kMargin, y, "Built-in fonts: name, width, sample", kLabelScale, 1);
    y += 8 * kLabelScale + 14;
    const int advance = (label_font().get_bytes_per_char() + 1) * kLabelScale;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
      char number[24];
      std::snprintf(number, sizeof number, "%2zu", i + 1);
      renderer.set_font(&label_font());
      renderer.draw_string_scaled(kMargin, y, number, kLabelScale, 1);
      renderer.draw_string_scaled(kMargin + 4 * advance, y, fonts[i].name, kLabelScale, 1);
      const std::string columns = std::to_string(fonts[i].font->get_bytes_per_char());
      renderer.draw_string_scaled(kMargin + 22 * advance, y, columns.c_str(), kLabelScale, 1);
      renderer.set_font(fonts[i].font);
      renderer.draw_string_scaled(kMargin + 26 * advance, y, kIndexSampleText, kIndexSample / 8, 1);
      y += kIndexRow;
    }
    return y + 24;
  }

  int section_height() const {
    const int cell_h = 8 * kGlyphScale + kGlyphGap;
    const int glyph_rows = (95 + kGlyphsPerRow - 1) / kGlyphsPerRow;
    return 8 * kLabelScale + 10 + glyph_rows * cell_h + 3 * (8 * kSampleScale + 6) + 24;
  }

  // Draws one font's section with its top at y; returns the next free y.
  // `number` 0 shows no number; `note` follows the width.
  int draw_font(int number, const NamedFont& named, int y, const std::string& note = "") {
    const int bpc = named.font->get_bytes_per_char();
    renderer.set_font(&label_font());
    const std::string label = (number > 0 ? std::to_string(number) + "  " : std::string()) +
                              named.name + "   width " + std::to_string(bpc) + note;
    renderer.draw_string_scaled(kMargin, y, label.c_str(), kLabelScale, 1);
    y += 8 * kLabelScale + 10;

    renderer.set_font(named.font);
    const int cell_w = bpc * kGlyphScale + kGlyphGap;
    const int cell_h = 8 * kGlyphScale + kGlyphGap;
    for (int code = 33; code <= 127; ++code) {
      const int i = code - 33;
      const int x = kMargin + (i % kGlyphsPerRow) * cell_w;
      const int cy = y + (i / kGlyphsPerRow) * cell_h;
      cells.push_back(SheetRect{x, cy, bpc * kGlyphScale, 8 * kGlyphScale});
      renderer.draw_char_scaled(x, cy, static_cast<char>(code), kGlyphScale);
    }
    y += ((95 + kGlyphsPerRow - 1) / kGlyphsPerRow) * cell_h + 4;
    for (const char* sample : kSamples) {
      renderer.draw_string_scaled(kMargin, y, sample, kSampleScale, 1);
      y += 8 * kSampleScale + 6;
    }
    return y + 24;
  }

  // Ink black on white paper; glyph cells on a pale tint. The PNG is
  // written whole or not at all; `inputs` are never written over.
  bool save(const std::string& path, const std::vector<std::string>& inputs,
            std::string& error) const {
    return write_files_whole({{path, font_sheet_png(bits.data(), width, height, cells)}}, inputs,
                             error);
  }

 private:
  int width;
  int height;
  std::vector<unsigned char> bits;
  std::vector<SheetRect> cells;

 public:
  LowLevelRenderer renderer;
};

// A BDF font imported as font_import imports it by default.
struct ImportedSheetFont {
  std::string name;
  std::string note;
  std::vector<unsigned char> glyphs;
  Font font{nullptr, 0, 1, 8};
};

bool import_for_sheet(const std::string& path, ImportedSheetFont& out) {
  std::string text;
  std::string error;
  if (!read_whole_file(path, text, error, 256u << 20)) {
    std::cerr << error << "\n";
    return false;
  }
  BdfFont bdf;
  BdfFault fault;
  ImportedFont imported;
  if (!parse_bdf(text, bdf, fault) ||
      !import_bdf(bdf, ImportOptions{-1, true, false}, imported, fault)) {
    std::cerr << path << ":" << (fault.line > 0 ? std::to_string(fault.line) + ":" : "") << " "
              << fault.reason << "\n";
    return false;
  }
  out.name = base_name(path);
  out.note = "   baseline row " + std::to_string(imported.baseline_row);
  for (const auto& columns : imported.columns) {
    out.glyphs.insert(out.glyphs.end(), columns.begin(), columns.begin() + imported.width);
  }
  out.font = Font(out.glyphs.data(), 96, imported.width, 8);
  return true;
}

constexpr const char* kUsage =
    "usage: font_sheet [--font NAME] OUT.png\n"
    "       font_sheet --bdf FILE.bdf [--bdf FILE.bdf ...] OUT.png\n";

}  // namespace

int main(int argc, char** argv) {
  if (asks_for_help(argc, argv, kUsage)) return 0;
  std::vector<NamedFont> chosen;
  std::vector<std::string> inputs;  // never to be written over
  std::vector<int> numbers;         // as in the index of all built-in fonts; 0 for none
  std::vector<std::string> notes;
  std::list<ImportedSheetFont> imported;  // stays put while chosen points into it
  std::string out;
  if (argc == 2 && argv[1][0] != '-') {
    chosen.assign(std::begin(builtin_fonts), std::end(builtin_fonts));
    out = argv[1];
  } else if (argc == 4 && std::strcmp(argv[1], "--font") == 0) {
    const NamedFont* named = find_builtin_font(argv[2]);
    if (named == nullptr) {
      std::cerr << "font_sheet: no built-in font named '" << argv[2] << "'; the fonts are:";
      for (const NamedFont& f : builtin_fonts) std::cerr << " " << f.name;
      std::cerr << "\n";
      return 2;
    }
    chosen.push_back(*named);
    out = argv[3];
  } else if (argc >= 4 && argc % 2 == 0 && std::strcmp(argv[1], "--bdf") == 0) {
    for (int i = 1; i + 1 < argc; i += 2) {
      if (std::strcmp(argv[i], "--bdf") != 0) {
        return usage_error("usage: font_sheet --bdf FILE.bdf [--bdf FILE.bdf ...] OUT.png\n");
      }
      imported.emplace_back();
      inputs.push_back(argv[i + 1]);
      if (!import_for_sheet(argv[i + 1], imported.back())) return 1;
    }
    out = argv[argc - 1];
  } else {
    return usage_error(kUsage);
  }
  for (const NamedFont& named : chosen) {
    // Numbered as in the index of the whole sheet, also when shown alone.
    int number = 1;
    while (builtin_fonts[number - 1].font != named.font) ++number;
    numbers.push_back(number);
    notes.emplace_back();
  }
  for (const ImportedSheetFont& f : imported) {
    chosen.push_back(NamedFont{f.name.c_str(), &f.font});
    numbers.push_back(0);
    notes.push_back(f.note);
  }

  const bool with_index = imported.empty() && chosen.size() > 1;
  Sheet probe(kSheetWidth, 1);
  const int height = 2 * kMargin +
                     (with_index ? Sheet::index_height(static_cast<int>(chosen.size())) : 0) +
                     static_cast<int>(chosen.size()) * probe.section_height();
  Sheet sheet(kSheetWidth, height);
  int y = kMargin;
  if (with_index) y = sheet.draw_index(chosen, y);
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    y = sheet.draw_font(numbers[i], chosen[i], y, notes[i]);
  }
  std::string error;
  if (!sheet.save(out, inputs, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  return 0;
}
