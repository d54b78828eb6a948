// The fills' fast forms against their plain ones: bytes stored by aligned
// words at every alignment and length, the frame inverted by words at
// every alignment, and the ends of a triangle's spans carried in integers
// against the same sums in single precision, addition by addition, for
// chosen and random edges, then as whole halves drawn in bands and turned.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "renderer/low_level_render.h"
#include "renderer/shapes.h"

namespace {

namespace ri = renderer_internal;

// ---- Whole bytes by words, and the inverted frame ------------------------------

// Every length from 0 to 70 at each of eight byte offsets from an aligned
// address, in both colors: exactly the asked-for bytes change.
TEST(WordFill, SetsExactlyTheBytesAskedForAtEveryAlignmentAndLength) {
  for (std::size_t offset = 0; offset < 8; ++offset) {
    for (std::size_t n = 0; n <= 70; ++n) {
      for (bool color : {true, false}) {
        alignas(8) unsigned char bytes[96];
        std::memset(bytes, 0x5A, sizeof bytes);
        ri::fill_bytes_by_words(bytes + 8 + offset, n, color);
        for (std::size_t i = 0; i < sizeof bytes; ++i) {
          const bool inside = i >= 8 + offset && i < 8 + offset + n;
          const unsigned expected = inside ? (color ? 0xFFu : 0x00u) : 0x5Au;
          ASSERT_EQ(bytes[i], expected)
              << "offset " << offset << ", length " << n << ", byte " << i;
        }
      }
    }
  }
}

// Frames of 0 to 150 bytes, whole and in bands, at every offset from an
// aligned address: each of the buffer's bytes is complemented, and not one
// byte beside it.
TEST(InvertBuffer, ComplementsExactlyTheBuffersBytesAtEveryAlignment) {
  struct Size {
    int width, height, first_row, row_count;
  };
  std::vector<Size> sizes;
  for (int w = 1; w <= 17; ++w) {
    for (int h : {1, 3, 40}) sizes.push_back({w, h, 0, h});
  }
  sizes.push_back({400, 3, 0, 3});
  sizes.push_back({203, 5, 0, 5});
  sizes.push_back({61, 45, 7, 9});
  sizes.push_back({61, 45, 40, 9});
  sizes.push_back({16, 11, 0, 0});
  std::mt19937 random(3);
  for (const Size& s : sizes) {
    for (std::size_t offset = 0; offset < 16; ++offset) {
      alignas(16) unsigned char storage[256];
      for (unsigned char& b : storage) b = static_cast<unsigned char>(random());
      unsigned char before[sizeof storage];
      std::memcpy(before, storage, sizeof storage);
      LowLevelRenderer r(storage + 16 + offset, s.width, s.height, s.first_row, s.row_count);
      r.invert_buffer();
      const std::size_t n = static_cast<std::size_t>(s.width) * s.row_count / 8 +
                            ((static_cast<std::size_t>(s.width) * s.row_count) % 8 != 0 ? 1 : 0);
      for (std::size_t i = 0; i < sizeof storage; ++i) {
        const bool inside = i >= 16 + offset && i < 16 + offset + n;
        const unsigned expected = inside ? (~before[i] & 0xFFu) : before[i];
        ASSERT_EQ(storage[i], expected)
            << s.width << " x " << s.height << ", rows " << s.first_row << " + " << s.row_count
            << ", offset " << offset << ", byte " << i;
      }
    }
  }
}

// The cores' runs by words (this file builds them on the host too) over
// a buffer at each offset from an aligned address: runs of every length
// from every bit, those in words that reach past the buffer's ends among
// them, set exactly their own bits.
TEST(WordRuns, SetExactlyTheirBitsFromEveryBitAtEveryAlignment) {
  for (std::size_t lead = 0; lead < 4; ++lead) {
    for (std::size_t size : {1u, 3u, 5u, 9u, 14u}) {
      for (std::size_t first = 0; first < size * 8; ++first) {
        for (std::size_t count = 1; first + count <= size * 8; ++count) {
          for (bool color : {true, false}) {
            alignas(8) unsigned char storage[32];
            for (std::size_t i = 0; i < sizeof storage; ++i) {
              storage[i] = static_cast<unsigned char>(0x3C ^ (i * 37));
            }
            unsigned char expected[sizeof storage];
            std::memcpy(expected, storage, sizeof storage);
            unsigned char* const buffer = storage + 8 + lead;
            for (std::size_t bit = first; bit < first + count; ++bit) {
              const unsigned char mask = static_cast<unsigned char>(0x80u >> (bit & 7u));
              unsigned char& b = expected[8 + lead + (bit >> 3)];
              b = static_cast<unsigned char>(color ? (b | mask) : (b & ~mask));
            }
            // As the span writer describes the buffer to it.
            const std::uintptr_t words = reinterpret_cast<std::uintptr_t>(buffer) - lead;
            ri::write_run_by_words(words, first + lead * 8, count, lead != 0 ? 32 : 0,
                                   ((lead + size) >> 2) * 32, color);
            ASSERT_EQ(std::memcmp(storage, expected, sizeof storage), 0)
                << "offset " << lead << ", " << size << " bytes, bits " << first << " + " << count;
          }
        }
      }
    }
  }
}

// A plain half of a filled triangle: the ends carried as floats, every
// pixel of each row's span offered to the window one by one.
void plain_half(ri::Canvas& canvas, int apex_x, long long apex_y, int step, long long count,
                float da, float db, bool color) {
  float a = static_cast<float>(apex_x);
  float b = a;
  auto truncated = [](float v) -> long long {
    if (v >= 2147483647.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<long long>(v);
  };
  for (long long k = 0; k < count; ++k) {
    const long long from = std::max<long long>(std::min(truncated(a), truncated(b)), -1);
    const long long to = std::min<long long>(std::max(truncated(a), truncated(b)), canvas.right());
    for (long long x = from; x <= to; ++x) canvas.plot(x, apex_y + step * k, color);
    a += da;
    b += db;
  }
}

// The span writer's fills (rectangles, rows, columns and triangle halves)
// against the same pixels plotted one by one, on frames whose rows are
// whole words, whole bytes and neither, in bands, at every turn, under
// clipping, with the buffer at each offset from an aligned address and
// guard bytes on both sides.
TEST(SpanWriterFills, SetThePixelsThatPlottingEachWouldSet) {
  std::mt19937 random(24);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  // Rows of a multiple of 32, 16 and 8 bits (whose first bits fall on
  // one, two and four places in a word), and of others.
  const int sizes[][2] = {{64, 20}, {400, 12}, {40, 37}, {200, 16},
                          {72, 40}, {37, 23},  {203, 9}, {8, 3}};
  for (int trial = 0; trial < 8000; ++trial) {
    const int w = sizes[trial % 8][0];
    const int h = sizes[trial % 8][1];
    const int first_row = pick(-2, h - 1);
    const int row_count = pick(0, h + 2);
    const int turn = pick(0, 3);
    const bool clip = pick(0, 3) == 0;
    const int cx = pick(-3, 40), cy = pick(-3, 40), cw = pick(-1, 400), ch = pick(-1, 400);
    const std::size_t lead = static_cast<std::size_t>(pick(0, 3));
    const std::size_t bytes = static_cast<std::size_t>(ri::frame_byte_count(w, row_count));
    // Guard bytes before the buffer; its end is the end of the allocation,
    // so that the sanitizers see any word that reaches past it.
    std::vector<unsigned char> fast(8 + lead + bytes);
    for (unsigned char& b : fast) b = static_cast<unsigned char>(random());
    std::vector<unsigned char> plain = fast;
    // The vectors' data is aligned for any word: `lead` bytes on, it is
    // not.
    ri::Canvas on_fast(fast.data() + 8 + lead, w, h, first_row, row_count, turn, clip, cx, cy, cw,
                       ch);
    ri::Canvas on_plain(plain.data() + 8 + lead, w, h, first_row, row_count, turn, clip, cx, cy, cw,
                        ch);
    if (on_fast.empty()) continue;
    const bool color = pick(0, 1) == 1;
    const int kind = pick(0, 3);
    // Wide and tall ones half of the time.
    const bool large = pick(0, 1) == 0;
    const int right = on_fast.right() - 1;
    const int bottom = on_fast.bottom() - 1;
    const int xa = pick(on_fast.left(), large ? std::min(on_fast.left() + 2, right) : right);
    const int xb = pick(large ? std::max(xa, right - 2) : xa, right);
    const int ya = pick(on_fast.top(), large ? std::min(on_fast.top() + 2, bottom) : bottom);
    const int yb = pick(large ? std::max(ya, bottom - 2) : ya, bottom);
    if (kind == 0) {
      on_fast.fill_rect(xa, ya, xb, yb, color);
      for (int y = ya; y <= yb; ++y) {
        for (int x = xa; x <= xb; ++x) on_plain.plot(x, y, color);
      }
    } else if (kind == 1) {
      // Ends past the window's, in either order.
      const int from = xa - pick(0, 3);
      const int to = xb + pick(0, 3);
      if (pick(0, 1) == 0) {
        on_fast.fill_row(from, to, ya, color);
      } else {
        on_fast.fill_row(to, from, ya, color);
      }
      for (int x = from; x <= to; ++x) on_plain.plot(x, ya, color);
    } else if (kind == 2) {
      on_fast.fill_column(xa, ya, yb, color);
      for (int y = ya; y <= yb; ++y) on_plain.plot(xa, y, color);
    } else {
      const int apex_x = pick(-40, 440);
      const long long apex_y = pick(-40, 440);
      const int step = pick(0, 1) == 0 ? 1 : -1;
      // No rows at all, or fewer than none, as a fill called directly may
      // be given.
      const long long count = pick(0, 9) == 0 ? -pick(0, 3000000) : pick(1, 480);
      const float da = ri::slope(pick(-500, 500), pick(1, 480));
      const float db = ri::slope(pick(-500, 500), pick(1, 480));
      ri::fill_triangle_half<ri::IntegerSteps>(on_fast, apex_x, apex_y, step, count, da, db, color);
      plain_half(on_plain, apex_x, apex_y, step, count, da, db, color);
    }
    ASSERT_EQ(fast, plain) << "trial " << trial << ", kind " << kind << ", frame " << w << " x "
                           << h << ", rows " << first_row << " + " << row_count << ", turn " << turn
                           << ", offset " << lead;
  }
}

// ---- Span ends carried in integers --------------------------------------------------

std::string hex_of(float v) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(ri::bits_of(v)));
  return text;
}

