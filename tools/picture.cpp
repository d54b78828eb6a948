#include "tools/picture.h"

#include <stb/stb_image_resize.h>

#include <cmath>
#include <iostream>

#include "frame_files/picture_file.h"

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

}  // namespace

Gray gray_of(const DecodedPicture& picture) {
  Gray gray;
  gray.width = picture.width;
  gray.height = picture.height;
  gray.pixels.resize(picture.pixel_count());
  const float full = static_cast<float>(picture.max_value);
  const int c = picture.channels;
  for (std::size_t i = 0; i < gray.pixels.size(); ++i) {
    // Grey stands for red, green and blue alike; without alpha a pixel is opaque.
    const float r = picture.sample(i, 0) / full;
    const float g = c >= 3 ? picture.sample(i, 1) / full : r;
    const float b = c >= 3 ? picture.sample(i, 2) / full : r;
    const float alpha = c == 2 || c == 4 ? picture.sample(i, c - 1) / full : 1.0f;
    gray.pixels[i] = luminance(r, g, b, alpha);
  }
  return gray;
}

bool load_picture(const std::string& path, Gray& gray) {
  DecodedPicture picture;
  std::string error;
  if (!read_picture_file(path, picture, error)) {
    std::cerr << error << "\n";
    return false;
  }
  gray = gray_of(picture);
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
