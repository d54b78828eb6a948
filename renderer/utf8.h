// Strict UTF-8 decoding for the text calls: one code point at a time, from
// a byte range that is never read past its end. Not part of the installed
// interface.
#ifndef RENDERER_UTF8_H
#define RENDERER_UTF8_H

#include <cstddef>
#include <cstdint>

// What next_code_point gives for an ill-formed sequence; no code point has
// this value.
constexpr std::uint32_t kInvalidUtf8 = 0xFFFFFFFFu;

// Decodes the code point that starts at text[pos] (pos < length) and moves
// pos past it. Only the well-formed sequences of the Unicode standard
// decode: overlong forms, surrogates (U+D800 to U+DFFF), values past
// U+10FFFF, a continuation byte without a lead byte and a sequence cut
// short by another byte or by the end all give kInvalidUtf8. Each such
// fault takes the longest start of a well-formed sequence that it holds (at
// least one byte), so that the bytes after it decode as they would alone:
// "\xE2\x82A" is one fault and then 'A', "\xC0\x80" two faults.
inline std::uint32_t next_code_point(const unsigned char* text, std::size_t length,
                                     std::size_t& pos) {
  const unsigned lead = text[pos++];
  if (lead < 0x80u) return lead;
  // The number of continuation bytes, the lead's payload, and the range the
  // first continuation byte must lie in (the others take any 80 to BF):
  // that range is what rules out overlong forms, surrogates and values past
  // U+10FFFF.
  int more = 0;
  std::uint32_t value = 0;
  unsigned low = 0x80u;
  unsigned high = 0xBFu;
  if (lead >= 0xC2u && lead <= 0xDFu) {
    more = 1;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0u && lead <= 0xEFu) {
    more = 2;
    value = lead & 0x0Fu;
    if (lead == 0xE0u) low = 0xA0u;
    if (lead == 0xEDu) high = 0x9Fu;
  } else if (lead >= 0xF0u && lead <= 0xF4u) {
    more = 3;
    value = lead & 0x07u;
    if (lead == 0xF0u) low = 0x90u;
    if (lead == 0xF4u) high = 0x8Fu;
  } else {
    return kInvalidUtf8;  // a continuation byte, C0, C1, or F5 to FF
  }
  for (int i = 0; i < more; ++i) {
    if (pos >= length) return kInvalidUtf8;
    const unsigned byte = text[pos];
    if (byte < low || byte > high) return kInvalidUtf8;
    low = 0x80u;
    high = 0xBFu;
    value = (value << 6) | (byte & 0x3Fu);
    ++pos;
  }
  return value;
}

#endif  // RENDERER_UTF8_H
