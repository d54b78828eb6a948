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

// The few lines that every pixel of a run or a walk goes through, and the
// row copies that every row of an image goes through (each called from one
// place), are always inlined, also under -Os, where a call for each pixel
// or row would cost more than their code.
#if defined(__GNUC__)
#define RENDERER_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define RENDERER_ALWAYS_INLINE inline
#endif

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

#if RENDERER_WORD_COPY
// A word's bits in the opposite order.
inline Word reversed_word(Word v) {
  constexpr Word k0F = static_cast<Word>(0x0F0F0F0F0F0F0F0FULL);
  constexpr Word k33 = static_cast<Word>(0x3333333333333333ULL);
  constexpr Word k55 = static_cast<Word>(0x5555555555555555ULL);
  v = swap_bytes(v);
  v = ((v >> 4) & k0F) | ((v & k0F) << 4);
  v = ((v >> 2) & k33) | ((v & k33) << 2);
  return ((v >> 1) & k55) | ((v & k55) << 1);
}
#endif

// Whole-byte fills. A hosted system's memset is fast for every length; the
// C library of a microcontroller stores byte by byte below a few dozen
// bytes, which is where most rows of a shape lie, so there the renderer
// stores aligned words itself (a core without cheap unaligned stores
// faults or splits them). The words are written through a type that may
// alias the frame's bytes.
// The tests build the cores' form on the host by defining it as 1.
#if !defined(RENDERER_OWN_FILL)
#if defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || !defined(__GNUC__)
#define RENDERER_OWN_FILL 0
#else
#define RENDERER_OWN_FILL 1
#endif
#endif

#if defined(__GNUC__)
typedef std::uint32_t __attribute__((may_alias)) AliasedWord;

// The n bytes from p on set to 0xFF when `color`, else to 0: up to three
// bytes to the first word boundary, aligned words while four bytes are
// left, then the last bytes. Without loops over single bytes, which the
// compiler would turn back into calls of memset.
RENDERER_ALWAYS_INLINE void fill_bytes_by_words(unsigned char* p, std::size_t n, bool color) {
  const unsigned char v = color ? 0xFF : 0x00;
  unsigned char* const end = p + n;
  if (n >= 4) {
    const unsigned lead = static_cast<unsigned>(0u - reinterpret_cast<std::uintptr_t>(p)) & 3u;
    if (lead & 1u) *p++ = v;
    if (lead & 2u) {
      p[0] = v;
      p[1] = v;
      p += 2;
    }
    const std::uint32_t word = color ? 0xFFFFFFFFu : 0u;
    AliasedWord* w = reinterpret_cast<AliasedWord*>(p);
    AliasedWord* const words_end = w + (static_cast<std::size_t>(end - p) >> 2);
    for (; words_end - w >= 4; w += 4) {
      w[0] = word;
      w[1] = word;
      w[2] = word;
      w[3] = word;
    }
    while (w != words_end) *w++ = word;
    p = reinterpret_cast<unsigned char*>(w);
  }
  const std::size_t rest = static_cast<std::size_t>(end - p);  // 0 to 3
  if (rest & 2u) {
    p[0] = v;
    p[1] = v;
    p += 2;
  }
  if (rest & 1u) *p = v;
}
#endif

// The n bytes from p on set to 0xFF when `color`, else to 0.
RENDERER_ALWAYS_INLINE void fill_bytes(unsigned char* p, std::size_t n, bool color) {
#if RENDERER_OWN_FILL
  fill_bytes_by_words(p, n, color);
#else
  std::memset(p, color ? 0xFF : 0x00, n);
#endif
}

// Bits from .. from + 7 of a one-bit image as one byte, first bit highest,
// reading the second byte only when the eight bits reach into it.
inline unsigned byte_at(const unsigned char* bits, std::size_t from) {
  const std::size_t i = from >> 3;
  const unsigned shift = static_cast<unsigned>(from & 7u);
  if (shift == 0) return bits[i];
  return ((static_cast<unsigned>(bits[i]) << shift) | (bits[i + 1] >> (8 - shift))) & 0xFFu;
}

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

// A byte's bits in the opposite order, a nibble at a time.
RENDERER_ALWAYS_INLINE unsigned reversed_byte(unsigned v) {
  static constexpr unsigned char kNibbles[16] = {0x0, 0x8, 0x4, 0xC, 0x2, 0xA, 0x6, 0xE,
                                                 0x1, 0x9, 0x5, 0xD, 0x3, 0xB, 0x7, 0xF};
  return static_cast<unsigned>(kNibbles[v & 15u] << 4) | kNibbles[(v >> 4) & 15u];
}

