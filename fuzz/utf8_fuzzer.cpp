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
#include <string>
#include <vector>

#include "renderer/utf8.h"
#include "tools/tool_support.h"

namespace {

[[noreturn]] void fault(const char* what, std::size_t at) {
  std::fprintf(stderr, "utf8 fault at byte %zu: %s\n", at, what);
  std::abort();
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
    const std::string again = utf8_of(c);
    if (again.size() != taken || std::memcmp(again.data(), text + start, taken) != 0) {
      fault("the code point does not encode back to its bytes", start);
    }
  }
  return 0;
}
