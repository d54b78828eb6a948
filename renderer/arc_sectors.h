// Which pixels of the circle walk an arc keeps, decided in integers.
//
// The arc keeps a candidate offset (ox, oy) exactly when its angle, taken
// in double precision, lies within the bounds of one of its pieces:
//   angle = atan2(oy, ox), plus 6.283185307179586 when negative,
//   lo = (b0 * pi) / 180 <= angle <= hi = (b1 * pi) / 180,
// with pi = 3.141592653589793 and the bounds b0, b1 in whole degrees.
// Those few lines, in ArcAngles::keeps, remain the definition. Everything
// else here tells that same answer from integers wherever the answer is
// certain, so that atan2 (thousands of instructions on a core that does
// double precision in software) runs only for the few pixels lying on a
// bound's ray or within about 2^-K radians of it (K below).
//
// Why the integer answer is the double one. Let theta be the pixel's true
// angle in [0, 2 pi) and beta = b pi / 180 a bound's true angle.
//  - The doubles stray little from them: pi differs from 3.141592653589793
//    by less than 1.3e-16, b * pi is rounded once (below 1.2e-13 for
//    b <= 360), so is the division by 180, and 6.283185307179586 differs
//    from 2 pi by less than 2.5e-16; so |hi - beta| < 1.5e-15 and the
//    angle strays from theta by the error of atan2 plus 1e-15. The C
//    libraries' atan2 is within a few units in the last place (1e-15 at
//    pi); below we only need it within 2^-31 (4.7e-10) of the true angle.
//    So whenever |theta - beta| > 2^-30, the doubles compare as the true
//    angles do.
//  - The walk's mirrors put each step in one octant: mirror k's pixels
//    have angles in [45k, 45k + 45] degrees (the one exception, mirror 7's
//    step at y = 0, is the pixel (r, 0) at angle 0, which mirror 0 also
//    visits, so mirror 7 leaves it to mirror 0). A bound outside that
//    range lies at least a degree from every pixel of the octant: the
//    whole octant is on one side of it.
//  - A bound inside the range is within 45 degrees of each of the octant's
//    pixels, so the sign of theta - beta is the sign of
//    D = rho sin(theta - beta) = cos(beta) oy - sin(beta) ox. We form it
//    with (C, S) = 2^K (cos beta, sin beta) rounded, each within 1 of the
//    exact value (kSine30 is rounded to nearest, and a form of fewer bits
//    adds half a unit): the computed D strays from 2^K D by less than
//    |ox| + |oy| = s. So where the computed |D| >= 2s, the true 2^K |D| >
//    s >= rho, which puts |sin(theta - beta)| > 2^-K and |theta - beta| >
//    2^-K >= 2^-30, and D's sign is the true one: the integers decide.
//    Otherwise (on the ray, where D is 0 for the bounds at multiples of 45
//    degrees, or within about 2^-K of it) atan2 decides.
// Mirrors that visit the same pixel at the same step (at y = 0 and at
// x = y) have the same offset and so the same answer; only one of them is
// asked.
#ifndef RENDERER_ARC_SECTORS_H
#define RENDERER_ARC_SECTORS_H

#include <cmath>
#include <cstdint>