// The low n bits of v (1 <= n <= 8) in the opposite order.
inline unsigned reversed_bits(unsigned v, unsigned n) { return reversed_byte(v) >> (8 - n); }

// Byte `old` of the frame with the 1 bits of v set to `fill` (0xFF to set
// them, 0 to clear them): a drawing color without a branch.
RENDERER_ALWAYS_INLINE unsigned char painted(unsigned old, unsigned v, unsigned fill) {
  return static_cast<unsigned char>((old & ~v) | (v & fill));
}

// The bits of `mask` set to `fill` in `rows` bytes, the first at p, each
// `step` bytes after the one before.
inline void paint_column(unsigned char* p, std::size_t rows, std::size_t step, unsigned mask,
                         unsigned fill) {
  const unsigned keep = ~mask & 0xFFu;
  const unsigned set = mask & fill;
  for (unsigned char* const end = p + rows * step; p != end; p += step) {
    *p = static_cast<unsigned char>((*p & keep) | set);
  }
}

#if defined(__GNUC__) && defined(__BYTE_ORDER__)
// A word's pixels as a number, first pixel highest, from its memory order
// and back: pixels run from the most significant bit of a byte, and bytes
// in memory order.
RENDERER_ALWAYS_INLINE std::uint32_t word_in_pixel_order(std::uint32_t v) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return __builtin_bswap32(v);
#else
  return v;
#endif
}

// Bits g of the aligned words from address `words` on (which may lie
// before the buffer), g = 8 x (byte offset) +
// (bit in the byte, from the first pixel): the bits first .. first + count
// - 1 (count >= 1) set in `color`. Only the words from bit `lowest` to bit
// `limit` - 1 (both multiples of 32) belong to the buffer: within them the
// word that holds the first bit and the one that holds the last bit are
// masked, the words between them stored whole; a run in a word that
// reaches past the buffer goes byte by byte.
RENDERER_ALWAYS_INLINE void write_run_by_words(std::uintptr_t words, std::size_t first,
                                               std::size_t count, std::size_t lowest,
                                               std::size_t limit, bool color) {
  const std::size_t last = first + count - 1;
  if (first < lowest || last >= limit) {
    const unsigned head = 0xFFu >> (first & 7u);
    const unsigned tail = (0xFF00u >> ((last & 7u) + 1)) & 0xFFu;
    const unsigned fill = color ? 0xFFu : 0x00u;
    unsigned char* p = reinterpret_cast<unsigned char*>(words + (first >> 3));
    unsigned char* const q = reinterpret_cast<unsigned char*>(words + (last >> 3));
    if (p == q) {
      *p = painted(*p, head & tail, fill);
      return;
    }
    *p = painted(*p, head, fill);
    fill_bytes_by_words(p + 1, static_cast<std::size_t>(q - p - 1), color);
    *q = painted(*q, tail, fill);
    return;
  }
  const std::uint32_t head = word_in_pixel_order(0xFFFFFFFFu >> (first & 31u));
  const std::uint32_t tail = word_in_pixel_order(0xFFFFFFFFu << (31u - (last & 31u)));
  AliasedWord* w = reinterpret_cast<AliasedWord*>(words + (first >> 5) * 4);
  AliasedWord* const end = reinterpret_cast<AliasedWord*>(words + (last >> 5) * 4);
  if (w == end) {
    *w = color ? (*w | (head & tail)) : (*w & ~(head & tail));
    return;
  }
  *w = color ? (*w | head) : (*w & ~head);
  const std::uint32_t word = color ? 0xFFFFFFFFu : 0u;
  for (++w; end - w >= 4; w += 4) {
    w[0] = word;
    w[1] = word;
    w[2] = word;
    w[3] = word;
  }
  for (; w != end; ++w) *w = word;
  *w = color ? (*w | tail) : (*w & ~tail);
}
#endif

// A block of 8 x 8 pixels turned from rows into columns. The block comes
// as rows 0 to 3 in `a` and rows 4 to 7 in `b`, row 0 in the most
// significant byte of `a`, each row's first pixel in its byte's most
// significant bit; it leaves as columns in the same layout. Three rounds of
// exchanging bit groups across the diagonal.
inline void transpose_block(std::uint32_t& a, std::uint32_t& b) {
  std::uint32_t t = (a ^ (a >> 7)) & 0x00AA00AAu;
  a ^= t ^ (t << 7);
  t = (b ^ (b >> 7)) & 0x00AA00AAu;
  b ^= t ^ (t << 7);
  t = (a ^ (a >> 14)) & 0x0000CCCCu;
  a ^= t ^ (t << 14);
  t = (b ^ (b >> 14)) & 0x0000CCCCu;
  b ^= t ^ (t << 14);
  t = (a & 0xF0F0F0F0u) | ((b >> 4) & 0x0F0F0F0Fu);
  b = ((a << 4) & 0xF0F0F0F0u) | (b & 0x0F0F0F0Fu);
  a = t;
}

