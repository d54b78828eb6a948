// Writes a PNG that shows built-in fonts as a person judges them: the
// font's name and width, all 95 printable glyphs magnified in their cells,
// and sample text in capitals and in lower case. Everything is drawn by the
// renderer itself into a one-bit frame, so the sheet shows what a panel
// shows.
//
//   font_sheet OUT.png                 all 25 fonts
//   font_sheet --font NAME OUT.png     one font (NAME as in font_NAME)
#include <SFML/Graphics/Image.hpp>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "renderer/low_level_render.h"
#include "tools/builtin_fonts.h"

namespace {

constexpr int kSheetWidth = 1240;
constexpr int kMargin = 16;
constexpr int kGlyphScale = 4;
constexpr int kGlyphsPerRow = 24;
constexpr int kGlyphGap = 6;
constexpr int kSampleScale = 2;
constexpr int kLabelScale = 2;

const char* const kSamples[] = {
    "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789",
    "the quick brown fox jumps over the lazy dog",
    "(a+b)=[c*d]/e!? 42% #1 \"ok\" 'x' @5 $3 & ~_|\\^`{};:,.<>",
};

struct Rect {
  int x, y, w, h;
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

  int section_height() const {
    const int cell_h = 8 * kGlyphScale + kGlyphGap;
    const int glyph_rows = (95 + kGlyphsPerRow - 1) / kGlyphsPerRow;
    return 8 * kLabelScale + 10 + glyph_rows * cell_h + 3 * (8 * kSampleScale + 6) + 24;
  }

  // Draws one font's section with its top at y; returns the next free y.
  int draw_font(const NamedFont& named, const Font& label_font, int y) {
    const int bpc = named.font->get_bytes_per_char();
    renderer.set_font(&label_font);
    const std::string label = std::string(named.name) + "   width " + std::to_string(bpc);
    renderer.draw_string_scaled(kMargin, y, label.c_str(), kLabelScale, 1);
    y += 8 * kLabelScale + 10;

    renderer.set_font(named.font);
    const int cell_w = bpc * kGlyphScale + kGlyphGap;
    const int cell_h = 8 * kGlyphScale + kGlyphGap;
    for (int code = 33; code <= 127; ++code) {
      const int i = code - 33;
      const int x = kMargin + (i % kGlyphsPerRow) * cell_w;
      const int cy = y + (i / kGlyphsPerRow) * cell_h;
      tints.push_back(Rect{x, cy, bpc * kGlyphScale, 8 * kGlyphScale});
      renderer.draw_char_scaled(x, cy, static_cast<char>(code), kGlyphScale);
    }
    y += ((95 + kGlyphsPerRow - 1) / kGlyphsPerRow) * cell_h + 4;
    for (const char* sample : kSamples) {
      renderer.draw_string_scaled(kMargin, y, sample, kSampleScale, 1);
      y += 8 * kSampleScale + 6;
    }
    return y + 24;
  }

  // Ink black on white paper; glyph cells on a pale tint.
  bool save(const std::string& path) const {
    sf::Image image;
    image.create(static_cast<unsigned>(width), static_cast<unsigned>(height), sf::Color::White);
    const sf::Color tint(226, 232, 240);
    for (const Rect& r : tints) {
      for (int y = r.y; y < r.y + r.h && y < height; ++y)
        for (int x = r.x; x < r.x + r.w && x < width; ++x)
          image.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), tint);
    }
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int i = y * width + x;
        if ((bits[i / 8] >> (7 - i % 8)) & 1) {
          image.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), sf::Color::Black);
        }
      }
    }
    return image.saveToFile(path);
  }

 private:
  int width;
  int height;
  std::vector<unsigned char> bits;
  std::vector<Rect> tints;

 public:
  LowLevelRenderer renderer;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<NamedFont> chosen;
  std::string out;
  if (argc == 2) {
    chosen.assign(std::begin(kBuiltinFonts), std::end(kBuiltinFonts));
    out = argv[1];
  } else if (argc == 4 && std::strcmp(argv[1], "--font") == 0) {
    const NamedFont* named = find_builtin_font(argv[2]);
    if (named == nullptr) {
      std::cerr << "font_sheet: no built-in font named " << argv[2] << "\n";
      return 2;
    }
    chosen.push_back(*named);
    out = argv[3];
  } else {
    std::cerr << "usage: font_sheet [--font NAME] OUT.png\n";
    return 2;
  }

  Sheet probe(kSheetWidth, 1);
  const int height = 2 * kMargin + static_cast<int>(chosen.size()) * probe.section_height();
  Sheet sheet(kSheetWidth, height);
  int y = kMargin;
  for (const NamedFont& named : chosen) y = sheet.draw_font(named, font_5x5_obj, y);
  if (!sheet.save(out)) {
    std::cerr << "font_sheet: cannot write " << out << "\n";
    return 1;
  }
  return 0;
}
