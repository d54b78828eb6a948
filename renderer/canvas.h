// The span writer behind every drawing operation: the window of pixels that
// set_pixel accepts, worked out once per drawing, and the writes that cut
// runs of pixels to it. Private to the renderer: the public header never
// includes it, and it is not installed.
//
// Writing a run cut to the window sets exactly the pixels that offering
// each pixel of the run to set_pixel would set, so the operations may draw
// by runs and whole bytes and still keep the per-pixel definitions. Every
// coordinate that may lie beyond the int range is taken as a 64-bit value.
#ifndef RENDERER_CANVAS_H
#define RENDERER_CANVAS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "renderer/exact_arithmetic.h"

namespace renderer_internal {
// Internal linkage, so that the compiler may fold each routine into the
// operation that calls it.
namespace {

// Word-wide copies need cheap unaligned loads and a known byte order; other
// targets copy a bitmap byte by byte.
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && \
    (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) ||                         \
     defined(__ARM_FEATURE_UNALIGNED))
#define RENDERER_WORD_COPY 1
#else
#define RENDERER_WORD_COPY 0
#endif

#if RENDERER_WORD_COPY
using Word = std::uintptr_t;

inline Word swap_bytes(Word v) {
  if constexpr (sizeof(Word) == 8) {
    return static_cast<Word>(__builtin_bswap64(v));
  } else {
    return static_cast<Word>(__builtin_bswap32(static_cast<std::uint32_t>(v)));
  }
}

// A word's bytes in memory order, for work that treats every byte alike.
inline Word load_word(const unsigned char* p) {
  Word v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store_word(unsigned char* p, Word v) { std::memcpy(p, &v, sizeof v); }

// A word as one number with its first byte highest, so that a shift moves
// bits from one byte into the one before, as the pixels run.
inline Word load_big_endian(const unsigned char* p) { return swap_bytes(load_word(p)); }
inline void store_big_endian(unsigned char* p, Word v) { store_word(p, swap_bytes(v)); }
#endif

// Bits from .. from + n - 1 (1 <= n <= 8), right-aligned, reading only the
// bytes that hold them.
inline unsigned bits_at(const unsigned char* bits, std::size_t from, unsigned n) {
  const std::size_t i = from >> 3;
  const unsigned shift = static_cast<unsigned>(from & 7u);
  unsigned v = static_cast<unsigned>(bits[i]) << 8;
  if (shift + n > 8) v |= bits[i + 1];
  return (v >> (16 - shift - n)) & ((1u << n) - 1u);
}

// Bytes of a frame of width x height pixels: (width * height + 7) / 8, and
// none when a size is zero or negative, whatever the size of int.
inline std::uint64_t frame_byte_count(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) + 7) / 8;
}

// The window of a drawing and the writes into it. The window is the frame,
// cut by the clipping rectangle while it is on; its left and top edges are
// included, its right and bottom edges excluded. Its edges may be any rows
// and columns of the frame.
//
// The writes come in a few kinds: plot (one pixel), fill_row and
// fill_column (a run of one color along a row or down a column), all three
// cut to the window; copy_row and copy_column (the bits of an image or a
// glyph byte along a row or down a column), write_bit (one pixel by its bit
// index) and write_run (a run along a row, by the bit index of its first
// pixel) for pixels the caller has already found to be in the window.
class Canvas {
 public:
  Canvas(unsigned char* frame, int frame_width, int frame_height, bool clip, int clip_x, int clip_y,
         int clip_w, int clip_h)
      : buffer_(frame), width_(frame_width), x0_(0), y0_(0), x1_(frame_width), y1_(frame_height) {
    if (clip) {
      x0_ = clip_x > 0 ? clip_x : 0;
      y0_ = clip_y > 0 ? clip_y : 0;
      // Right and bottom edges in 64 bits, held to 0 .. the frame's size.
      x1_ = static_cast<int>(max_ll(0, min_ll(x1_, static_cast<long long>(clip_x) + clip_w)));
      y1_ = static_cast<int>(max_ll(0, min_ll(y1_, static_cast<long long>(clip_y) + clip_h)));
    }
    // An empty window is the empty one at the origin, so that no edge of it
    // lies outside the frame.
    if (x0_ >= x1_ || y0_ >= y1_) x0_ = y0_ = x1_ = y1_ = 0;
  }

