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
#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "frame_files/frame_files.h"
#include "tools/bitmap_source.h"
#include "tools/picture.h"
#include "tools/tool_support.h"

namespace {

constexpr const char* kUsage =
    "usage: image_pack INPUT OUTPUT_BASE [--name NAME] [--size WxH | --fit WxH]\n"
    "                  [--dither none|floyd-steinberg|atkinson|ordered] [--threshold T]\n"
    "                  [--invert] [--preview FILE.png]\n";

// The largest side --size and --fit take, and the largest picture made.
const PictureLimits kLimits;

struct Options {
  std::string input;
  std::string output_base;
  std::string name;
  std::string preview;
  std::string size_option;  // "--size", "--fit" or empty
  int target_w = 0;
  int target_h = 0;
  Dither dither = Dither::none;
  int threshold = 128;
  bool threshold_given = false;
  bool invert = false;
};

bool parse_size(const std::string& text, int& w, int& h) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 == text.size()) return false;
  const std::string a = text.substr(0, x);
  const std::string b = text.substr(x + 1);
  for (const std::string* part : {&a, &b}) {
    if (part->size() > 6) return false;
    for (char c : *part) {
      if (c < '0' || c > '9') return false;
    }
  }
  w = std::stoi(a);
  h = std::stoi(b);
  return w <= kLimits.max_side && h <= kLimits.max_side;
}

// Takes one option with its value (none for --invert); false after saying
// what is wrong.
bool take_option(const std::string& arg, const std::string& value, Options& o) {
  if (arg == "--size" || arg == "--fit") {
    if (!o.size_option.empty()) {
      std::cerr << "image_pack: give one of --size and --fit, once\n";
      return false;
    }
    o.size_option = arg;
    const bool fit = arg == "--fit";
    if (!parse_size(value, o.target_w, o.target_h) ||
        (fit && (o.target_w == 0 || o.target_h == 0)) || (o.target_w == 0 && o.target_h == 0)) {
      std::cerr << "image_pack: " << arg << " takes WIDTHxHEIGHT, such as 400x300"
                << (fit ? "" : " (one side may be 0)") << ", not '" << value << "'\n";
      return false;
    }
  } else if (arg == "--dither") {
    if (!parse_dither(value, o.dither)) {
      std::cerr << "image_pack: --dither takes none, floyd-steinberg, atkinson or ordered, not '"
                << value << "'\n";
      return false;
    }
  } else if (arg == "--threshold") {
    const bool digits =
        !value.empty() && value.size() <= 3 &&
        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || std::stoi(value) > 255) {
      std::cerr << "image_pack: --threshold takes a gray value from 0 to 255, not '" << value
                << "'\n";
      return false;
    }
    o.threshold = std::stoi(value);
    o.threshold_given = true;
  } else if (arg == "--invert") {
    o.invert = true;
  } else if (arg == "--name") {
    o.name = value;
  } else {  // --preview
    o.preview = value;
  }
  return true;
}

// Reads the command line; false after saying what is wrong.
bool parse_options(int argc, char** argv, Options& o) {
  const auto take = [&o](const std::string& option, const std::string& value) {
    return take_option(option, value, o);
  };
  std::vector<std::string> positional;
  std::string unknown;
  if (!read_command_line(argc, argv,
                         {"--size", "--fit", "--dither", "--threshold", "--name", "--preview"},
                         {"--invert"}, take, positional, unknown)) {
    if (!unknown.empty()) {
      std::cerr << "image_pack: unknown option or missing value: " << unknown << "\n" << kUsage;
    }
    return false;
  }
  if (positional.size() != 2) {
    std::cerr << kUsage;
    return false;
  }
  if (o.threshold_given && o.dither != Dither::none) {
    std::cerr << "image_pack: --threshold applies only with --dither none\n";
    return false;
  }
  o.input = positional[0];
  o.output_base = positional[1];
  if (o.name.empty()) o.name = base_name(o.output_base);
  if (!is_cpp_name(o.name)) {
    std::cerr << "image_pack: the array's name '" << o.name << "' must be a C++ name (letters, "
              << "digits, '_', not starting with a digit"
              << (is_cpp_keyword(o.name) ? ", and not a keyword" : "")
              << "); give one with --name\n";
    return false;
  }
  return true;
}

