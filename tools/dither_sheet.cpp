// Writes a PNG that compares image_pack's ways of turning a picture into
// one-bit pixels: the picture fitted into a 400 x 300 panel once with each
// dither (none, floyd-steinberg, atkinson, ordered), each panel drawn by the
// renderer as the panel shows it (1 bits white) and labelled in one of our
// fonts.
//
//   dither_sheet INPUT OUT.png
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "fonts/builtin_fonts.h"
#include "renderer/low_level_render.h"
#include "tools/output_files.h"
#include "tools/picture.h"

namespace {

constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 300;
constexpr int kMargin = 16;
constexpr int kLabelHeight = 28;
constexpr int kColumns = 2;

void append_to_string(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: dither_sheet INPUT OUT.png\n";
    return 2;
  }
  Gray picture;
  if (!load_picture(argv[1], picture)) return 1;
  const double scale = std::min(static_cast<double>(kPanelWidth) / picture.width,
                                static_cast<double>(kPanelHeight) / picture.height);
  const int w = std::clamp(static_cast<int>(std::lround(picture.width * scale)), 1, kPanelWidth);
  const int h = std::clamp(static_cast<int>(std::lround(picture.height * scale)), 1, kPanelHeight);
  if (!resize_picture(picture, w, h)) {
    std::cerr << argv[1] << ": cannot resize the picture\n";
    return 1;
  }

  const Dither dithers[] = {Dither::none, Dither::floyd_steinberg, Dither::atkinson,
                            Dither::ordered};
  const int rows = (4 + kColumns - 1) / kColumns;
  const int cell_w = kPanelWidth + 2 + kMargin;
  const int cell_h = kPanelHeight + 2 + kLabelHeight + kMargin;
  const int sheet_w = kMargin + kColumns * cell_w;
  const int sheet_h = kMargin + rows * cell_h;
  std::vector<unsigned char> sheet((sheet_w * sheet_h + 7) / 8, 0xFF);
  LowLevelRenderer r(sheet.data(), sheet_w, sheet_h);
  r.set_font(&font_BMplain_obj);

  for (int i = 0; i < 4; ++i) {
    const int x0 = kMargin + (i % kColumns) * cell_w;
    const int y0 = kMargin + (i / kColumns) * cell_h;
    const std::vector<bool> light = quantize(picture, dithers[i], 128);
    std::vector<unsigned char> bits((light.size() + 7) / 8, 0);
    for (std::size_t k = 0; k < light.size(); ++k) {
      if (light[k]) bits[k / 8] |= static_cast<unsigned char>(0x80u >> (k % 8));
    }
    // The panel white, the picture centred on it: its dark (0) bits are
    // cleared, exactly as a program would draw it.
    r.draw_rectangle(x0, y0, kPanelWidth + 2, kPanelHeight + 2, false);
    r.set_text_color(false);
    r.draw_bitmap(bits.data(), x0 + 1 + (kPanelWidth - w) / 2, y0 + 1 + (kPanelHeight - h) / 2, w,
                  h, true);
    const std::string label = std::string("--dither ") + dither_name(dithers[i]);
    r.draw_string_scaled(x0, y0 + kPanelHeight + 2 + 8, label.c_str(), 2, 1);
  }

  std::vector<unsigned char> shades(static_cast<std::size_t>(sheet_w) * sheet_h);
  for (std::size_t k = 0; k < shades.size(); ++k) {
    shades[k] = ((sheet[k / 8] >> (7 - k % 8)) & 1) != 0 ? 255 : 0;
  }
  std::string png;
  if (stbi_write_png_to_func(append_to_string, &png, sheet_w, sheet_h, 1, shades.data(), sheet_w) ==
      0) {
    std::cerr << argv[2] << ": cannot make the PNG\n";
    return 1;
  }
  return write_output_files({{argv[2], png}}) ? 0 : 1;
}
