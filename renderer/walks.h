// The incremental walks of the line, the circle and the ellipse, and the
// closed forms that put each walk straight at any of its steps, so that a
// drawing can start where its shape enters the window instead of walking
// there pixel by pixel. Every closed form gives exactly the state that the
// step-by-step walk reaches; the tests hold them against it. Private to the
// renderer: the public header never includes it, and it is not installed.
#ifndef RENDERER_WALKS_H
#define RENDERER_WALKS_H

#include <cstdint>

#include "renderer/exact_arithmetic.h"

namespace renderer_internal {
// Internal linkage, so that the compiler may fold each routine into the
// operation that calls it.
namespace {

// ---- Lines -------------------------------------------------------------

// The line walk takes one step along its major axis (the longer of |dx|
// and |dy|, `major` long) every time, and one along its minor axis (`minor`
// long, 0 < minor <= major) whenever twice the error term allows it. After
// k major steps it has taken floor((2 * minor * k + major) / (2 * major))
// minor steps, ties rounding up as the walk steps at a tie; the error term
// there is fixed by the two counts. Both are found without a product wider
// than 64 bits, so every line of int end points is exact.
struct LinePosition {
  std::uint64_t minor_steps;
  long long err;  // the walk's error term before its next step
};

// Where the walk stands after k major steps (0 <= k <= major). The error
// term starts at dx - |dy| and gains -|dy| for each x step and dx for each
// y step.
inline LinePosition line_position(std::uint64_t k, std::uint64_t major, std::uint64_t minor,
                                  bool x_major) {
  const std::uint64_t n = minor * k;  // < 2^64: both factors are below 2^32
  const std::uint64_t q = small_quotient(n, major);
  const std::uint64_t r = n - q * major;
  const std::uint64_t up = 2 * r >= major ? 1 : 0;
  // err = dx * (1 + y steps) - |dy| * (1 + x steps), which comes to
  // major * (1 + up) - minor - r, negated when y is the major axis.
  const long long e = static_cast<long long>(major * (1 + up)) - static_cast<long long>(minor) -
                      static_cast<long long>(r);
  return {q + up, x_major ? e : -e};
}

// The first k at which the walk has taken at least j minor steps
// (1 <= j <= minor): the smallest k with 2 * minor * k + major >=
// 2 * major * j, that is q + ceil((2r - major) / (2 minor)) for
// major * j = q * minor + r.
inline std::uint64_t first_step_with_minor(std::uint64_t j, std::uint64_t major,
                                           std::uint64_t minor) {
  const std::uint64_t n = major * j;
  const std::uint64_t q = small_quotient(n, minor);
  const std::uint64_t r = n - q * minor;
  if (2 * r >= major) return 2 * r > major ? q + 1 : q;
  return q - small_quotient((major - 2 * r) / 2, minor);
}

// ---- The octant walk of the circle ---------------------------------------

// One step of the midpoint walk shared by the circle, its arcs and the
// corner arcs: x from r down, y from 0 up, while x >= y. The error term is
// always x^2 + y^2 + 2y - r^2. Int is long long, which holds it for every
// int radius, or int where the radius is at most 46340.
template <typename Int>
struct OctantStep {
  Int x;
  Int y;
  Int err;

  void advance() {
    if (err <= 0) {
      y += 1;
      err += 2 * y + 1;
    }
    if (err > 0) {
      x -= 1;
      err -= 2 * x + 1;
    }
  }
};

// The walk of radius r >= 0 in closed form. Up to its last step,
// last_formula_y(), it visits y = 0, 1, 2, ... in turn, each with
// x = floor(sqrt(r^2 - y^2 - 2y)), the largest x whose error term is not
// positive: the test before each y step then always passes, and x drops by
// at most one per step while x >= y + 2, which holds as long as
// 2y^2 + 2y <= r^2. Should the walk take further steps, they are walked.
class OctantWalk {
 public:
  explicit OctantWalk(long long r) : r_(r), rr_(r * r), last_formula_y_(-1) {}

  OctantStep<long long> start() const { return {r_, 0, 0}; }