// Both forms from one start and step through `additions` additions: the
// same float after every one (bit for bit), the same span end against
// window edges far off and right beside the value, and the same answer to
// whether the value has settled. An empty string when they agree.
std::string compare_steps(float start, float step, int additions) {
  ri::FloatSteps plain(start, step);
  ri::IntegerSteps fast(start, step);
  for (int i = 0;; ++i) {
    const float v = plain.value();
    auto where = [&]() {
      return "start " + hex_of(start) + " (" + std::to_string(start) + "), step " + hex_of(step) +
             " (" + std::to_string(step) + "), after " + std::to_string(i) + " additions: ";
    };
    if (ri::bits_of(fast.value()) != ri::bits_of(v)) {
      return where() + "float " + hex_of(v) + ", integers " + hex_of(fast.value());
    }
    int rights[7] = {0, 1, 400, 16777217, INT_MAX, 0, 0};
    if (v >= 0.0f && v < 2147483648.0f) {
      const int whole = static_cast<int>(v);
      rights[5] = whole;
      rights[6] = whole < INT_MAX ? whole + 1 : whole;
    }
    for (int right : rights) {
      if (fast.end(right) != plain.end(right)) {
        return where() + "end against " + std::to_string(right) + ": float " +
               std::to_string(plain.end(right)) + ", integers " + std::to_string(fast.end(right));
      }
    }
    if (fast.settled() != plain.settled()) return where() + "settled differs";
    if (i == additions) return "";
    plain.advance();
    fast.advance();
  }
}

