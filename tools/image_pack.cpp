// Turns a picture into a packed one-bit bitmap for the panel, as C++:
//
//   image_pack INPUT OUTPUT_BASE [options]
//
// reads PNG, JPEG, BMP, GIF (its first frame), TGA, or PBM, PGM and PPM, and
// writes OUTPUT_BASE.h (the array's declaration, its width and height) and
// OUTPUT_BASE.cpp (the array). Options:
//
//   --name NAME        the array's name (default: OUTPUT_BASE's file name)
//   --size WxH         resize to exactly W x H; a 0 takes that side from the
//                      picture's aspect (--size 200x0)
//   --fit WxH          resize to the largest size within W x H that keeps
//                      the aspect
//   --dither D         none (default), floyd-steinberg, atkinson or ordered;
//                      atkinson gives a crisper, lighter picture that drops
//                      the darkest and lightest grades
//   --threshold T      with no dither, gray values from T up (0 to 255,
//                      default 128) are light
//   --invert           1 bits are the dark pixels (default: the light ones)
//   --preview FILE.png the one-bit result, dark pixels black, light white
//
// The bitmap has the panel's packing (row after row, no padding, the
// leftmost pixel in a byte's most significant bit). By default a 1 bit is a
// light pixel, as in the frame buffer, so drawing the bitmap in text color
// true onto a cleared panel shows the picture as it is; the header says
// which bit is dark. Transparent pixels count as white paper.
//
// Resizing averages the covered area in linear light, and floyd-steinberg
// and ordered dithering keep linear brightness, so that a patch of the
// result is as bright on the panel as the same patch of the picture.
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/output_files.h"
#include "tools/picture.h"

namespace {

constexpr const char* kUsage =
    "usage: image_pack INPUT OUTPUT_BASE [--name NAME] [--size WxH | --fit WxH]\n"
    "                  [--dither none|floyd-steinberg|atkinson|ordered] [--threshold T]\n"
    "                  [--invert] [--preview FILE.png]\n";

bool parse_size(const std::string& text, int& w, int& h) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 == text.size()) return false;
  const std::string a = text.substr(0, x);
  const std::string b = text.substr(x + 1);
  for (const std::string* part : {&a, &b}) {
    if (part->size() > 6) return false;
    for (char c : *part) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
  }
  w = std::stoi(a);
  h = std::stoi(b);
  return w <= kMaxSide && h <= kMaxSide;
}

bool valid_name(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

std::string base_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return path.substr(slash == std::string::npos ? 0 : slash + 1);
}