// The window of a drawing and the writes into it.
//
// The renderer draws on its logical frame: the panel as mounted, whose
// coordinates every operation takes. The buffer holds the panel's native
// frame in the controller's order, or a band of its rows: the logical frame
// turned `quarter_turns` times clockwise is the native frame, and the
// buffer holds native rows first_row to first_row + row_count - 1, packed
// as a frame of native_width x row_count pixels. A logical pixel therefore
// has a bit index that is linear in x and y (base + x * x_step + y *
// y_step, in size_t arithmetic, which wraps as the negative steps need).
//
// The window is the logical frame cut by the band (a run of logical rows or
// columns, as the turn makes it) and by the clipping rectangle while it is
// on; its left and top edges are included, its right and bottom edges
// excluded.
//
// The writes come in a few kinds: plot (one pixel), fill_row and
// fill_column (a run of one color along a row or down a column), all three
// cut to the window; write_span, write_down and fill_rect (runs and
// rectangles of one color), copy_image and copy_column (the bits of an
// image, or of a glyph byte down a column), and write_bit (one pixel by its
// bit index) for pixels the caller has already found to be in the window. Each picks the fastest
// way for the turn: a logical row is a native row at a turn of 0 or 2 (whole bytes), a native
// column at 1 or 3, where logical columns become the rows of whole bytes.
class Canvas {
 public:
  Canvas(unsigned char* frame, int native_width, int native_height, int first_row, int row_count,
         int quarter_turns, bool clip, int clip_x, int clip_y, int clip_w, int clip_h)
      : buffer_(frame), width_(native_width), turn_(quarter_turns & 3) {
#if RENDERER_OWN_FILL
    // In size_t: a buffer that holds the band fits the address space.
    const std::size_t lead = reinterpret_cast<std::uintptr_t>(frame) & 3u;
    const std::size_t size =
        native_width > 0 && row_count > 0
            ? (static_cast<std::size_t>(native_width) * static_cast<std::size_t>(row_count) + 7) >>
                  3
            : 0;
    words_ = reinterpret_cast<std::uintptr_t>(frame) - lead;
    word_offset_ = lead * 8;
    lowest_bit_ = lead != 0 ? 32 : 0;
    bit_limit_ = ((lead + size) >> 2) * 32;
#endif
    const long long w = native_width;
    const long long h = native_height;
    const bool upright = (turn_ & 1) == 0;
    long long x0 = 0;
    long long y0 = 0;
    long long x1 = upright ? w : h;
    long long y1 = upright ? h : w;
    // The native rows the band holds that the frame has, and the logical
    // rows (turns 0, 2) or columns (1, 3) they are.
    const long long r0 = max_ll(first_row, 0);
    const long long r1 = min_ll(static_cast<long long>(first_row) + row_count, h);
    switch (turn_) {
      case 0:
        y0 = r0;
        y1 = r1;
        break;
      case 1:
        x0 = r0;
        x1 = r1;
        break;
      case 2:
        y0 = h - r1;
        y1 = h - r0;
        break;
      default:
        x0 = h - r1;
        x1 = h - r0;
        break;
    }
    if (clip) {
      // Right and bottom edges in 64 bits.
      x0 = max_ll(x0, clip_x);
      y0 = max_ll(y0, clip_y);
      x1 = min_ll(x1, static_cast<long long>(clip_x) + clip_w);
      y1 = min_ll(y1, static_cast<long long>(clip_y) + clip_h);
    }
    // An empty window is the empty one at the origin, so that no edge of it
    // lies outside the frame.
    if (x0 >= x1 || y0 >= y1) x0 = y0 = x1 = y1 = 0;
    x0_ = static_cast<int>(x0);
    y0_ = static_cast<int>(y0);
    x1_ = static_cast<int>(x1);
    y1_ = static_cast<int>(y1);
    // Native pixel (nx, ny) is bit (ny - first_row) * w + nx of the buffer.
    const std::size_t sw = static_cast<std::size_t>(native_width);
    const std::size_t skipped = static_cast<std::size_t>(static_cast<long long>(first_row)) * sw;
    const std::size_t one = 1;
    switch (turn_) {
      case 0:  // (x, y)
        base_ = std::size_t{0} - skipped;
        x_step_ = one;
        y_step_ = sw;
        break;
      case 1:  // (w - 1 - y, x)
        base_ = sw - one - skipped;
        x_step_ = sw;
        y_step_ = std::size_t{0} - one;
        break;
      case 2:  // (w - 1 - x, h - 1 - y)
        base_ = static_cast<std::size_t>(native_height) * sw - one - skipped;
        x_step_ = std::size_t{0} - one;
        y_step_ = std::size_t{0} - sw;
        break;
      default:  // (y, h - 1 - x)
        base_ = (static_cast<std::size_t>(native_height) - one) * sw - skipped;
        x_step_ = std::size_t{0} - sw;
        y_step_ = one;
        break;
    }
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
    write_span(static_cast<int>(a), static_cast<int>(y), static_cast<std::size_t>(b - a + 1),
               color);
  }