  // The walk's first step with y >= y_min and x <= x_max, into `step`;
  // false when no step has both.
  bool enter(long long y_min, long long x_max, OctantStep<long long>& step) {
    if (x_max < 0) return false;
    if (y_min <= 0 && x_max >= r_) {
      step = start();
      return true;
    }
    const long long last = last_formula_y();
    // The first step with x <= x_max: the smallest y whose x is at most
    // x_max, that is with (y + 1)^2 > r^2 + 1 - (x_max + 1)^2.
    long long y = 0;
    if (x_max < r_) {
      const long long x1 = x_max + 1;
      y = static_cast<long long>(floor_sqrt(static_cast<std::uint64_t>(rr_ + 1 - x1 * x1)));
    }
    if (y < y_min) y = y_min;
    if (y <= last) {
      step = at(y);
      return true;
    }
    step = at(last);
    while (step.y < y_min || step.x > x_max) {
      step.advance();
      if (step.x < step.y) return false;
    }
    return true;
  }

 private:
  long long last_formula_y() {
    if (last_formula_y_ < 0) {
      // The largest k with 2k^2 + 2k <= r^2, from a square root and then
      // checked, as the root is taken of a number near 2^63.
      long long k =
          (static_cast<long long>(floor_sqrt(static_cast<std::uint64_t>(2 * rr_ + 1))) - 1) / 2;
      while (2 * (k + 1) * (k + 1) + 2 * (k + 1) <= rr_) ++k;
      while (k > 0 && 2 * k * k + 2 * k > rr_) --k;
      last_formula_y_ = k;
    }
    return last_formula_y_;
  }

  OctantStep<long long> at(long long y) const {
    const long long x =
        static_cast<long long>(floor_sqrt(static_cast<std::uint64_t>(rr_ - y * y - 2 * y)));
    return {x, y, x * x + y * y + 2 * y - rr_};
  }

  long long r_;
  long long rr_;
  long long last_formula_y_;  // found on first use
};

// ---- The regions of the outlined ellipse -----------------------------------

// One region of the outlined ellipse, as its own coordinates: u counts up
// from 0 and v down from b, while P u <= Q v, with P = b^2 and Q = a^2 for
// the two radii b (where v starts) and a. The flat region of the ellipse
// with radii rx, ry is b = ry, a = rx with (u, v) = (x, y); the steep one
// is b = rx, a = ry with (u, v) = (y, x). Each step plots (u, v) mirrored
// four ways, then
//   if e >= 0: e += 4Q(1 - v), v -= 1;   e += P(4u + 6), u += 1,
// from e = 2P + Q(1 - 2b). The step keeps the products it needs as running
// sums, so that it only adds. The values grow with the cube of the radii:
// Int is long long where they fit it, Int128 for the largest ellipses.
template <typename Int>
struct EllipseStep {
  long long u;
  long long v;
  Int e;
  Int pu;  // P u
  Int qv;  // Q v
  Int du;  // P (4u + 6), what e gains with every step
  Int dv;  // 4Q (1 - v), what e gains with a step down
};

template <typename Int>
class EllipseRegion {
 public:
  EllipseRegion(long long b, long long a) : b_(b), p_(Int(b) * Int(b)), q_(Int(a) * Int(a)) {}

  EllipseStep<Int> start() const { return at(0, b_, Int(2) * p_ + q_ * Int(1 - 2 * b_)); }
  // The step at (u, v) with decision value e.
  EllipseStep<Int> at(long long u, long long v, Int e) const {
    return {u, v, e, p_ * Int(u), q_ * Int(v), p_ * Int(4 * u + 6), Int(4) * q_ * Int(1 - v)};
  }
  bool goes_on(const EllipseStep<Int>& s) const { return s.pu <= s.qv; }
  void advance(EllipseStep<Int>& s) const {
    if (s.e >= Int(0)) {
      s.e = s.e + s.dv;
      s.v -= 1;
      s.qv = s.qv - q_;
      s.dv = s.dv + Int(4) * q_;
    }
    s.e = s.e + s.du;
    s.u += 1;
    s.pu = s.pu + p_;
    s.du = s.du + Int(4) * p_;
  }

  long long b() const { return b_; }
  const Int& p() const { return p_; }
  const Int& q() const { return q_; }

