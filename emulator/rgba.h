// Turning the packed frame into the RGBA pixels a window shows, in the
// colours chosen for a set and a clear pixel.
#ifndef EMULATOR_RGBA_H
#define EMULATOR_RGBA_H

#include <array>

class RgbaConverter {
 public:
  // `on` and `off` are the red, green and blue of a set and a clear pixel;
  // alpha is always 255.
  RgbaConverter(const std::array<unsigned char, 3>& on, const std::array<unsigned char, 3>& off);

  // Expands the first `pixel_count` pixels of the packed `bits` into four
  // bytes each; a last byte only partly used is read for its pixels alone.
  void convert(const unsigned char* bits, long pixel_count, unsigned char* rgba) const;

 private:
  // The 32 RGBA bytes of each of the 256 packed bytes: a conversion copies
  // one row of this 8 KiB table per byte instead of testing bits. Rows on
  // 32-byte boundaries copy as whole vector registers.
  struct alignas(32) Row {
    unsigned char bytes[32];
  };
  std::array<Row, 256> rgba_of_byte;
};

#endif  // EMULATOR_RGBA_H