  // Every pixel from row ya to row yb of column x, ends in either order.
  void fill_column(long long x, long long ya, long long yb, bool color) {
    if (!has_column(x)) return;
    const long long a = max_ll(min_ll(ya, yb), y0_);
    const long long b = min_ll(max_ll(ya, yb), y1_ - 1);
    if (a > b) return;
    write_down(static_cast<int>(x), static_cast<int>(a), static_cast<std::size_t>(b - a + 1),
               color);
  }

  // The `count` pixels (x, y) to (x + count - 1, y), all in the window.
  void write_span(int x, int y, std::size_t count, bool color) {
    // Upright first: the frame as the controller holds it needs no turn.
    if (turn_ == 0) {
      write_run(bit_index(x, y), count, color);
      return;
    }
    const int last = x + static_cast<int>(count - 1);
    if (turn_ == 2) {
      write_run(bit_index(last, y), count, color);
    } else {
      write_native_column(bit_index(turn_ == 1 ? x : last, y), count, color);
    }
  }

  // The pixels `from` to `to` (from <= to, all in the window) of the row
  // whose pixel (0, y) has bit index `origin` (bit_index(0, y), whether or
  // not that pixel is in the window): for shapes drawn row after row, whose
  // origin moves on by y_step() from one row to the next.
  void write_span_from(std::size_t origin, int from, int to, bool color) {
    const std::size_t count = static_cast<std::size_t>(to - from) + 1;
    if (turn_ == 0) {
      write_run(origin + static_cast<std::size_t>(from), count, color);
    } else if (turn_ == 2) {
      write_run(origin - static_cast<std::size_t>(to), count, color);
    } else {
      write_native_column(origin + static_cast<std::size_t>(turn_ == 1 ? from : to) * x_step_,
                          count, color);
    }
  }

  // The `count` pixels (x, y) to (x, y + count - 1), all in the window.
  void write_down(int x, int y, std::size_t count, bool color) {
    if (turn_ == 0) {
      write_native_column(bit_index(x, y), count, color);
      return;
    }
    const int last = y + static_cast<int>(count - 1);
    if (turn_ == 2) {
      write_native_column(bit_index(x, last), count, color);
    } else {
      write_run(bit_index(x, turn_ == 1 ? last : y), count, color);
    }
  }