 private:
  long long b_;
  Int p_;
  Int q_;
};

// The closed form of a region with b >= 1 and a != 0.
//
// The decision value at (u, v) is e(u, v) = 2P(u + 1)^2 + Q(2v^2 - 2v + 1)
// - 2PQ, whatever the path there. Let M(u) be the largest v with
// e(u, v) < 0 (0 when there is none), and M(-1) = b. The walk steps down
// from v exactly when e(u, v) >= 0, and it stands at v = M(u - 1) at step u
// as long as no earlier step needed to go down by two. A step from (u, v)
// never needs that when v <= 1 (it stays, or ends the region), nor when
// P(2u + 1) <= 2Q(v - 1), since then e(u, v - 1) < 0. That bound grows
// with u while v shrinks, so along the steps where v >= 2 it holds up to
// some step and fails from there on, which a binary search finds. Beyond
// that step, where the walk may lag behind M near the end of the region,
// the few remaining steps are walked.
class EllipseEntry {
 public:
  EllipseEntry(const EllipseRegion<Int128>& region, long long a)
      : region_(region), b_(region.b()), a_(abs_ll(a)), first_low_(-1) {}

  // The region's first step with u >= u_min and v <= v_max, into `step`;
  // false when the region ends before it has one.
  bool enter(long long u_min, long long v_max, EllipseStep<Int128>& step) {
    if (v_max < 1) return false;   // every step has v >= 1
    if (u_min > a_) return false;  // no step gets that far
    long long u = u_min > 0 ? u_min : 0;
    if (v_max < b_) {
      // The first u with M(u - 1) <= v_max, that is e(u - 1, v_max + 1) >= 0.
      const long long v = v_max + 1;
      const long long first =
          first_where(1, a_ + 1, [&](long long n) { return decision(n - 1, v) >= Int128(0); });
      if (first > u) u = first;
    }
    // The closed form gives step u when the bound held at every earlier
    // step with v >= 2; otherwise it gives the step where the bound first
    // failed, and the walk goes on from there.
    long long from = u;
    const long long last = (u < first_low() ? u : first_low()) - 1;
    if (last >= 0 && !bound_holds(last)) {
      from = first_where(0, last, [&](long long n) { return !bound_holds(n); });
    }
    const long long v = formula_v(from);
    step = region_.at(from, v, decision(from, v));
    if (!region_.goes_on(step)) return false;
    while (step.u < u_min || step.v > v_max) {
      region_.advance(step);
      if (!region_.goes_on(step)) return false;
    }
    return true;
  }

 private:
  Int128 decision(long long u, long long v) const {
    const Int128 p = region_.p();
    const Int128 q = region_.q();
    return Int128(2) * p * (Int128(u + 1) * Int128(u + 1) - q) +
           q * (Int128(2) * Int128(v) * Int128(v) - Int128(2 * v - 1));
  }

  // M(u - 1): where the closed form puts v at step u.
  long long formula_v(long long u) const {
    if (u == 0) return b_;
    return first_where(1, b_ + 1, [&](long long v) { return decision(u - 1, v) >= Int128(0); }) - 1;
  }

  // The first step whose v is at most 1 in the closed form.
  long long first_low() {
    if (first_low_ < 0) {
      first_low_ = b_ <= 1 ? 0 : first_where(1, a_ + 1, [&](long long n) {
        return decision(n - 1, 2) >= Int128(0);
      });
    }
    return first_low_;
  }

  // Whether P(2u + 1) <= 2Q(v - 1) at step u of the closed form, v = M(u - 1):
  // whether M(u - 1) >= 1 + t for t = ceil(P(2u + 1) / 2Q), found without
  // M itself.
  bool bound_holds(long long u) const {
    const Int128 n = region_.p() * Int128(2 * u + 1);
    const Int128 d = Int128(2) * region_.q();
    const long long t = first_where(0, b_, [&](long long k) { return d * Int128(k) >= n; });
    return t < b_ && decision(u - 1, t + 1) < Int128(0);
  }

  const EllipseRegion<Int128>& region_;
  long long b_;
  long long a_;
  long long first_low_;  // found on first use
};

}  // namespace
}  // namespace renderer_internal

#endif  // RENDERER_WALKS_H