  bool empty() const { return x0_ >= x1_; }
  int left() const { return x0_; }
  int top() const { return y0_; }
  int right() const { return x1_; }   // exclusive
  int bottom() const { return y1_; }  // exclusive
  bool has_row(long long y) const { return y >= y0_ && y < y1_; }
  bool has_column(long long x) const { return x >= x0_ && x < x1_; }
  // Whether any pixel of the box with these inclusive corners is visible.
  bool meets(long long xa, long long ya, long long xb, long long yb) const {
    return xb >= x0_ && xa < x1_ && yb >= y0_ && ya < y1_;
  }
  // Whether every pixel of that box is visible.
  bool holds(long long xa, long long ya, long long xb, long long yb) const {
    return xa >= x0_ && xb < x1_ && ya >= y0_ && yb < y1_;
  }

  // Pixel (x, y), when it lies in the window.
  void plot(long long x, long long y, bool color) {
    if (has_column(x) && has_row(y)) {
      write_bit(bit_index(static_cast<int>(x), static_cast<int>(y)), color);
    }
  }

  // Every pixel from column xa to column xb of row y, ends in either order.
  void fill_row(long long xa, long long xb, long long y, bool color) {
    if (!has_row(y)) return;
    const long long a = max_ll(min_ll(xa, xb), x0_);
    const long long b = min_ll(max_ll(xa, xb), x1_ - 1);
    if (a > b) return;
    write_run(bit_index(static_cast<int>(a), static_cast<int>(y)),
              static_cast<std::size_t>(b - a + 1), color);
  }

  // Every pixel from row ya to row yb of column x, ends in either order.
  void fill_column(long long x, long long ya, long long yb, bool color) {
    if (!has_column(x)) return;
    const long long a = max_ll(min_ll(ya, yb), y0_);
    const long long b = min_ll(max_ll(ya, yb), y1_ - 1);
    if (a > b) return;
    std::size_t i = bit_index(static_cast<int>(x), static_cast<int>(a));
    for (long long y = a; y <= b; ++y, i += static_cast<std::size_t>(width_)) write_bit(i, color);
  }

  // Bit j of `bits` (a glyph column byte) at (x, y + j), for the bits that
  // are 1, in `color`; column x and the rows of those bits are in the
  // window, and `bits` is not 0.
  void copy_column(unsigned bits, int x, int y, bool color) {
    int j = 0;
    while ((bits & 1u) == 0) {
      bits >>= 1;
      ++j;
    }
    std::size_t i = bit_index(x, y + j);
    for (; bits != 0; bits >>= 1, i += static_cast<std::size_t>(width_)) {
      if (bits & 1u) write_bit(i, color);
    }
  }

  // `count` bits of a one-bit image along row y from column x on, all in
  // the window: the image's bits from bit `from` of `bits` on (most
  // significant bit first), negated when `invert`. A 1 is drawn in `color`;
  // a 0 leaves its pixel alone. Only bytes that hold one of the bits are
  // read.
  void copy_row(const unsigned char* bits, std::size_t from, std::size_t count, int x, int y,
                bool invert, bool color);

  // The index of pixel (x, y) in the frame's bit stream.
  std::size_t bit_index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }
  // The frame's pixel with bit index i, set in `color`.
  void write_bit(std::size_t i, bool color) {
    const unsigned char mask = static_cast<unsigned char>(0x80u >> (i & 7u));
    if (color) {
      buffer_[i >> 3] |= mask;
    } else {
      buffer_[i >> 3] &= static_cast<unsigned char>(~mask);
    }
  }
  // The distance in bits from a pixel to the one below it.
  std::size_t row_stride() const { return static_cast<std::size_t>(width_); }

  // The frame's pixels with bit indices first .. first + count - 1
  // (count >= 1), set in `color`: masks at both ends and whole bytes
  // between, so a run may start anywhere in a byte.
  void write_run(std::size_t first, std::size_t count, bool color) {
    const std::size_t last = first + count - 1;
    const std::size_t b0 = first >> 3;
    const std::size_t b1 = last >> 3;
    const unsigned head = 0xFFu >> (first & 7u);
    const unsigned tail = (0xFF00u >> ((last & 7u) + 1)) & 0xFFu;
    if (b0 == b1) {
      write_mask(b0, head & tail, color);
      return;
    }
    write_mask(b0, head, color);
    if (b1 > b0 + 1) std::memset(buffer_ + b0 + 1, color ? 0xFF : 0x00, b1 - b0 - 1);
    write_mask(b1, tail, color);
  }

 private:
  // The bits of `mask` in frame byte `byte`, set in `color`.
  void write_mask(std::size_t byte, unsigned mask, bool color) {
    if (color) {
      buffer_[byte] |= static_cast<unsigned char>(mask);
    } else {
      buffer_[byte] &= static_cast<unsigned char>(~mask);
    }
  }

  unsigned char* buffer_;
  int width_;
  int x0_;
  int y0_;
  int x1_;
  int y1_;
};

