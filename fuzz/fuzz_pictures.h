// What the fuzzers of pictures and frame files share: the limits they
// decode within and the check that a decoded picture is whole.
#ifndef FUZZ_FUZZ_PICTURES_H
#define FUZZ_FUZZ_PICTURES_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "frame_files/decoded_picture.h"

// Smaller than the tools' own, so that each run stays quick; the limits
// themselves are tested elsewhere.
inline PictureLimits fuzz_limits() {
  PictureLimits limits;
  limits.max_side = 2048;
  limits.max_pixels = 1 << 18;
  return limits;
}

// Aborts unless `picture` is whole: at least one pixel, one to four
// channels, a sample for each channel of each pixel, none above its
// largest value.
inline void check_decoded_picture(const DecodedPicture& picture) {
  if (picture.width < 1 || picture.height < 1 || picture.channels < 1 || picture.channels > 4 ||
      picture.samples.size() !=
          picture.pixel_count() * static_cast<std::size_t>(picture.channels)) {
    std::abort();
  }
  for (std::uint16_t s : picture.samples) {
    if (s > picture.max_value) std::abort();
  }
}

#endif  // FUZZ_FUZZ_PICTURES_H
