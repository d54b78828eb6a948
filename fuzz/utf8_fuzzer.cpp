// Fuzzes the strict UTF-8 decoder of the text calls on arbitrary bytes,
// held in an allocation of exactly their length so that AddressSanitizer
// catches a read past the end. Every step must take 1 to 4 bytes; a code
// point must be a Unicode scalar value that encodes back to exactly the
// bytes it took; a fault must take at most 3 bytes, none of which starts a
// well-formed sequence after its first.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "renderer/utf8.h"

namespace {

[[noreturn]] void fault(const char* what, std::size_t at) {
  std::fprintf(stderr, "utf8 fault at byte %zu: %s\n", at, what);
  std::abort();
}

std::size_t encode(std::uint32_t c, unsigned char* out) {
  if (c < 0x80) {
    out[0] = static_cast<unsigned char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
  out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  return 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  const unsigned char* text = bytes.data();
  std::size_t pos = 0;
  while (pos < size) {
    const std::size_t start = pos;
    const std::uint32_t c = next_code_point(text, size, pos);
    const std::size_t taken = pos - start;
    if (taken < 1 || taken > 4 || pos > size) fault("a step took no bytes or too many", start);
    if (c == kInvalidUtf8) {
      if (taken > 3) fault("a fault took four bytes", start);
      for (std::size_t i = start + 1; i < pos; ++i) {
        if ((text[i] & 0xC0u) != 0x80u)
          fault("a fault swallowed a byte that is no continuation", i);
      }
      continue;
    }
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) fault("not a scalar value", start);
    unsigned char again[4];
    if (encode(c, again) != taken || std::memcmp(again, text + start, taken) != 0) {
      fault("the code point does not encode back to its bytes", start);
    }
  }
  return 0;
}