void append_to_string(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  std::string name;
  std::string preview;
  std::string size_option;
  int target_w = 0;
  int target_h = 0;
  bool fit = false;
  Dither dither = Dither::none;
  int threshold = 128;
  bool threshold_given = false;
  bool invert = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if ((arg == "--size" || arg == "--fit") && has_value) {
      if (!size_option.empty()) {
        std::cerr << "image_pack: give one of --size and --fit, once\n";
        return 2;
      }
      size_option = arg;
      fit = arg == "--fit";
      if (!parse_size(argv[++i], target_w, target_h) || (fit && (target_w == 0 || target_h == 0)) ||
          (target_w == 0 && target_h == 0)) {
        std::cerr << "image_pack: " << arg << " takes WIDTHxHEIGHT, such as 400x300"
                  << (fit ? "" : " (one side may be 0)") << ", not '" << argv[i] << "'\n";
        return 2;
      }
    } else if (arg == "--dither" && has_value) {
      const std::string d = argv[++i];
      if (!parse_dither(d, dither)) {
        std::cerr << "image_pack: --dither takes none, floyd-steinberg, atkinson or ordered, not '"
                  << d << "'\n";
        return 2;
      }
    } else if (arg == "--threshold" && has_value) {
      const std::string t = argv[++i];
      const bool digits =
          !t.empty() && t.size() <= 3 &&
          std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (!digits || std::stoi(t) > 255) {
        std::cerr << "image_pack: --threshold takes a gray value from 0 to 255, not '" << t
                  << "'\n";
        return 2;
      }
      threshold = std::stoi(t);
      threshold_given = true;
    } else if (arg == "--invert") {
      invert = true;
    } else if (arg == "--name" && has_value) {
      name = argv[++i];
    } else if (arg == "--preview" && has_value) {
      preview = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::cerr << "image_pack: unknown option or missing value: " << arg << "\n" << kUsage;
      return 2;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) {
    std::cerr << kUsage;
    return 2;
  }
  if (threshold_given && dither != Dither::none) {
    std::cerr << "image_pack: --threshold applies only with --dither none\n";
    return 2;
  }
  const std::string& input = positional[0];
  const std::string& output_base = positional[1];
  if (name.empty()) name = base_name(output_base);
  if (!valid_name(name)) {
    std::cerr << "image_pack: the array's name '" << name
              << "' must be a C++ name (letters, digits, '_', not starting with a digit); give "
                 "one with --name\n";
    return 2;
  }

  Gray gray;
  if (!load_picture(input, gray)) return 1;
  const int source_w = gray.width;
  const int source_h = gray.height;
  if (!size_option.empty()) {
    int w = target_w;
    int h = target_h;
    if (fit) {
      const double scale = std::min(static_cast<double>(target_w) / source_w,
                                    static_cast<double>(target_h) / source_h);
      w = std::clamp(static_cast<int>(std::lround(source_w * scale)), 1, target_w);
      h = std::clamp(static_cast<int>(std::lround(source_h * scale)), 1, target_h);
    } else if (w == 0) {
      w = std::max(1, static_cast<int>(std::lround(static_cast<double>(source_w) * h / source_h)));
    } else if (h == 0) {
      h = std::max(1, static_cast<int>(std::lround(static_cast<double>(source_h) * w / source_w)));
    }
    if (w > kMaxSide || h > kMaxSide || static_cast<long long>(w) * h > kMaxPixels) {
      std::cerr << input << ": " << w << " x " << h << " is larger than image_pack makes\n";
      return 1;
    }
    if (!resize_picture(gray, w, h)) {
      std::cerr << input << ": cannot resize the picture to " << w << " x " << h << "\n";
      return 1;
    }
  }

  const std::vector<bool> light = quantize(gray, dither, threshold);
  const std::size_t count = light.size();
  std::vector<unsigned char> packed((count + 7) / 8, 0);
  for (std::size_t i = 0; i < count; ++i) {
    if (light[i] != invert) packed[i / 8] |= static_cast<unsigned char>(0x80u >> (i % 8));
  }

  std::ostringstream how;
  how << source_w << " x " << source_h;
  if (gray.width != source_w || gray.height != source_h) {
    how << " resized to " << gray.width << " x " << gray.height;
  }
  how << ", dither " << dither_name(dither);
  if (dither == Dither::none) how << ", threshold " << threshold;
  if (invert) how << ", inverted";

  std::string guard = "IMAGE_" + name + "_H";
  for (char& c : guard) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string size_text = std::to_string(packed.size());
  std::ostringstream header;
  header << "// Generated by image_pack from " << base_name(input) << " (" << how.str()
         << ");\n// edit the picture, not this file.\n"
         << "#ifndef " << guard << "\n#define " << guard << "\n\n"
         << "// " << name << ": " << gray.width << " x " << gray.height
         << " pixels, one bit each, row after row without padding, the\n"
            "// leftmost pixel in a byte's most significant bit: the panel's own packing.\n";
  if (!invert) {
    header
        << "// A 1 bit is a light pixel, a 0 bit a dark one. Drawn with draw_bitmap(..., false)\n"
           "// in text color true onto a cleared panel, it shows the picture as it is.\n";
  } else {
    header
        << "// A 1 bit is a dark pixel, a 0 bit a light one. Drawn with draw_bitmap(..., false)\n"
           "// in text color false onto a panel that is all set, it shows the picture as it is.\n";
  }
  header << "constexpr int " << name << "_width = " << gray.width << ";\n"
         << "constexpr int " << name << "_height = " << gray.height << ";\n"
         << "constexpr bool " << name << "_dark_bit = " << (invert ? "true" : "false")
         << ";  // the bit value of a dark pixel\n"
         << "extern const unsigned char " << name << "[" << size_text << "];\n\n"
         << "#endif  // " << guard << "\n";

  std::ostringstream source;
  source << "// Generated by image_pack from " << base_name(input) << " (" << how.str()
         << ");\n// edit the picture, not this file.\n"
         << "#include \"" << base_name(output_base) << ".h\"\n\n"
         << "const unsigned char " << name << "[" << size_text << "] = {\n";
  for (std::size_t i = 0; i < packed.size(); ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X,", packed[i]);
    source << (i % 16 == 0 ? "    " : " ") << hex << (i % 16 == 15 ? "\n" : "");
  }
  source << (packed.size() % 16 != 0 ? "\n" : "") << "};\n";

  std::vector<std::pair<std::string, std::string>> files = {{output_base + ".h", header.str()},
                                                            {output_base + ".cpp", source.str()}};
  if (!preview.empty()) {
    std::vector<unsigned char> shades(count);
    for (std::size_t i = 0; i < count; ++i) shades[i] = light[i] ? 255 : 0;
    std::string png;
    if (stbi_write_png_to_func(append_to_string, &png, gray.width, gray.height, 1, shades.data(),
                               gray.width) == 0) {
      std::cerr << preview << ": cannot make the preview\n";
      return 1;
    }
    files.emplace_back(preview, png);
  }
  return write_output_files(files) ? 0 : 1;
}
