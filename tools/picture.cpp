#include "tools/picture.h"

#include <stb_image.h>
#include <stb_image_resize.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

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

bool parse_dither(const std::string& name, Dither& dither) {
  for (Dither d : {Dither::none, Dither::floyd_steinberg, Dither::atkinson, Dither::ordered}) {
    if (name == dither_name(d)) {
      dither = d;
      return true;
    }
  }
  return false;
}

namespace {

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

}  // namespace

bool load_picture(const std::string& path, Gray& gray) {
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

bool resize_picture(Gray& gray, int width, int height) {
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