// The size --size or --fit asks of a picture of source_w x source_h.
void output_size(const Options& o, int source_w, int source_h, int& w, int& h) {
  w = o.target_w;
  h = o.target_h;
  if (o.size_option == "--fit") {
    const double scale = std::min(static_cast<double>(o.target_w) / source_w,
                                  static_cast<double>(o.target_h) / source_h);
    w = std::clamp(static_cast<int>(std::lround(source_w * scale)), 1, o.target_w);
    h = std::clamp(static_cast<int>(std::lround(source_h * scale)), 1, o.target_h);
  } else if (w == 0) {
    w = std::max(1, static_cast<int>(std::lround(static_cast<double>(source_w) * h / source_h)));
  } else if (h == 0) {
    h = std::max(1, static_cast<int>(std::lround(static_cast<double>(source_h) * w / source_w)));
  }
}

// How the bitmap was made, for its files' first line.
std::string how_made(const Options& o, int source_w, int source_h, const Gray& gray) {
  std::ostringstream how;
  how << source_w << " x " << source_h;
  if (gray.width != source_w || gray.height != source_h) {
    how << " resized to " << gray.width << " x " << gray.height;
  }
  how << ", dither " << dither_name(o.dither);
  if (o.dither == Dither::none) how << ", threshold " << o.threshold;
  if (o.invert) how << ", inverted";
  return how.str();
}

// The preview: the one-bit result, dark pixels black, light white.
std::string preview_png(const Gray& gray, const std::vector<bool>& light) {
  std::vector<unsigned char> rgb(light.size() * 3);
  for (std::size_t i = 0; i < light.size(); ++i) {
    const unsigned char v = light[i] ? 255 : 0;
    rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = v;
  }
  return encode_rgb_png(rgb.data(), gray.width, gray.height);
}

int pack(const Options& o) {
  Gray gray;
  if (!load_picture(o.input, gray)) return 1;
  const int source_w = gray.width;
  const int source_h = gray.height;
  if (!o.size_option.empty()) {
    int w = 0;
    int h = 0;
    output_size(o, source_w, source_h, w, h);
    if (w > kLimits.max_side || h > kLimits.max_side ||
        static_cast<long long>(w) * h > kLimits.max_pixels) {
      std::cerr << o.input << ": " << w << " x " << h << " is larger than image_pack makes\n";
      return 1;
    }
    if (!resize_picture(gray, w, h)) {
      std::cerr << o.input << ": cannot resize the picture to " << w << " x " << h << "\n";
      return 1;
    }
  }
  const std::vector<bool> light = quantize(gray, o.dither, o.threshold);
  BitmapSource bitmap;
  bitmap.name = o.name;
  bitmap.width = gray.width;
  bitmap.height = gray.height;
  bitmap.ones_are_dark = o.invert;
  bitmap.bytes = pack_bitmap(light, o.invert);
  bitmap.picture = base_name(o.input);
  bitmap.how = how_made(o, source_w, source_h, gray);
  std::vector<OutputFile> files = {
      {o.output_base + ".h", bitmap_header(bitmap)},
      {o.output_base + ".cpp", bitmap_definition(bitmap, base_name(o.output_base) + ".h")}};
  if (!o.preview.empty()) files.push_back({o.preview, preview_png(gray, light)});
  std::string error;
  if (!write_files_whole(files, {o.input}, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (asks_for_help(argc, argv, kUsage)) return 0;
  Options options;
  if (!parse_options(argc, argv, options)) return 2;
  return pack(options);
}
