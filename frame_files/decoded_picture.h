// A picture as a file holds it, decoded but not yet converted, and the
// limits on what is decoded at all. The netpbm reader and the readers of
// the other formats fill it; frames, the tools and the tests convert it.
#ifndef FRAME_FILES_DECODED_PICTURE_H
#define FRAME_FILES_DECODED_PICTURE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class PictureFormat { kPng, kJpeg, kGif, kBmp, kTga, kPbm, kPgm, kPpm };

// "PNG", "JPEG", "GIF", "BMP", "TGA", "PBM", "PGM", "PPM".
const char* picture_format_name(PictureFormat format);

// What a file may ask for. A picture larger than this is refused from its
// header, before anything is decoded: far beyond any panel, small enough
// that a damaged or hostile header cannot ask for gigabytes.
struct PictureLimits {
  long long max_side = 16384;             // pixels, either side
  long long max_pixels = 1LL << 26;       // pixels in all (8192 x 8192)
  std::size_t max_file_bytes = 1u << 30;  // the file itself
};

// Whether a picture of width x height is one to decode: false with the
// reason ("the picture is 60000 x 60000 pixels; ...") when either side is
// below 1 or beyond the limits.
bool picture_size_allowed(long long width, long long height, const PictureLimits& limits,
                          std::string& reason);

// The samples of a picture row after row from the top, `channels` per
// pixel: 1 grey, 2 grey and alpha, 3 red, green and blue, 4 with alpha.
// Each sample runs from 0 (black, or transparent) to `max_value` (full
// intensity, or opaque): 1 for a bitmap, 255 for 8 bits, 65535 for 16, or
// a netpbm file's own largest value. A bitmap's black pixels are 0.
struct DecodedPicture {
  PictureFormat format = PictureFormat::kPng;
  int width = 0;
  int height = 0;
  int channels = 0;
  int max_value = 0;
  std::vector<std::uint16_t> samples;

  std::uint16_t sample(std::size_t pixel, int channel) const {
    return samples[pixel * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
  }
  std::size_t pixel_count() const {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  }
};

#endif  // FRAME_FILES_DECODED_PICTURE_H