namespace renderer_internal {
// Internal linkage, so that the compiler may fold each routine into the
// operation that calls it.
namespace {

// round(2^30 sin(d degrees)) for d = 0 to 90.
constexpr std::int32_t kSine30[91] = {
    0,          18739379,   37473049,   56195305,   74900443,   93582766,   112236583,  130856211,
    149435979,  167970228,  186453311,  204879599,  223243478,  241539355,  259761657,  277904834,
    295963357,  313931728,  331804471,  349576144,  367241333,  384794656,  402230767,  419544355,
    436730145,  453782903,  470697435,  487468587,  504091252,  520560366,  536870912,  553017922,
    568996477,  584801711,  600428808,  615873009,  631129609,  646193961,  661061475,  675727625,
    690187940,  704438018,  718473518,  732290163,  745883746,  759250125,  772385229,  785285058,
    797945680,  810363241,  822533958,  834454122,  846120104,  857528349,  868675383,  879557810,
    890172315,  900515665,  910584710,  920376381,  929887697,  939115760,  948057759,  956710970,
    965072759,  973140576,  980911966,  988384560,  995556083,  1002424350, 1008987269, 1015242840,
    1021189159, 1026824413, 1032146887, 1037154959, 1041847103, 1046221891, 1050277989, 1054014162,
    1057429273, 1060522280, 1063292242, 1065738315, 1067859754, 1069655912, 1071126243, 1072270298,
    1073087729, 1073578288, 1073741824};

// The arc's pieces and its decision in double precision, as defined above.
// The bounds in radians are worked out on first use, so that an arc whose
// pixels the integers decide never converts them.
class ArcAngles {
 public:
  ArcAngles(int start_angle, int end_angle) {
    int a0 = start_angle % 360;
    int a1 = end_angle % 360;
    if (a0 < 0) a0 += 360;
    if (a1 < 0) a1 += 360;
    // An arc that runs through 0 degrees is two pieces, a0 to 360 and 0 to a1.
    if (a0 > a1) {
      count_ = 2;
      lo_degrees_[0] = a0;
      hi_degrees_[0] = 360;
      lo_degrees_[1] = 0;
      hi_degrees_[1] = a1;
    } else {
      count_ = 1;
      lo_degrees_[0] = a0;
      hi_degrees_[0] = a1;
    }
  }

  int count() const { return count_; }
  int lo_degrees(int piece) const { return lo_degrees_[piece]; }
  int hi_degrees(int piece) const { return hi_degrees_[piece]; }

  // Whether the offset (ox, oy), each within the int range, is kept.
  bool keeps(long long ox, long long oy) {
    const double pi = 3.141592653589793;
    if (!converted_) {
      for (int k = 0; k < count_; ++k) {
        lo_[k] = (lo_degrees_[k] * pi) / 180;
        hi_[k] = (hi_degrees_[k] * pi) / 180;
      }
      converted_ = true;
    }
    double angle = std::atan2(static_cast<double>(static_cast<int>(oy)),
                              static_cast<double>(static_cast<int>(ox)));
    if (angle < 0) angle += 6.283185307179586;
    for (int k = 0; k < count_; ++k) {
      if (lo_[k] <= angle && angle <= hi_[k]) return true;
    }
    return false;
  }

 private:
  int count_ = 1;
  int lo_degrees_[2] = {0, 0};
  int hi_degrees_[2] = {0, 0};
  bool converted_ = false;
  double lo_[2] = {0, 0};
  double hi_[2] = {0, 0};
};

// The circle walk's mirrors in the order the circle offers its pixels:
// mirror k puts the step (x, y) at the offset (sx * x, sy * y), or
// (sx * y, sy * x) when it swaps, and its pixels lie in the octant from 45k
// to 45k + 45 degrees.
constexpr bool kSectorSwaps[8] = {false, true, true, false, false, true, true, false};
constexpr int kSectorSx[8] = {1, 1, -1, -1, -1, -1, 1, 1};
constexpr int kSectorSy[8] = {1, 1, 1, 1, -1, -1, -1, -1};

// The mirrors whose pixel at a step is also another mirror's: at y = 0
// mirror 2 is 1's, 4 is 3's, 6 is 5's and 7 is 0's; at x = y, 1 is 0's,
// 3 is 2's, 5 is 4's and 7 is 6's.
constexpr unsigned kTwinsOnAxes = 0xD4u;
constexpr unsigned kTwinsOnDiagonals = 0xAAu;

// The arc's plan for each mirror: every pixel kept, none, or each told by
// cross products against the bounds that fall inside its octant. Int is
// int for walks of radius up to 46340, with K as large as keeps every
// product within 32 bits (14 at that radius, more for smaller ones), or
// long long with K = 30 for any radius.
template <typename Int>
class ArcSectors {
 public:
  ArcSectors(ArcAngles& angles, int k_bits) : angles_(angles) {
    const int shift = 30 - k_bits;
    for (int m = 0; m < 8; ++m) {
      Mirror& mirror = mirrors_[m];
      mirror.pieces = 0;
      bool all = false;
      bool some = false;
      for (int p = 0; p < angles.count(); ++p) {
        const Check lo = check(m, angles.lo_degrees(p), true, shift);
        const Check hi = check(m, angles.hi_degrees(p), false, shift);
        if (lo.state == kNever || hi.state == kNever) continue;
        if (lo.state == kAlways && hi.state == kAlways) {
          all = true;
          continue;
        }
        some = true;
        mirror.piece[mirror.pieces][0] = lo;
        mirror.piece[mirror.pieces][1] = hi;
        ++mirror.pieces;
      }
      if (all) {
        all_ |= 1u << m;
      } else if (some) {
        tested_ |= 1u << m;
      }
    }
  }

