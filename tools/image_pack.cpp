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
#include <stb_image.h>
#include <stb_image_resize.h>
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

namespace {

constexpr const char* kUsage =
    "usage: image_pack INPUT OUTPUT_BASE [--name NAME] [--size WxH | --fit WxH]\n"
    "                  [--dither none|floyd-steinberg|atkinson|ordered] [--threshold T]\n"
    "                  [--invert] [--preview FILE.png]\n";

// Far beyond any panel; keeps the generated source within reason.
constexpr int kMaxSide = 16384;
constexpr long long kMaxPixels = 1LL << 26;

enum class Dither { none, floyd_steinberg, atkinson, ordered };

const char* dither_name(Dither d) {
  switch (d) {
    case Dither::none:
      return "none";
    case Dither::floyd_steinberg:
      return "floyd-steinberg";
    case Dither::atkinson:
      return "atkinson";
    case Dither::ordered:
      return "ordered";
  }
  return "";
}

// A picture as linear-light luminance, 0 black to 1 white.
struct Gray {
  int width = 0;
  int height = 0;
  std::vector<float> pixels;
};

float linear_from_srgb(float v) {
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float srgb_from_linear(float v) {
  return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

// Luminance of an sRGB colour with alpha, over white paper.
float luminance(float r, float g, float b, float alpha) {
  const float y =
      0.2126f * linear_from_srgb(r) + 0.7152f * linear_from_srgb(g) + 0.0722f * linear_from_srgb(b);
  return alpha * y + (1.0f - alpha);
}

bool fail(const std::string& where, const std::string& reason) {
  std::cerr << where << ": " << reason << "\n";
  return false;
}

// The plain netpbm formats that stb_image leaves out: P1 and P4 (bitmaps, 1
// is black), P2 (gray) and P3 (colour) as text. P5 and P6 go to stb_image.
class Netpbm {
 public:
  Netpbm(const std::string& path, const std::string& bytes) : path_(path), bytes_(bytes) {}

  bool read(Gray& gray) {
    const char kind = bytes_[1];
    position_ = 2;
    int maxval = 1;
    if (!number(gray.width, "width") || !number(gray.height, "height")) return false;
    if (gray.width < 1 || gray.height < 1) return fail(path_, "the picture has no pixels");
    if (gray.width > kMaxSide || gray.height > kMaxSide ||
        static_cast<long long>(gray.width) * gray.height > kMaxPixels) {
      return fail(path_, "the picture is larger than image_pack reads");
    }
    if (kind == '2' || kind == '3') {
      if (!number(maxval, "largest value")) return false;
      if (maxval < 1 || maxval > 65535) return fail(path_, "the largest value must be 1 to 65535");
    }
    const std::size_t count = static_cast<std::size_t>(gray.width) * gray.height;
    gray.pixels.assign(count, 0.0f);
    if (kind == '4') {
      ++position_;  // the one white space after the header
      const std::size_t row_bytes = (static_cast<std::size_t>(gray.width) + 7) / 8;
      if (bytes_.size() < position_ + row_bytes * gray.height) {
        return fail(path_, "the raster is cut short");
      }
      for (int y = 0; y < gray.height; ++y) {
        for (int x = 0; x < gray.width; ++x) {
          const unsigned char byte =
              static_cast<unsigned char>(bytes_[position_ + y * row_bytes + x / 8]);
          const bool black = ((byte >> (7 - x % 8)) & 1) != 0;
          gray.pixels[static_cast<std::size_t>(y) * gray.width + x] = black ? 0.0f : 1.0f;
        }
      }
      return true;
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (kind == '1') {
        // Bits may run together without spaces.
        skip_space();
        if (position_ >= bytes_.size()) return fail(path_, "the raster is cut short");
        const char c = bytes_[position_++];
        if (c != '0' && c != '1') return fail(path_, "a P1 raster holds only 0 and 1");
        gray.pixels[i] = c == '1' ? 0.0f : 1.0f;
      } else {
        int channels[3] = {0, 0, 0};
        const int n = kind == '3' ? 3 : 1;
        for (int k = 0; k < n; ++k) {
          if (!number(channels[k], "pixel value")) return false;
          if (channels[k] > maxval) {
            return fail(path_, "pixel " + std::to_string(i + 1) + " is above the largest value " +
                                   std::to_string(maxval));
          }
        }
        const float scale = 1.0f / static_cast<float>(maxval);
        gray.pixels[i] =
            n == 3 ? luminance(channels[0] * scale, channels[1] * scale, channels[2] * scale, 1.0f)
                   : linear_from_srgb(channels[0] * scale);
      }
    }
    return true;
  }

 private:
  void skip_space() {
    while (position_ < bytes_.size()) {
      const char c = bytes_[position_];
      if (c == '#') {
        while (position_ < bytes_.size() && bytes_[position_] != '\n') ++position_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++position_;
      } else {
        return;
      }
    }
  }

  bool number(int& value, const char* what) {
    skip_space();
    long long v = 0;
    std::size_t digits = 0;
    while (position_ < bytes_.size() &&
           std::isdigit(static_cast<unsigned char>(bytes_[position_]))) {
      v = v * 10 + (bytes_[position_++] - '0');
      if (v > 1000000000) return fail(path_, std::string("the ") + what + " is far too large");
      ++digits;
    }
    if (digits == 0) {
      return fail(path_, position_ >= bytes_.size()
                             ? std::string("the file is cut short before the ") + what
                             : std::string("expected the ") + what + ", a number");
    }
    value = static_cast<int>(v);
    return true;
  }

  const std::string& path_;
  const std::string& bytes_;
  std::size_t position_ = 0;
};

bool load(const std::string& path, Gray& gray) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(path, "cannot open the file");
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string bytes = buffer.str();
  if (bytes.empty()) return fail(path, "the file is empty");
  if (bytes.size() >= 2 && bytes[0] == 'P' && std::strchr("1234", bytes[1]) != nullptr) {
    Netpbm netpbm(path, bytes);
    return netpbm.read(gray);
  }
  if (bytes.size() > 0x7FFFFFFF) return fail(path, "the file is larger than image_pack reads");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
    return fail(path, std::string("not a picture image_pack reads (") + stbi_failure_reason() +
                          "): it takes PNG, JPEG, BMP, GIF, TGA, PBM, PGM and PPM");
  }
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
      static_cast<long long>(width) * height > kMaxPixels) {
    return fail(path, "the picture is larger than image_pack reads");
  }
  stbi_uc* rgba = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
  if (rgba == nullptr) {
    return fail(path, std::string("the picture is damaged: ") + stbi_failure_reason());
  }
  gray.width = width;
  gray.height = height;
  gray.pixels.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < gray.pixels.size(); ++i) {
    const stbi_uc* p = rgba + 4 * i;
    gray.pixels[i] = luminance(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
  }
  stbi_image_free(rgba);
  return true;
}