  // Every pixel of columns xa to xb and rows ya to yb (xa <= xb, ya <= yb),
  // all in the window: the same rectangle of the native frame, run by run
  // along its native rows from the corner with the lowest bit index.
  void fill_rect(int xa, int ya, int xb, int yb, bool color) {
    const std::size_t across = static_cast<std::size_t>(xb - xa) + 1;
    const std::size_t down = static_cast<std::size_t>(yb - ya) + 1;
    std::size_t first = 0;
    switch (turn_) {
      case 0:
        first = bit_index(xa, ya);
        break;
      case 1:
        first = bit_index(xa, yb);
        break;
      case 2:
        first = bit_index(xb, yb);
        break;
      default:
        first = bit_index(xb, ya);
        break;
    }
    const bool upright = (turn_ & 1) == 0;
    const std::size_t run = upright ? across : down;
    const std::size_t stride = static_cast<std::size_t>(width_);
    const std::size_t rows = upright ? down : across;
    if (run == stride) {
      // Whole native rows follow each other in the buffer without a gap:
      // one run of all their bits, whole bytes filled at once.
      write_run(first, run * rows, color);
      return;
    }
#if RENDERER_OWN_FILL
    // Rows of whole bytes on the cores (where a hosted memset fills each
    // row's bytes, this would only add to it).
    if ((stride & 7u) == 0 && rows > 1) {
      // Runs of a word and more on a few rows and more by words, where
      // working out their places pays.
      if (run >= 32 && rows >= 8 && fill_word_rows(first, run, rows, color)) return;
      // Otherwise every run starts and ends at the same bits of
      // its bytes, so its masks and its bytes are worked out once.
      const std::size_t last = first + run - 1;
      const unsigned head = 0xFFu >> (first & 7u);
      const unsigned tail = (0xFF00u >> ((last & 7u) + 1)) & 0xFFu;
      unsigned char* p = buffer_ + (first >> 3);
      const std::size_t bytes = (last >> 3) - (first >> 3);
      const std::size_t row_bytes = stride >> 3;
      const unsigned fill = color ? 0xFFu : 0x00u;
      // The column of first bytes, the column of last bytes, then the
      // whole bytes between them row by row: each loop keeps few values.
      if (bytes == 0) {
        paint_column(p, rows, row_bytes, head & tail, fill);
        return;
      }
      paint_column(p, rows, row_bytes, head, fill);
      paint_column(p + bytes, rows, row_bytes, tail, fill);
      if (bytes > 1) {
        ++p;
        for (std::size_t n = rows; n > 0; --n, p += row_bytes) fill_bytes(p, bytes - 1, color);
      }
      return;
    }
#endif
    for (std::size_t n = rows; n > 0; --n, first += stride) {
      write_run(first, run, color);
    }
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
    const std::size_t first = bit_index(x, y + j);
    if ((turn_ & 1) == 0) {
      // Down a native column, one bit per row.
      for (std::size_t i = first; bits != 0; bits >>= 1, i += y_step_) {
        if (bits & 1u) write_bit(i, color);
      }
      return;
    }
    // Along a native row: the column's rows are consecutive bits, running
    // backwards at a turn of 1.
    unsigned n = 0;
    for (unsigned v = bits; v != 0; v >>= 1) ++n;
    if (turn_ == 1) {
      write_bits(first - (n - 1), bits, n, color);
    } else {
      write_bits(first, reversed_bits(bits, n), n, color);
    }
  }

  // The `rows` x `count` pixels of a one-bit image whose first row starts
  // at bit `from` of `bits`, each row `stride` bits after the one before,
  // with their top left pixel at (x, y), all in the window: negated when
  // `invert`, a 1 drawn in `color`, a 0 left alone. Only bytes that hold
  // one of the bits are read. At a turn of 1 or 3 the image's rows become
  // native columns, so it is copied in blocks of 8 x 8 pixels turned into
  // native rows.
  void copy_image(const unsigned char* bits, std::size_t from, std::size_t stride, std::size_t rows,
                  std::size_t count, int x, int y, bool invert, bool color) {
    const unsigned char* row_bits = bits + (from >> 3);
    unsigned bit = static_cast<unsigned>(from & 7u);
    if ((turn_ & 1) == 0) {
      // Each row along a native row, backwards at a turn of 2, from the
      // row's first native bit, one row step after the row before's.
      std::size_t to = turn_ == 0 ? bit_index(x, y) : bit_index(x + static_cast<int>(count - 1), y);
      for (std::size_t r = 0; r < rows; ++r, to += y_step_) {
        if (turn_ == 0) {
          copy_forwards(row_bits, bit, count, to, invert, color);
        } else {
          copy_backwards(row_bits, bit, count, to, invert, color);
        }
        const std::size_t next = static_cast<std::size_t>(bit) + stride;
        row_bits += next >> 3;
        bit = static_cast<unsigned>(next & 7u);
      }
      return;
    }
    for (std::size_t r = 0; r < rows; r += 8) {
      // The eight rows of the block, each as its first byte and bit.
      const unsigned n_rows = rows - r < 8 ? static_cast<unsigned>(rows - r) : 8u;
      const unsigned char* starts[8];
      unsigned offsets[8];
      for (unsigned i = 0; i < n_rows; ++i) {
        starts[i] = row_bits;
        offsets[i] = bit;
        const std::size_t next = static_cast<std::size_t>(bit) + stride;
        row_bits += next >> 3;
        bit = static_cast<unsigned>(next & 7u);
      }
      copy_turned_rows(starts, offsets, n_rows, count, x, y + static_cast<int>(r), invert, color);
    }
  }

