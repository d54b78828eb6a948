// Pictures for the one-bit panel: decoded pictures of the usual formats as
// linear light, resizing by area, and turning gray into light and dark
// pixels with or without a dither. image_pack and the dither sheet share it.
#ifndef TOOLS_PICTURE_H
#define TOOLS_PICTURE_H

#include <string>
#include <vector>

#include "frame_files/decoded_picture.h"

// A picture as linear-light luminance, 0 black to 1 white.
struct Gray {
  int width = 0;
  int height = 0;
  std::vector<float> pixels;
};

enum class Dither { none, floyd_steinberg, atkinson, ordered };

// "none", "floyd-steinberg", "atkinson", "ordered".
const char* dither_name(Dither d);
bool parse_dither(const std::string& name, Dither& dither);

// The luminance of each pixel in linear light, over white paper: a
// transparent pixel counts as white.
Gray gray_of(const DecodedPicture& picture);

// Reads PNG, JPEG, BMP, GIF (the first frame), TGA, PBM, PGM or PPM as
// gray_of does. On a fault says on standard error what is wrong with the
// file and returns false.
bool load_picture(const std::string& path, Gray& gray);

// Resizes to width x height, each new pixel the average of the area it
// covers, in linear light.
bool resize_picture(Gray& gray, int width, int height);

// Light (true) or dark for each pixel. Without a dither, gray values from
// `threshold` (0 to 255, as stored) up are light; floyd-steinberg and
// ordered keep the linear brightness of every patch, atkinson works on the
// stored gray values and gives up the darkest and lightest grades.
std::vector<bool> quantize(const Gray& gray, Dither dither, int threshold);

#endif  // TOOLS_PICTURE_H
