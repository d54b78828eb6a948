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

namespace {

constexpr int kSheetWidth = 1240;
constexpr int kMargin = 16;
constexpr int kGap = 4;

const char* const kSamples[] = {
    "The quick brown fox jumps over the lazy dog. 0123456789",
    "21.5 \u00B0C  \u20AC12.50  \u00B5m  \u00BD  caf\xC3\xA9 na\xC3\xAFve \xC3\x85ngstr\xC3\xB6m",
};

struct Rect {
  int x, y, w, h;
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
        tints_.push_back(Rect{x, y, advance, line});
        char utf8[8];
        panel_.draw_text(x, y + font.get_ascent(), encode(range.first + i, utf8), font);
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
    std::vector<unsigned char> rgb(static_cast<std::size_t>(kSheetWidth) * height_ * 3, 255);
    const auto put = [&](int x, int y, PanelRgb c) {
      unsigned char* p = rgb.data() + (static_cast<std::size_t>(y) * kSheetWidth + x) * 3;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    };
    for (const Rect& r : tints_) {
      for (int y = r.y; y < r.y + r.h && y < height_; ++y)
        for (int x = r.x; x < r.x + r.w && x < kSheetWidth; ++x) put(x, y, PanelRgb{226, 232, 240});
    }
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < kSheetWidth; ++x) {
        if (panel_.get_pixel(x, y)) put(x, y, PanelRgb{0, 0, 0});
      }
    }
    std::string error;
    return write_file_whole(path, encode_rgb_png(rgb.data(), kSheetWidth, height_), error);
  }

 private:
  static const char* encode(std::uint32_t c, char* out) {
    int n = 0;
    if (c < 0x80) {
      out[n++] = static_cast<char>(c);
    } else if (c < 0x800) {
      out[n++] = static_cast<char>(0xC0 | (c >> 6));
      out[n++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out[n++] = static_cast<char>(0xE0 | (c >> 12));
      out[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out[n++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out[n++] = static_cast<char>(0xF0 | (c >> 18));
      out[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out[n++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    out[n] = '\0';
    return out;
  }

  int height_;
  std::vector<unsigned char> bits_;
  std::vector<Rect> tints_;
  LowLevelRenderer panel_;
};

}  // namespace

int main(int argc, char** argv) {
  const char* usage = "usage: text_font_sheet OUT.png NAME [NAME ...]\n";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << usage;
      return 0;
    }
  }
  if (argc < 3) {
    std::cerr << usage;
    return 2;
  }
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