  // The index of pixel (x, y) of the window in the buffer's bit stream.
  RENDERER_ALWAYS_INLINE std::size_t bit_index(int x, int y) const {
    return base_ + static_cast<std::size_t>(x) * x_step_ + static_cast<std::size_t>(y) * y_step_;
  }
  // What the bit index gains from a pixel to the one right of it, and to
  // the one below it (negative steps wrap).
  std::size_t x_step() const { return x_step_; }
  std::size_t y_step() const { return y_step_; }
  // The buffer, for walks that write pixels they have found to be in the
  // window by bit index, keeping the pointer in a register of their own.
  unsigned char* bytes() const { return buffer_; }
  // The buffer's pixel with bit index i, set in `color`.
  RENDERER_ALWAYS_INLINE void write_bit(std::size_t i, bool color) {
    const unsigned char mask = static_cast<unsigned char>(0x80u >> (i & 7u));
    if (color) {
      buffer_[i >> 3] |= mask;
    } else {
      buffer_[i >> 3] &= static_cast<unsigned char>(~mask);
    }
  }

 private:
#if RENDERER_OWN_FILL
  // The runs of `count` bits from bit index `first` on of `rows` native
  // rows of whole bytes, by aligned words, when all of them lie in words
  // of the buffer (else false, and nothing is drawn). The rows' first bits
  // fall on at most four places in a word, repeating from row to row: for
  // the rows of each place the masks and the words between are the same.
  bool fill_word_rows(std::size_t first, std::size_t count, std::size_t rows, bool color) {
    const std::size_t stride = static_cast<std::size_t>(width_);
    const std::size_t start = first + word_offset_;
    if (start < lowest_bit_ || start + (rows - 1) * stride + count - 1 >= bit_limit_) return false;
    const std::size_t period = (stride & 31u) == 0 ? 1 : (stride & 15u) == 0 ? 2 : 4;
    const std::size_t step = period * stride / 32;  // in words
    const std::uint32_t word = color ? 0xFFFFFFFFu : 0u;
    for (std::size_t phase = 0; phase < period && phase < rows; ++phase) {
      const std::size_t g = start + phase * stride;
      const std::size_t g_last = g + count - 1;
      const std::uint32_t head = word_in_pixel_order(0xFFFFFFFFu >> (g & 31u));
      const std::uint32_t tail = word_in_pixel_order(0xFFFFFFFFu << (31u - (g_last & 31u)));
      const std::size_t between = (g_last >> 5) - (g >> 5);  // words after the first
      AliasedWord* w = reinterpret_cast<AliasedWord*>(words_ + (g >> 5) * 4);
      AliasedWord* const stop = w + ((rows - phase + period - 1) / period) * step;
      if (between == 0) {
        const std::uint32_t mask = head & tail;
        for (; w != stop; w += step) *w = color ? (*w | mask) : (*w & ~mask);
        continue;
      }
      for (; w != stop; w += step) {
        *w = color ? (*w | head) : (*w & ~head);
        for (std::size_t k = 1; k < between; ++k) w[k] = word;
        w[between] = color ? (w[between] | tail) : (w[between] & ~tail);
      }
    }
    return true;
  }
#endif

  // The buffer's pixels with bit indices first .. first + count - 1
  // (count >= 1), a run along a native row, set in `color`: masks at both
  // ends and whole bytes between, so a run may start anywhere in a byte.
  void write_run(std::size_t first, std::size_t count, bool color) {
#if RENDERER_OWN_FILL
    // Runs of a word and more by words; shorter ones touch a byte or a
    // few, by their masks.
    if (count >= 32) {
      write_run_by_words(words_, first + word_offset_, count, lowest_bit_, bit_limit_, color);
      return;
    }
#endif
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
    if (b1 > b0 + 1) fill_bytes(buffer_ + b0 + 1, b1 - b0 - 1, color);
    write_mask(b1, tail, color);
  }

  // The `count` pixels of a native column from bit index `first` down. On
  // a frame whose rows are whole bytes every pixel has the same mask.
  void write_native_column(std::size_t first, std::size_t count, bool color) {
    const std::size_t stride = static_cast<std::size_t>(width_);
    if ((stride & 7u) == 0) {
      unsigned char* p = buffer_ + (first >> 3);
      const unsigned char mask = static_cast<unsigned char>(0x80u >> (first & 7u));
      const std::size_t bytes = stride >> 3;
      if (color) {
        for (; count > 0; --count, p += bytes) *p |= mask;
      } else {
        const unsigned char keep = static_cast<unsigned char>(~mask);
        for (; count > 0; --count, p += bytes) *p &= keep;
      }
      return;
    }
    for (std::size_t i = first; count > 0; --count, i += stride) write_bit(i, color);
  }

