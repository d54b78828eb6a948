// Writes a PNG that shows ready-made bitmap fonts as a person judges them:
// each font's name and metrics, every glyph it has in a cell as wide as its
// advance and as tall as its line, and sample lines, all drawn by the
// renderer itself into a one-bit frame, so the sheet shows what a panel
// shows.
//
//   text_font_sheet OUT.png NAME [NAME ...]    fonts of <text_fonts/text_fonts.h>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "frame_files/frame_files.h"
#include "renderer/low_level_render.h"
#include "text_fonts/text_fonts.h"
#include "tools/sheet_picture.h"
#include "tools/tool_support.h"

namespace {

constexpr int kSheetWidth = 1240;
constexpr int kMargin = 16;
constexpr int kGap = 4;

const char* const kSamples[] = {
    "The quick brown fox jumps over the lazy dog. 0123456789",
    "21.5 \u00B0C  \u20AC12.50  \u00B5m  \u00BD  caf\xC3\xA9 na\xC3\xAFve \xC3\x85ngstr\xC3\xB6m",
};

// Lays out (and, with a frame, draws) the sections; returns the height used.
class Sheet {
 public:
  Sheet(int height, bool drawing)
      : height_(height),
        bits_(drawing ? (kSheetWidth * height + 7) / 8 : 1, 0),
        panel_(bits_.data(), drawing ? kSheetWidth : 0, drawing ? height : 0) {}

  int draw_font(const NamedBitmapFont& named, int y) {
    const BitmapFont& label = dejavu_sans_bold_16;
    const BitmapFont& font = *named.font;
    char heading[160];
    std::snprintf(heading, sizeof heading, "%s    ascent %d, descent %d, line height %d, %d glyphs",
                  named.name, font.get_ascent(), font.get_descent(), font.get_line_height(),
                  font.get_glyph_count());
    y += label.get_ascent();
    panel_.draw_text(kMargin, y, heading, label);
    y += label.get_descent() + 10;

    // Every glyph in its cell: advance wide, line height tall, the baseline
    // ascent rows down.
    int x = kMargin;
    const int line = font.get_line_height();
    for (int r = 0; r < font.get_range_count(); ++r) {
      const BitmapFontRange& range = font.get_range(r);
      for (unsigned i = 0; i < range.count; ++i) {
        const int index = range.first_glyph + static_cast<int>(i);
        const int advance = font.get_glyph(index).advance;
        if (x + advance > kSheetWidth - kMargin) {
          x = kMargin;
          y += line + kGap;
        }
        cells_.push_back(SheetRect{x, y, advance, line});
        panel_.draw_text(x, y + font.get_ascent(), utf8_of(range.first + i).c_str(), font);
        x += advance + kGap;
      }
    }
    y += line + 12;
    // One line each, cut with an ellipsis where the font is too wide.
    for (const char* sample : kSamples) {
      panel_.draw_text_box(kMargin, y, kSheetWidth - 2 * kMargin, line, sample, font);
      y += line;
    }
    return y + 20;
  }

  // Ink black on white paper, glyph cells on a pale tint, as a palette
  // PNG written whole or not at all.
  bool save(const std::string& path) const {
    std::string error;
    return write_file_whole(path, font_sheet_png(bits_.data(), kSheetWidth, height_, cells_),
                            error);
  }

 private:
  int height_;
  std::vector<unsigned char> bits_;
  std::vector<SheetRect> cells_;
  LowLevelRenderer panel_;
};

}  // namespace

int main(int argc, char** argv) {
  const char* usage = "usage: text_font_sheet OUT.png NAME [NAME ...]\n";
  if (asks_for_help(argc, argv, usage)) return 0;
  if (argc < 3) return usage_error(usage);
  std::vector<const NamedBitmapFont*> chosen;
  for (int i = 2; i < argc; ++i) {
    const NamedBitmapFont* found = nullptr;
    for (const NamedBitmapFont& f : ready_made_fonts) {
      if (std::strcmp(f.name, argv[i]) == 0) found = &f;
    }
    if (found == nullptr) {
      std::cerr << "text_font_sheet: no ready-made font named '" << argv[i] << "'; they are:";
      for (const NamedBitmapFont& f : ready_made_fonts) std::cerr << " " << f.name;
      std::cerr << "\n";
      return 2;
    }
    chosen.push_back(found);
  }
  Sheet probe(1, false);
  int height = kMargin;
  for (const NamedBitmapFont* f : chosen) height = probe.draw_font(*f, height);
  Sheet sheet(height + kMargin, true);
  int y = kMargin;
  for (const NamedBitmapFont* f : chosen) y = sheet.draw_font(*f, y);
  if (!sheet.save(argv[1])) {
    std::cerr << "text_font_sheet: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
