/*
 * Expands packed pixels through a table the constructor fills, so convert only copies rows.
 */
#include "emulator/rgba.h"

#include <cstring>

RgbaConverter::RgbaConverter(const std::array<unsigned char, 3>& on,
                             const std::array<unsigned char, 3>& off)
    : rgba_of_byte() {
  for (int byte = 0; byte < 256; ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      // The highest bit is the first pixel.
      const std::array<unsigned char, 3>& c = ((byte >> (7 - bit)) & 1) != 0 ? on : off;
      rgba_of_byte[byte].bytes[bit * 4 + 0] = c[0];
      rgba_of_byte[byte].bytes[bit * 4 + 1] = c[1];
      rgba_of_byte[byte].bytes[bit * 4 + 2] = c[2];
      rgba_of_byte[byte].bytes[bit * 4 + 3] = 255;
    }
  }
}

void RgbaConverter::convert(const unsigned char* bits, long pixel_count,
                            unsigned char* rgba) const {
  const long whole = pixel_count / 8;
  for (long i = 0; i < whole; ++i) std::memcpy(rgba + 32 * i, rgba_of_byte[bits[i]].bytes, 32);
  const long rest = pixel_count % 8;
  // 20 pixels are two whole bytes and 4 pixels of a third, 16 bytes out; with no rest, bits[whole]
  // may lie past the end and isn't read.
  if (rest > 0) std::memcpy(rgba + 32 * whole, rgba_of_byte[bits[whole]].bytes, 4 * rest);
}
