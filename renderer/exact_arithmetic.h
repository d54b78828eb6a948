// Integer arithmetic that the drawing operations use to stay exact for any
// int arguments: an edge helper, an integer square root, a 128-bit integer
// for the products of the ellipse, and a binary search. Private to the
// renderer: the public header never includes it, and it is not installed.
#ifndef RENDERER_EXACT_ARITHMETIC_H
#define RENDERER_EXACT_ARITHMETIC_H

#include <climits>
#include <cstdint>

namespace renderer_internal {
// Internal linkage, so that the compiler may fold each routine into the
// operation that calls it.
namespace {

// A coordinate worked out in 64 bits (an edge x + w - 1, a corner x + r),
// held to the int range. Every pixel of every frame has int coordinates
// from 0 up, so a coordinate beyond the int range is off every frame, and
// held to INT_MIN or INT_MAX it stays off them: an axis-aligned line or a
// row drawn to it sets the same pixels as one drawn to the exact value.
inline int clamped_edge(long long v) {
  if (v < INT_MIN) return INT_MIN;
  if (v > INT_MAX) return INT_MAX;
  return static_cast<int>(v);
}

inline long long min_ll(long long a, long long b) { return a < b ? a : b; }
inline long long max_ll(long long a, long long b) { return a < b ? b : a; }
inline long long abs_ll(long long v) { return v < 0 ? -v : v; }

// The largest k with k * k <= v, digit by digit: shifts, additions and
// comparisons only, which every core does quickly.
inline std::uint64_t floor_sqrt(std::uint64_t v) {
  std::uint64_t root = 0;
  std::uint64_t bit = std::uint64_t{1} << 62;
  while (bit > v) bit >>= 2;
  for (; bit != 0; bit >>= 2) {
    if (v >= root + bit) {
      v -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return root;
}

// floor(n / d) for 0 < d < 2^32 when the quotient is below 2^32. A
// dividend of 32 bits (every line and glyph of a frame of today) takes a
// 32-bit division, which the cores do in an instruction or a short routine;
// a 64-bit machine divides any dividend at once. A 32-bit core finds a
// larger quotient bit by bit with products only, and so needs no 64-bit
// division routine.
inline std::uint64_t small_quotient(std::uint64_t n, std::uint64_t d) {
  if (n <= 0xFFFFFFFFu) return static_cast<std::uint32_t>(n) / static_cast<std::uint32_t>(d);
#if UINTPTR_MAX > 0xFFFFFFFFu
  return n / d;
#else
  std::uint64_t q = 0;
  for (std::uint64_t bit = std::uint64_t{1} << 31; bit != 0; bit >>= 1) {
    if ((q | bit) * d <= n) q |= bit;
  }
  return q;
#endif
}

// The smallest n in lo .. hi for which `holds(n)` is true, where `holds` is
// false up to some point and true from there on; hi when it never holds
// below hi (so pass one past the last candidate, or a value known to hold).
template <typename Predicate>
long long first_where(long long lo, long long hi, Predicate holds) {
  while (lo < hi) {
    const long long mid = lo + (hi - lo) / 2;
    if (holds(mid)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// Under -Os the 128-bit operations stay out of line: they serve the
// largest ellipses only, and inlined wherever they are used they would
// multiply their code.
#if defined(__OPTIMIZE_SIZE__)
#define RENDERER_OUT_OF_LINE __attribute__((noinline))
#else
#define RENDERER_OUT_OF_LINE
#endif

// A signed 128-bit integer in two's complement, for the ellipse's products
// of a squared radius with a squared coordinate (up to 2^126). Addition,
// subtraction and multiplication wrap modulo 2^128 like the unsigned halves
// they are made of; every value the ellipse forms stays far inside the
// range. Written out because 32-bit cores have no built-in 128-bit type.
class Int128 {
 public:
  constexpr Int128() : hi_(0), lo_(0) {}
  constexpr Int128(long long v)  // NOLINT: converts like a built-in integer
      : hi_(v < 0 ? ~std::uint64_t{0} : 0), lo_(static_cast<std::uint64_t>(v)) {}

  friend Int128 operator+(Int128 a, Int128 b);
  friend Int128 operator-(Int128 a, Int128 b);
  friend Int128 operator*(Int128 a, Int128 b);
  friend bool operator<(Int128 a, Int128 b);
  friend bool operator==(Int128 a, Int128 b) { return a.hi_ == b.hi_ && a.lo_ == b.lo_; }

  // The low 64 bits as a signed number: the value itself whenever it fits.
  long long low() const {
    return lo_ <= static_cast<std::uint64_t>(LLONG_MAX) ? static_cast<long long>(lo_)
                                                        : -static_cast<long long>(~lo_) - 1;
  }

 private:
  constexpr Int128(std::uint64_t hi, std::uint64_t lo) : hi_(hi), lo_(lo) {}

  std::uint64_t hi_;
  std::uint64_t lo_;
};

RENDERER_OUT_OF_LINE inline Int128 operator+(Int128 a, Int128 b) {
  const std::uint64_t lo = a.lo_ + b.lo_;
  return Int128(a.hi_ + b.hi_ + (lo < a.lo_ ? 1 : 0), lo);
}

RENDERER_OUT_OF_LINE inline Int128 operator-(Int128 a, Int128 b) {
  return Int128(a.hi_ - b.hi_ - (a.lo_ < b.lo_ ? 1 : 0), a.lo_ - b.lo_);
}

// The low 128 bits of the product: the full product of the low halves,
// from their 32-bit halves, and the cross terms in the high half.
RENDERER_OUT_OF_LINE inline Int128 operator*(Int128 a, Int128 b) {
  const std::uint64_t mask = 0xFFFFFFFFu;
  const std::uint64_t a0 = a.lo_ & mask;
  const std::uint64_t a1 = a.lo_ >> 32;
  const std::uint64_t b0 = b.lo_ & mask;
  const std::uint64_t b1 = b.lo_ >> 32;
  const std::uint64_t low = a0 * b0;
  const std::uint64_t middle1 = a1 * b0 + (low >> 32);
  const std::uint64_t middle2 = a0 * b1 + (middle1 & mask);
  const std::uint64_t high = a1 * b1 + (middle1 >> 32) + (middle2 >> 32);
  return Int128(high + a.hi_ * b.lo_ + a.lo_ * b.hi_, (middle2 << 32) | (low & mask));
}

RENDERER_OUT_OF_LINE inline bool operator<(Int128 a, Int128 b) {
  // The high halves compare as signed numbers: flipping the sign bit turns
  // that into an unsigned comparison.
  const std::uint64_t sign = std::uint64_t{1} << 63;
  if (a.hi_ != b.hi_) return (a.hi_ ^ sign) < (b.hi_ ^ sign);
  return a.lo_ < b.lo_;
}

inline bool operator>(Int128 a, Int128 b) { return b < a; }
inline bool operator<=(Int128 a, Int128 b) { return !(b < a); }
inline bool operator>=(Int128 a, Int128 b) { return !(a < b); }
inline bool operator!=(Int128 a, Int128 b) { return !(a == b); }

}  // namespace
}  // namespace renderer_internal

#endif  // RENDERER_EXACT_ARITHMETIC_H
