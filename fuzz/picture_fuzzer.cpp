// Fuzzes image_pack's picture path with arbitrary files: decoding in every
// format, the conversion to linear light, resizing and each dither. The
// input is the file itself, so that the seeds are plain pictures; the
// target size and the dither are taken from its length and last bytes.
// PNG chunks get their checksums mended first, so that changed data reaches
// the decoder rather than ending at the checksum. Any input must end in a
// refusal with a reason or in a bitmap of the size asked; the sanitizers,
// built in (stb's code too, in this build), catch the rest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame_files/containers.h"
#include "frame_files/picture_file.h"
#include "fuzz/fuzz_pictures.h"
#include "tools/bitmap_source.h"
#include "tools/picture.h"

namespace {

void mend_png_checksums(std::string& bytes) {
  if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return;
  std::size_t at = 8;
  while (at + 12 <= bytes.size()) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    const std::size_t length = (std::size_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    if (length > bytes.size() - at - 12) return;
    const std::uint32_t crc = crc32_of(p + 4, length + 4);
    for (int k = 0; k < 4; ++k) {
      bytes[at + 8 + length + static_cast<std::size_t>(k)] = static_cast<char>(crc >> (24 - 8 * k));
    }
    at += 12 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  mend_png_checksums(bytes);
  DecodedPicture picture;
  std::string reason;
  if (!decode_picture(bytes, picture, reason, fuzz_limits())) {
    if (reason.empty()) std::abort();
    return 0;
  }
  check_decoded_picture(picture);
  Gray gray = gray_of(picture);
  for (float v : gray.pixels) {
    if (!(v >= -1e-3f && v <= 1.001f)) std::abort();
  }
  const unsigned last = size > 0 ? data[size - 1] : 0;
  const int width = 1 + static_cast<int>(last % 48);
  const int height = 1 + static_cast<int>((size / 7) % 40);
  if (!resize_picture(gray, width, height)) return 0;
  const Dither dither = static_cast<Dither>((last >> 6) & 3);
  const std::vector<bool> light = quantize(gray, dither, static_cast<int>(size % 256));
  if (light.size() != static_cast<std::size_t>(width) * height) std::abort();
  if (pack_bitmap(light, (last & 0x20) != 0).size() != (light.size() + 7) / 8) std::abort();
  return 0;
}