  // The n bits (1 <= n <= 8) of `value`, most significant first, at bit
  // indices first .. first + n - 1, 1 bits in `color`. All n are pixels of
  // the window: only the bytes that hold them are touched.
  void write_bits(std::size_t first, unsigned value, unsigned n, bool color) {
    const unsigned lead = static_cast<unsigned>(first & 7u);
    const unsigned both = value << (16 - lead - n);
    write_mask(first >> 3, both >> 8, color);
    if (lead + n > 8) write_mask((first >> 3) + 1, both & 0xFFu, color);
  }

  // The bits of `mask` in buffer byte `byte`, set in `color`.
  RENDERER_ALWAYS_INLINE void write_mask(std::size_t byte, unsigned mask, bool color) {
    if (color) {
      buffer_[byte] |= static_cast<unsigned char>(mask);
    } else {
      buffer_[byte] &= static_cast<unsigned char>(~mask);
    }
  }

  // A row of image bits onto a native row, the same way round.
  void copy_forwards(const unsigned char* bits, std::size_t from, std::size_t count, std::size_t to,
                     bool invert, bool color);
  // A row of image bits onto a native row the other way round: the image's
  // last bit at native index `to`, its first at to + count - 1.
  void copy_backwards(const unsigned char* bits, std::size_t from, std::size_t count,
                      std::size_t to, bool invert, bool color);
  // Up to 8 rows of an image (row i from bit offsets[i] of starts[i]), the
  // first `count` bits of each, at (x, y) to (x + count - 1, y + n_rows -
  // 1), at a turn of 1 or 3: 8 x 8 blocks turned, each column of a block
  // written as one run of bits along a native row.
  void copy_turned_rows(const unsigned char* const starts[8], const unsigned offsets[8],
                        unsigned n_rows, std::size_t count, int x, int y, bool invert, bool color);

  unsigned char* buffer_;
#if RENDERER_OWN_FILL
  // The buffer as bits of aligned words (see write_run_by_words): the
  // word that holds its first byte, the bits before that byte, and the
  // bits of the words that lie wholly in the buffer.
  std::uintptr_t words_;
  std::size_t word_offset_;
  std::size_t lowest_bit_;
  std::size_t bit_limit_;
#endif
  int width_;  // of the native frame
  int turn_;
  int x0_ = 0;
  int y0_ = 0;
  int x1_ = 0;
  int y1_ = 0;
  std::size_t base_ = 0;
  std::size_t x_step_ = 1;
  std::size_t y_step_ = 0;
};