  // The mirrors whose every pixel is kept, and those told pixel by pixel.
  unsigned all() const { return all_; }
  unsigned tested() const { return tested_; }

  // Whether mirror m (one of tested()) keeps its pixel at the step (x, y).
  bool keeps(int m, Int x, Int y) {
    const Mirror& mirror = mirrors_[m];
    const Int margin = 2 * (x + y);
    bool undecided = false;
    for (int p = 0; p < mirror.pieces; ++p) {
      // Each bound: 1 the pixel is on the piece's side of it, 0 it is not,
      // -1 the integers cannot tell.
      int sides[2];
      for (int e = 0; e < 2; ++e) {
        const Check& c = mirror.piece[p][e];
        if (c.state == kAlways) {
          sides[e] = 1;
          continue;
        }
        // Positive past the bound, negative short of it.
        const Int d = c.a * x + c.b * y;
        const Int toward = e == 0 ? d : -d;
        sides[e] = toward >= margin ? 1 : toward <= -margin ? 0 : -1;
      }
      if (sides[0] == 0 || sides[1] == 0) continue;
      if (sides[0] == 1 && sides[1] == 1) return true;
      undecided = true;
    }
    if (!undecided) return false;
    const long long u = kSectorSwaps[m] ? y : x;
    const long long v = kSectorSwaps[m] ? x : y;
    return angles_.keeps(kSectorSx[m] * u, kSectorSy[m] * v);
  }

 private:
  enum State { kAlways, kNever, kTest };

  // One bound as mirror m's pixels see it; for kTest the cross product
  // D = a x + b y of the step (x, y).
  struct Check {
    State state;
    Int a;
    Int b;
  };

  struct Mirror {
    int pieces;  // that keep some of the mirror's pixels, not all
    Check piece[2][2];
  };

  // Bound b (0 to 360 degrees) as the lower (`lower`) or upper bound of a
  // piece, for mirror m's octant.
  static Check check(int m, int b, bool lower, int shift) {
    if (b < 45 * m) return {lower ? kAlways : kNever, 0, 0};
    if (b > 45 * m + 45) return {lower ? kNever : kAlways, 0, 0};
    // (C, S) = 2^K (cos b, sin b), by quadrant from the table.
    const int quadrant = (b / 90) & 3;
    const int rest = b % 90;
    const long long sine = scaled(kSine30[rest], shift);
    const long long cosine = scaled(kSine30[90 - rest], shift);
    long long c = cosine;
    long long s = sine;
    if (quadrant == 1) {
      c = -sine;
      s = cosine;
    } else if (quadrant == 2) {
      c = -cosine;
      s = -sine;
    } else if (quadrant == 3) {
      c = sine;
      s = -cosine;
    }
    // D = C oy - S ox with the mirror's offsets.
    const long long sx = kSectorSx[m];
    const long long sy = kSectorSy[m];
    if (kSectorSwaps[m]) return {kTest, static_cast<Int>(c * sy), static_cast<Int>(-s * sx)};
    return {kTest, static_cast<Int>(-s * sx), static_cast<Int>(c * sy)};
  }

  // A table value rounded to K = 30 - shift bits.
  static long long scaled(std::int32_t v, int shift) {
    if (shift == 0) return v;
    return (static_cast<long long>(v) + (1LL << (shift - 1))) >> shift;
  }

  ArcAngles& angles_;
  Mirror mirrors_[8] = {};
  unsigned all_ = 0;
  unsigned tested_ = 0;
};

}  // namespace
}  // namespace renderer_internal

#endif  // RENDERER_ARC_SECTORS_H