inline void Canvas::copy_row(const unsigned char* bits, std::size_t from, std::size_t count, int x,
                             int y, bool invert, bool color) {
  std::size_t to = bit_index(x, y);
  // Up to the first byte boundary of the frame, bit group by bit group.
  const unsigned lead = static_cast<unsigned>(to & 7u);
  if (lead != 0) {
    const unsigned n = count < 8 - lead ? static_cast<unsigned>(count) : 8 - lead;
    unsigned v = bits_at(bits, from, n);
    if (invert) v = ~v & ((1u << n) - 1u);
    write_mask(to >> 3, v << (8 - lead - n), color);
    from += n;
    to += n;
    count -= n;
  }
  // Whole frame bytes, a word at a time where the target allows, then one
  // at a time. The source reads stay within the bits of the run: a word's
  // bits at an odd offset span exactly the bytes that the shift reads.
  unsigned char* out = buffer_ + (to >> 3);
#if RENDERER_WORD_COPY
  constexpr std::size_t kWordBits = sizeof(Word) * 8;
  const Word word_flip = invert ? ~Word{0} : Word{0};
  const unsigned shift = static_cast<unsigned>(from & 7u);
  if (shift == 0) {
    // Source and frame bytes line up: byte order does not matter.
    for (; count >= kWordBits; count -= kWordBits, from += kWordBits, out += sizeof(Word)) {
      const Word v = load_word(bits + (from >> 3)) ^ word_flip;
      const Word old = load_word(out);
      store_word(out, color ? (old | v) : (old & ~v));
    }
  } else {
    for (; count >= kWordBits; count -= kWordBits, from += kWordBits, out += sizeof(Word)) {
      const std::size_t i = from >> 3;
      const Word v =
          ((load_big_endian(bits + i) << shift) | (bits[i + sizeof(Word)] >> (8 - shift))) ^
          word_flip;
      const Word old = load_big_endian(out);
      store_big_endian(out, color ? (old | v) : (old & ~v));
    }
  }
#endif
  // Byte by byte: each frame byte keeps its bits outside v and takes
  // `color` where v is 1, without a branch.
  const unsigned fill = color ? 0xFFu : 0x00u;
  const unsigned flip = invert ? 0xFFu : 0x00u;
  if (count >= 8) {
    const unsigned char* src = bits + (from >> 3);
    const unsigned offset = static_cast<unsigned>(from & 7u);
    const std::size_t whole = count >> 3;
    if (offset == 0) {
      for (std::size_t k = 0; k < whole; ++k, ++src, ++out) {
        const unsigned v = *src ^ flip;
        *out = static_cast<unsigned char>((*out & ~v) | (v & fill));
      }
    } else {
      for (std::size_t k = 0; k < whole; ++k, ++src, ++out) {
        const unsigned v =
            (((static_cast<unsigned>(src[0]) << offset) | (src[1] >> (8 - offset))) & 0xFFu) ^ flip;
        *out = static_cast<unsigned char>((*out & ~v) | (v & fill));
      }
    }
    from += whole << 3;
    count &= 7u;
  }
  if (count > 0) {
    const unsigned n = static_cast<unsigned>(count);
    const unsigned v = (bits_at(bits, from, n) ^ flip) & ((1u << n) - 1u);
    const unsigned mask = v << (8 - n);
    *out = static_cast<unsigned char>((*out & ~mask) | (mask & fill));
  }
}

}  // namespace
}  // namespace renderer_internal

#endif  // RENDERER_CANVAS_H
