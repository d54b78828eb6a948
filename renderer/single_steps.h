// A value carried by repeated single-precision additions of one step, as
// the ends of a filled triangle's spans are carried from row to row, and
// the span end it gives on a row. Two forms with the same results: one
// adds floats, for cores that add them in an instruction; the other gives
// exactly the same floats with a few integer operations per addition, for
// cores without floating point, where every float addition, comparison
// and conversion is a library routine of dozens of instructions. Private
// to the renderer: the public header never includes it, and it is not
// installed.
#ifndef RENDERER_SINGLE_STEPS_H
#define RENDERER_SINGLE_STEPS_H

#include <cstdint>
#include <cstring>

#include "renderer/canvas.h"

namespace renderer_internal {
// Internal linkage, so that the compiler may fold each routine into the
// operation that calls it.
namespace {

inline std::uint32_t bits_of(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

inline float float_of_bits(std::uint32_t b) {
  float v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// The span end that v gives on a row whose window ends before column
// `right` (right >= 0): v truncated toward zero, held to -1 .. right. An
// end beyond an edge of the window gives the same pixels as any other end
// beyond it, and the conversion stays defined however far off the frame
// the end lies.
inline int span_end(float v, int right) {
  if (v < -1.0f) return -1;
  if (v >= 2147483648.0f) return right;
  const int whole = static_cast<int>(v);
  return whole < right ? whole : right;
}

// The float form: value = value + step, in single precision.
class FloatSteps {
 public:
  static constexpr bool kAdditionIsOneInstruction = true;
  FloatSteps(float start, float step) : value_(start), step_(step) {}
  void advance() { value_ += step_; }
  // Whether adding the step leaves the value as it is (then it always will).
  bool settled() const { return value_ + step_ == value_; }
  int end(int right) const { return span_end(value_, right); }
  float value() const { return value_; }

 private:
  float value_;
  float step_;
};

// The integer form. A float is (-1)^sign * m * 2^(e - 150), with m a
// 24-bit integer from 2^23 up (the leading bit implicit in memory) and e
// its biased exponent. While a sum stays in the value's binade, the floats
// there are the integers m of one unit U = 2^(e - 150), and the step is
// `whole` units and a fraction frac / 2^d, with d = e - e_step. Adding it
// to m of the same sign gives m + whole + frac / 2^d, rounded to the
// nearest integer, a tie to the even one; of the other sign,
// m - whole - frac / 2^d, that is (m - whole - 1) + (2^d - frac) / 2^d when
// frac is not 0. Either way the rounded sum is t + up, where t = m + delta
// and up is 1 always, never, or when t is odd, all fixed for the binade.
// IEEE 754 rounds the exact sum to the nearest float, so this is exactly
// the float sum when the exact sum lies in the binade: t >= 2^23 (below,
// the floats are finer) and t + up < 2^24 (at 2^24 the floats are
// coarser, and rounding twice could differ from rounding once). Every
// other addition (across a power of two, through zero, with a step of the
// value's size or larger, or from a zero value) is done as a float
// addition, which is rare: a value doubles or halves between two of them.
class IntegerSteps {
 public:
  static constexpr bool kAdditionIsOneInstruction = false;
  IntegerSteps(float start, float step) : step_(step) {
    const std::uint32_t s = bits_of(step);
    step_negative_ = s >> 31;
    step_exponent_ = (s >> 23) & 0xFFu;
    step_mantissa_ = (s & 0x7FFFFFu) | 0x800000u;
    step_zero_ = (s & 0x7FFFFFFFu) == 0;
    set(bits_of(start));
  }

  // Inlined into the loops over the rows, each of which adds once a row;
  // the float addition is not.
  RENDERER_ALWAYS_INLINE void advance() {
    const std::int32_t t = mantissa_ + delta_;
    const std::int32_t next = t + (round_up_ | (t & round_tie_));
    if (t >= kLow && next < kHigh) {
      mantissa_ = next;
      return;
    }
    add_as_floats();
  }

  // As floats compare: the same bits, or zeros of either sign.
  bool settled() const {
    IntegerSteps after = *this;
    after.advance();
    const std::uint32_t x = bits_of(after.value());
    const std::uint32_t y = bits_of(value());
    return x == y || ((x | y) & 0x7FFFFFFFu) == 0;
  }

  RENDERER_ALWAYS_INLINE int end(int right) const {
    // A value from 1 up to 2^24: m shifted right, the case of every frame
    // of today; the shift is worked out with the binade.
    if (end_shift_ >= 0) {
      const std::uint32_t whole = static_cast<std::uint32_t>(mantissa_) >> end_shift_;
      return whole < static_cast<std::uint32_t>(right) ? static_cast<int>(whole) : right;
    }
    if (exponent_ < 127) return 0;  // |v| < 1, zero included
    if (negative_ != 0) return -1;
    if (exponent_ >= 158) return right;  // v >= 2^31
    const std::uint32_t m = static_cast<std::uint32_t>(mantissa_);
    const std::uint32_t whole = exponent_ >= 150 ? m << (exponent_ - 150) : m >> (150 - exponent_);
    return whole < static_cast<std::uint32_t>(right) ? static_cast<int>(whole) : right;
  }

  float value() const {
    return float_of_bits((negative_ << 31) | (exponent_ << 23) |
                         (static_cast<std::uint32_t>(mantissa_) & 0x7FFFFFu));
  }

 private:
  static constexpr std::int32_t kLow = 0x800000;    // 2^23
  static constexpr std::int32_t kHigh = 0x1000000;  // 2^24
  // A delta that sends every addition to the float path.
  static constexpr std::int32_t kFloatOnly = -kHigh;

#if defined(__GNUC__)
  __attribute__((noinline))
#endif
  void
  add_as_floats() {
    set(bits_of(value() + step_));
  }

  // The value from its bits, and the binade's delta and rounding.
  void set(std::uint32_t bits) {
    negative_ = bits >> 31;
    exponent_ = (bits >> 23) & 0xFFu;
    mantissa_ = static_cast<std::int32_t>(bits & 0x7FFFFFu);
    delta_ = kFloatOnly;
    round_up_ = 0;
    round_tie_ = 0;
    end_shift_ = negative_ == 0 && exponent_ >= 127 && exponent_ <= 150
                     ? static_cast<std::int32_t>(150 - exponent_)
                     : -1;
    // Zero, subnormal, infinite and NaN values add as floats.
    if (exponent_ == 0 || exponent_ == 255) return;
    mantissa_ |= kLow;
    if (step_zero_) {
      delta_ = 0;
      return;
    }
    // A subnormal or non-finite step, or one whose unit is not finer than
    // the value's (d <= 0: its sum always leaves the binade), adds as
    // floats.
    if (step_exponent_ == 0 || step_exponent_ == 255 || exponent_ <= step_exponent_) return;
    // From d = 25 on, the step is below half a unit (whole is 0, frac below
    // half), and every such d rounds as 25 does.
    std::uint32_t d = exponent_ - step_exponent_;
    if (d > 25) d = 25;
    const std::uint32_t whole = step_mantissa_ >> d;
    const std::uint32_t frac = step_mantissa_ & ((1u << d) - 1u);
    const std::uint32_t half = 1u << (d - 1);
    if (negative_ == step_negative_) {
      delta_ = static_cast<std::int32_t>(whole);
      round_up_ = frac > half ? 1 : 0;
      round_tie_ = frac == half ? 1 : 0;
    } else if (frac == 0) {
      delta_ = -static_cast<std::int32_t>(whole);
    } else {
      delta_ = -static_cast<std::int32_t>(whole) - 1;
      round_up_ = frac < half ? 1 : 0;
      round_tie_ = frac == half ? 1 : 0;
    }
  }

  float step_;
  std::uint32_t step_negative_;
  std::uint32_t step_exponent_;
  std::uint32_t step_mantissa_;
  bool step_zero_;
  std::uint32_t negative_ = 0;
  std::uint32_t exponent_ = 0;
  std::int32_t mantissa_ = 0;
  std::int32_t delta_ = kFloatOnly;
  std::int32_t round_up_ = 0;
  std::int32_t round_tie_ = 0;
  std::int32_t end_shift_ = -1;  // for a positive value of 1 to 2^24, else -1
};

// The form the triangles use: floats where the core adds them, integers
// where the library would.
#if defined(__SOFTFP__) || (defined(__arm__) && !defined(__ARM_FP))
using EdgeSteps = IntegerSteps;
#else
using EdgeSteps = FloatSteps;
#endif

}  // namespace
}  // namespace renderer_internal

#endif  // RENDERER_SINGLE_STEPS_H
