// Private to the frame-file library: what a picture file of a format other
// than netpbm says about itself before it is decoded. Each format is told by
// its signature (TGA, which has none, by a header that makes sense), its
// size is read from its header, and its structure is walked to the end of
// the first picture, so that a file cut short or a chunk that fails its
// checksum is refused before the decoder, which would invent the missing
// pixels, ever sees it.
#ifndef FRAME_FILES_CONTAINERS_H
#define FRAME_FILES_CONTAINERS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame_files/decoded_picture.h"

struct ContainerInfo {
  PictureFormat format = PictureFormat::kPng;
  long long width = 0;
  long long height = 0;
  bool size_known = false;    // the header gave width and height
  bool sixteen_bits = false;  // samples of 16 bits (a PNG of bit depth 16)
};

// Identifies a PNG, JPEG, GIF, BMP or TGA file and checks it whole. On a
// fault returns false with the reason; `info.width` and `info.height` are
// set (and `info.size_known`) as soon as the header gives them.
bool inspect_container(std::string_view bytes, ContainerInfo& info, std::string& reason);

// The CRC-32 of PNG chunks (and zlib's, and many another's).
std::uint32_t crc32_of(const unsigned char* bytes, std::size_t length, std::uint32_t crc = 0);

#endif  // FRAME_FILES_CONTAINERS_H