RENDERER_ALWAYS_INLINE void Canvas::copy_forwards(const unsigned char* bits, std::size_t from,
                                                  std::size_t count, std::size_t to, bool invert,
                                                  bool color) {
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

RENDERER_ALWAYS_INLINE void Canvas::copy_backwards(const unsigned char* bits, std::size_t from,
                                                   std::size_t count, std::size_t to, bool invert,
                                                   bool color) {
  // The native bits from `to` upwards take the image's bits from its end
  // downwards: each group of them is read forwards and reversed.
  std::size_t end = from + count;  // one past the image bits still to copy
  const unsigned lead = static_cast<unsigned>(to & 7u);
  if (lead != 0) {
    const unsigned n = count < 8 - lead ? static_cast<unsigned>(count) : 8 - lead;
    unsigned v = reversed_bits(bits_at(bits, end - n, n), n);
    if (invert) v = ~v & ((1u << n) - 1u);
    write_mask(to >> 3, v << (8 - lead - n), color);
    end -= n;
    to += n;
    count -= n;
  }
  unsigned char* out = buffer_ + (to >> 3);
#if RENDERER_WORD_COPY
  // A word of frame bytes at a time: the word of image bits before `end`,
  // reversed. Its bits at an odd offset span exactly the bytes read.
  constexpr std::size_t kWordBits = sizeof(Word) * 8;
  const Word flip = invert ? ~Word{0} : Word{0};
  for (; count >= kWordBits; count -= kWordBits, end -= kWordBits, out += sizeof(Word)) {
    const std::size_t first = end - kWordBits;
    const std::size_t i = first >> 3;
    const unsigned shift = static_cast<unsigned>(first & 7u);
    Word v = load_big_endian(bits + i);
    if (shift != 0) v = (v << shift) | (bits[i + sizeof(Word)] >> (8 - shift));
    v = reversed_word(v) ^ flip;
    const Word old = load_big_endian(out);
    store_big_endian(out, color ? (old | v) : (old & ~v));
  }
#endif
  // Whole bytes one at a time, each the 8 image bits before `end`
  // reversed, read from one image byte or two.
  const unsigned byte_flip = invert ? 0xFFu : 0x00u;
  const unsigned fill = color ? 0xFFu : 0x00u;
  const std::size_t whole = count >> 3;
  if (whole > 0) {
    const unsigned char* in = bits + ((end - 8) >> 3);
    const unsigned shift = static_cast<unsigned>((end - 8) & 7u);
    for (std::size_t k = 0; k < whole; ++k, --in) {
      unsigned v = *in;
      if (shift != 0) v = ((v << shift) | (in[1] >> (8 - shift))) & 0xFFu;
      out[k] = painted(out[k], reversed_byte(v) ^ byte_flip, fill);
    }
    out += whole;
    end -= whole * 8;
    count -= whole * 8;
  }
  if (count > 0) {
    const unsigned n = static_cast<unsigned>(count);
    unsigned v = reversed_bits(bits_at(bits, end - n, n), n);
    if (invert) v = ~v & ((1u << n) - 1u);
    const unsigned mask = v << (8 - n);
    *out = static_cast<unsigned char>(color ? (*out | mask) : (*out & ~mask));
  }
}

inline void Canvas::copy_turned_rows(const unsigned char* const starts[8],
                                     const unsigned offsets[8], unsigned n_rows, std::size_t count,
                                     int x, int y, bool invert, bool color) {
  // Column j of the block is logical column x + c + j, rows y to y + n_rows
  // - 1: native bits down from its top pixel at a turn of 1, up from it at
  // 3. The block takes its rows in that native order (the last row first
  // at 1), so that each column comes out of the turn as the run along its
  // native row, first bit highest, from its lowest bit index.
  const std::size_t lowest = bit_index(x, y) - (turn_ == 1 ? n_rows - 1 : 0);
  const unsigned flip = invert ? 0xFFu : 0x00u;
  // Row k of the block in native order is image row order[k].
  unsigned order[8];
  bool aligned = true;
  for (unsigned k = 0; k < n_rows; ++k) {
    order[k] = turn_ == 1 ? n_rows - 1 - k : k;
    aligned = aligned && offsets[k] == 0;
  }
  // The block's eight columns from `first` on, each a run of n_rows bits.
  auto write_columns = [&](std::uint32_t a, std::uint32_t b, unsigned n_columns,
                           std::size_t first) {
    for (unsigned j = 0; j < n_columns; ++j, first += x_step_) {
      const std::uint32_t half = j < 4 ? a : b;
      const unsigned v = ((half >> (24 - 8 * (j & 3))) & 0xFFu) >> (8 - n_rows);
      if (v != 0) write_bits(first, v, n_rows, color);
    }
  };
  std::size_t c = 0;
  if (n_rows == 8 && aligned) {
    // Whole blocks of whole bytes: eight loads, and nothing more for a
    // block without ink.
    const unsigned char* r[8];
    for (unsigned k = 0; k < 8; ++k) r[k] = starts[order[k]];
    for (; c + 8 <= count; c += 8) {
      const std::size_t i = c >> 3;
      std::uint32_t a = ((r[0][i] ^ flip) << 24) | ((r[1][i] ^ flip) << 16) |
                        ((r[2][i] ^ flip) << 8) | (r[3][i] ^ flip);
      std::uint32_t b = ((r[4][i] ^ flip) << 24) | ((r[5][i] ^ flip) << 16) |
                        ((r[6][i] ^ flip) << 8) | (r[7][i] ^ flip);
      if ((a | b) == 0) continue;
      transpose_block(a, b);
      write_columns(a, b, 8, lowest + c * x_step_);
    }
  }
  for (; c < count; c += 8) {
    const unsigned n_columns = count - c < 8 ? static_cast<unsigned>(count - c) : 8u;
    const unsigned keep = (0xFF00u >> n_columns) & 0xFFu;
    std::uint32_t half[2] = {0, 0};
    for (unsigned k = 0; k < n_rows; ++k) {
      const unsigned char* row = starts[order[k]];
      const std::size_t at = offsets[order[k]] + c;
      // Only the bytes that hold the block's columns are read.
      const unsigned v =
          n_columns == 8 ? byte_at(row, at) : bits_at(row, at, n_columns) << (8 - n_columns);
      half[k >> 2] |= ((v ^ flip) & keep) << (24 - 8 * (k & 3));
    }
    if ((half[0] | half[1]) == 0) continue;
    transpose_block(half[0], half[1]);
    write_columns(half[0], half[1], n_columns, lowest + c * x_step_);
  }
}

}  // namespace
}  // namespace renderer_internal

#endif  // RENDERER_CANVAS_H
