// Picture files made byte by byte, for tests of what readers do with
// headers that claim more than the file holds: a PNG of any claimed size,
// a bare TGA header.
#ifndef TESTS_PICTURE_BYTES_H
#define TESTS_PICTURE_BYTES_H

#include <cstdint>
#include <initializer_list>
#include <string>

inline std::uint32_t picture_crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline std::string big_endian32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

inline std::string png_chunk(const std::string& type, const std::string& data) {
  return big_endian32(static_cast<std::uint32_t>(data.size())) + type + data +
         big_endian32(picture_crc32(type + data));
}

// A PNG whose header claims w x h grey pixels and whose data is one empty
// deflate block.
inline std::string png_claiming(std::uint32_t w, std::uint32_t h) {
  return "\x89PNG\r\n\x1a\n" +
         png_chunk("IHDR", big_endian32(w) + big_endian32(h) + std::string("\x08\0\0\0\0", 5)) +
         png_chunk("IDAT", std::string("\x78\x01\x03\x00\x00\x00\x00\x01", 8)) +
         png_chunk("IEND", "");
}

// A PNG of 16-bit grey samples, row after row, stored without compression.
inline std::string png_of_grey16(std::uint32_t w, std::uint32_t h,
                                 const std::initializer_list<unsigned>& samples) {
  std::string raw;
  auto sample = samples.begin();
  for (std::uint32_t y = 0; y < h; ++y) {
    raw += '\0';  // no filter
    for (std::uint32_t x = 0; x < w; ++x, ++sample) {
      raw += static_cast<char>(*sample >> 8);
      raw += static_cast<char>(*sample & 0xFF);
    }
  }
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  const auto length = static_cast<std::uint16_t>(raw.size());
  const std::string stored = std::string("\x78\x01\x01", 3) + static_cast<char>(length & 0xFF) +
                             static_cast<char>(length >> 8) + static_cast<char>(~length & 0xFF) +
                             static_cast<char>((~length >> 8) & 0xFF) + raw +
                             big_endian32((b << 16) | a);
  return "\x89PNG\r\n\x1a\n" +
         png_chunk("IHDR", big_endian32(w) + big_endian32(h) + std::string("\x10\0\0\0\0", 5)) +
         png_chunk("IDAT", stored) + png_chunk("IEND", "");
}

// A TGA header (18 bytes) of the given image type, size and bits per pixel.
inline std::string tga_header(int type, int w, int h, int bits) {
  std::string header(18, '\0');
  header[2] = static_cast<char>(type);
  header[12] = static_cast<char>(w & 0xFF);
  header[13] = static_cast<char>(w >> 8);
  header[14] = static_cast<char>(h & 0xFF);
  header[15] = static_cast<char>(h >> 8);
  header[16] = static_cast<char>(bits);
  return header;
}

#endif  // TESTS_PICTURE_BYTES_H