// Area-averaging resize in linear light.
bool resize(Gray& gray, int width, int height) {
  if (width == gray.width && height == gray.height) return true;
  std::vector<float> out(static_cast<std::size_t>(width) * height);
  if (stbir_resize_float_generic(gray.pixels.data(), gray.width, gray.height, 0, out.data(), width,
                                 height, 0, 1, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                                 STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr) == 0) {
    return false;
  }
  gray = Gray{width, height, std::move(out)};
  return true;
}

// Light (true) or dark for each pixel.
std::vector<bool> quantize(const Gray& gray, Dither dither, int threshold) {
  const int w = gray.width;
  const int h = gray.height;
  std::vector<bool> light(gray.pixels.size());
  if (dither == Dither::none) {
    // Gray values are compared as the file stores them (sRGB, 0 to 255);
    // the tiny margin keeps exactly representable values on the light side.
    const float cut = linear_from_srgb(static_cast<float>(threshold) / 255.0f) - 1e-6f;
    for (std::size_t i = 0; i < light.size(); ++i)
      light[i] = threshold == 0 || gray.pixels[i] >= cut;
    return light;
  }
  if (dither == Dither::ordered) {
    // The 8 x 8 Bayer matrix: a flat patch of brightness v lights
    // round(64 v) of each 64 pixels.
    static const int bayer[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
        {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
        {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const float level = (static_cast<float>(bayer[y % 8][x % 8]) + 0.5f) / 64.0f;
        light[static_cast<std::size_t>(y) * w + x] =
            gray.pixels[static_cast<std::size_t>(y) * w + x] > level;
      }
    }
    return light;
  }
  // Error diffusion, row by row in alternating directions so that the error
  // does not drift to one side.
  struct Share {
    int dx, dy;
    float weight;
  };
  static const Share floyd[] = {
      {1, 0, 7 / 16.0f}, {-1, 1, 3 / 16.0f}, {0, 1, 5 / 16.0f}, {1, 1, 1 / 16.0f}};
  // Atkinson passes on only three quarters of the error, which keeps
  // highlights and shadows clean at the cost of their fine grades.
  static const Share atkinson[] = {{1, 0, 1 / 8.0f}, {2, 0, 1 / 8.0f}, {-1, 1, 1 / 8.0f},
                                   {0, 1, 1 / 8.0f}, {1, 1, 1 / 8.0f}, {0, 2, 1 / 8.0f}};
  const Share* shares = dither == Dither::floyd_steinberg ? floyd : atkinson;
  const int share_count = dither == Dither::floyd_steinberg ? 4 : 6;
  std::vector<float> work = gray.pixels;
  if (dither == Dither::atkinson) {
    // Atkinson's loss of error is meant for gray values as stored, where it
    // gives up only the darkest and lightest eighth; in linear light it
    // would blacken a third of the range.
    for (float& v : work) v = srgb_from_linear(v);
  }
  for (int y = 0; y < h; ++y) {
    const bool reverse = (y % 2) == 1;
    for (int i = 0; i < w; ++i) {
      const int x = reverse ? w - 1 - i : i;
      const std::size_t at = static_cast<std::size_t>(y) * w + x;
      const float value = work[at];
      const bool on = value >= 0.5f;
      light[at] = on;
      const float error = value - (on ? 1.0f : 0.0f);
      for (int s = 0; s < share_count; ++s) {
        const int nx = x + (reverse ? -shares[s].dx : shares[s].dx);
        const int ny = y + shares[s].dy;
        if (nx < 0 || nx >= w || ny >= h) continue;
        work[static_cast<std::size_t>(ny) * w + nx] += error * shares[s].weight;
      }
    }
  }
  return light;
}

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
      if (d == "none") {
        dither = Dither::none;
      } else if (d == "floyd-steinberg") {
        dither = Dither::floyd_steinberg;
      } else if (d == "atkinson") {
        dither = Dither::atkinson;
      } else if (d == "ordered") {
        dither = Dither::ordered;
      } else {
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
  if (!load(input, gray)) return 1;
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
    if (!resize(gray, w, h)) {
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
