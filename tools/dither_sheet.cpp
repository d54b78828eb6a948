// Writes a PNG that compares image_pack's ways of turning a picture into
// one-bit pixels: the picture fitted into a 400 x 300 panel once with each
// dither (none, floyd-steinberg, atkinson, ordered), each panel drawn by the
// renderer as the panel shows it (1 bits white) and labelled in one of our
// fonts.
//
//   dither_sheet INPUT OUT.png
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "fonts/builtin_fonts.h"
#include "frame_files/frame_files.h"
#include "renderer/low_level_render.h"
#include "tools/bitmap_source.h"
#include "tools/picture.h"
#include "tools/tool_support.h"

namespace {

constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 300;
constexpr int kMargin = 16;
constexpr int kLabelHeight = 28;
constexpr int kColumns = 2;

constexpr const char* kUsage = "usage: dither_sheet INPUT OUT.png\n";

}  // namespace

int main(int argc, char** argv) {
  if (asks_for_help(argc, argv, kUsage)) return 0;
  if (argc != 3) return usage_error(kUsage);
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
    // Packed as image_pack packs it by default: 1 bits light.
    const std::vector<unsigned char> bits = pack_bitmap(quantize(picture, dithers[i], 128), false);
    // The panel white, the picture centred on it: its dark (0) bits are
    // cleared, exactly as a program would draw it.
    r.draw_rectangle(x0, y0, kPanelWidth + 2, kPanelHeight + 2, false);
    r.set_text_color(false);
    r.draw_bitmap(bits.data(), x0 + 1 + (kPanelWidth - w) / 2, y0 + 1 + (kPanelHeight - h) / 2, w,
                  h, true);
    const std::string label = std::string("--dither ") + dither_name(dithers[i]);
    r.draw_string_scaled(x0, y0 + kPanelHeight + 2 + 8, label.c_str(), 2, 1);
  }

  std::string error;
  if (!write_files_whole(
          {{argv[2], encode_png(sheet.data(), sheet_w, sheet_h, 1, {255, 255, 255}, {0, 0, 0})}},
          {argv[1]}, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  return 0;
}