struct StepCase {
  const char* name;
  float start;
  float step;
  int additions;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class IntegerSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(IntegerSteps, GiveTheFloatOfEveryAddition) {
  const StepCase& c = GetParam();
  EXPECT_EQ(compare_steps(c.start, c.step, c.additions), "");
  EXPECT_EQ(compare_steps(-c.start, -c.step, c.additions), "");
}

const float kSevenSixths = 7.0f / 6.0f;
const float kTwo23 = 8388608.0f;
const float kTwo24 = 16777216.0f;

INSTANTIATE_TEST_SUITE_P(
    Edges, IntegerSteps,
    ::testing::Values(
        // The edge whose sixth row stands at 6.9999995.
        StepCase{"SevenSixthsFromZero", 0.0f, kSevenSixths, 60},
        StepCase{"ShallowEdgeOfTheBenchTriangle", 200.0f, 130.0f / 210.0f, 300},
        // Halves of the value's unit: every addition a tie, to the even.
        StepCase{"TiesGrowing", kTwo23 + 1.0f, 0.5f, 40},
        StepCase{"TiesGrowingByOneAndAHalf", kTwo23 + 3.0f, 1.5f, 40},
        StepCase{"TiesShrinking", kTwo24 - 1.0f, -0.5f, 40},
        StepCase{"TiesShrinkingByTwoAndAHalf", kTwo24 - 5.0f, -2.5f, 40},
        StepCase{"TiesAcrossTwoTo24", kTwo24 - 3.0f, 0.5f, 12},
        StepCase{"OneAcrossTwoTo24", kTwo24 - 3.0f, 1.0f, 12},
        // Down through every power of two to zero and beyond.
        StepCase{"ThirdsDownThroughZero", 1024.0f, -1.0f / 3.0f, 6200},
        StepCase{"TenthsDownThroughZero", 5.0f, -0.1f, 120},
        StepCase{"QuartersUpThroughZero", -3.0f, 0.25f, 30},
        StepCase{"ExactlyToZero", 6.0f, -1.5f, 8},
        // At a power of two, going down by a quarter of its unit and near
        // it: the floats below are twice as fine.
        StepCase{"QuarterUnitBelowOne", 1.0f, -std::ldexp(1.0f, -25), 5},
        StepCase{"ThreeEighthsUnitBelowOne", 1.0f, -3.0f * std::ldexp(1.0f, -26), 5},
        StepCase{"HalfUnitBelowOne", 1.0f, -std::ldexp(1.0f, -24), 5},
        StepCase{"EighthUnitBelowOne", 1.0f, -std::ldexp(1.0f, -26), 5},
        StepCase{"TinyAtTwoTo24", kTwo24, 1.0f, 5}, StepCase{"FarBelowTheUnit", 1000.0f, 1e-9f, 5},
        // Steps as large as the value or larger, and far beyond the frame.
        StepCase{"StepLargerThanTheValue", 1.0f, 1e6f, 40},
        StepCase{"StepEqualToTheValue", 8.0f, 8.0f, 40},
        StepCase{"HugeSlope", 3.0f, 4294967295.0f, 4},
        StepCase{"FromTheIntLimit", 2147483520.0f, 1e9f, 4},
        StepCase{"PastTheIntLimit", -2147483648.0f, 3e9f / 7.0f, 12},
        StepCase{"LongWayUp", -7.0f, 0.0137f, 20000},
        // No step at all.
        StepCase{"ZeroStep", 3.0f, 0.0f, 4}, StepCase{"ZeroStepFromZero", 0.0f, 0.0f, 4},
        StepCase{"NegativeZeroStepFromZero", 0.0f, -0.0f, 4}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Edges as the triangles make them: an int apex, the slope of two int
// differences, as many additions as the half has rows (up to 1500),
// differences small and up to the 33 bits two ints can differ by.
TEST(IntegerStepsRandom, GiveTheFloatOfEveryAdditionOnTriangleEdges) {
  std::mt19937_64 random(21);
  auto any = [&](long long lo, long long hi) {
    return lo + static_cast<long long>(random() % static_cast<unsigned long long>(hi - lo + 1));
  };
  for (int trial = 0; trial < 20000; ++trial) {
    const bool small = trial % 3 != 0;
    const long long x0 = small ? any(-500, 900) : any(INT_MIN, INT_MAX);
    const long long dx = small ? any(-800, 800) : any(-0xFFFFFFFFLL, 0xFFFFFFFFLL);
    long long dy = small ? any(1, 700) : any(1, 0xFFFFFFFFLL);
    if (trial % 2 == 0) dy = -dy;
    const float step = ri::slope(dx, dy);
    const int additions = static_cast<int>(std::min<long long>(std::llabs(dy), 1500));
    const std::string difference =
        compare_steps(static_cast<float>(static_cast<int>(x0)), step, additions);
    ASSERT_EQ(difference, "") << "trial " << trial;
  }
}

// Any finite start and step of magnitudes 2^-40 to 2^50, through a few
// additions: the additions that leave a binade or cross zero among them.
TEST(IntegerStepsRandom, GiveTheFloatOfEveryAdditionForAnyFloats) {
  std::mt19937 random(22);
  auto any_float = [&]() {
    const std::uint32_t exponent = 87 + random() % 91;
    const std::uint32_t bits = (random() & 0x80000000u) | (exponent << 23) | (random() & 0x7FFFFFu);
    return ri::float_of_bits(bits);
  };
  for (int trial = 0; trial < 1000000; ++trial) {
    const float start = any_float();
    // Steps near the start's unit most of the time, where the rounding
    // and the binades' edges are decided.
    float step = any_float();
    if (trial % 2 == 0) {
      const int shift = static_cast<int>(random() % 40) - 8;
      step = std::ldexp(start, -shift) * ((random() & 1u) != 0 ? -1.0f : 1.0f);
      step = ri::float_of_bits(ri::bits_of(step) ^ (random() & 0x7u));
    }
    const std::string difference = compare_steps(start, step, 1 + static_cast<int>(random() % 8));
    ASSERT_EQ(difference, "") << "trial " << trial;
  }
}

// ---- Whole halves ---------------------------------------------------------------

// A triangle half drawn with each form into its own copy of a patterned
// buffer: the same bytes, for halves going down and up, starting far off
// the window (so that the ends are carried over many rows and settle), in
// bands of the frame and at every turn.
TEST(TriangleHalves, IntegerEndsDrawTheSameRowsAsFloatEndsInBandsAndTurned) {
  std::mt19937 random(23);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  const int sizes[][2] = {{37, 23}, {16, 11}, {150, 20}};
  for (int trial = 0; trial < 4000; ++trial) {
    const int w = sizes[trial % 3][0];
    const int h = sizes[trial % 3][1];
    const int turn = pick(0, 3);
    const int first_row = pick(-2, h - 1);
    const int row_count = pick(0, h + 2);
    const bool clip = pick(0, 3) == 0;
    const bool far = pick(0, 9) == 0;
    const int apex_x = far ? pick(-3000000, 3000000) : pick(-20, 60);
    const long long apex_y = far ? pick(-200000, 200000) : pick(-20, 60);
    const int step = pick(0, 1) == 0 ? 1 : -1;
    const long long count = far               ? pick(1, 400000)
                            : pick(0, 9) == 0 ? -pick(0, 3000000)
                                              : pick(1, 80);
    const long long dy = pick(1, far ? 400000 : 80);
    const float da = ri::slope(pick(far ? -9000000 : -90, far ? 9000000 : 90), dy);
    const float db = ri::slope(pick(far ? -9000000 : -90, far ? 9000000 : 90), dy);
    const bool color = pick(0, 1) == 1;
    // Room for a band that reaches past the frame's rows.
    const std::size_t bytes = static_cast<std::size_t>(ri::frame_byte_count(w, h + 4));
    std::vector<unsigned char> plain(bytes);
    for (unsigned char& b : plain) b = static_cast<unsigned char>(random());
    std::vector<unsigned char> fast = plain;
    const int cx = pick(-3, w);
    const int cy = pick(-3, h);
    const int cw = pick(-1, w + 3);
    const int ch = pick(-1, h + 3);
    ri::Canvas on_plain(plain.data(), w, h, first_row, row_count, turn, clip, cx, cy, cw, ch);
    ri::Canvas on_fast(fast.data(), w, h, first_row, row_count, turn, clip, cx, cy, cw, ch);
    ri::fill_triangle_half<ri::FloatSteps>(on_plain, apex_x, apex_y, step, count, da, db, color);
    ri::fill_triangle_half<ri::IntegerSteps>(on_fast, apex_x, apex_y, step, count, da, db, color);
    ASSERT_EQ(fast, plain) << "trial " << trial << ": apex (" << apex_x << ", " << apex_y
                           << "), step " << step << ", rows " << count << ", slopes " << da << " "
                           << db;
  }
}

}  // namespace
