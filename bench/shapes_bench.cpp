// The cost of each shape per pixel it offers to set_pixel, on a 400 x 300
// frame: once with the shape inside the frame, once with about half of it
// outside, where set_pixel drops those pixels after its range test.
//
// ns_per_pixel divides the time of one call by the number of set_pixel
// calls that call makes. That number is found by a route of its own for each
// shape, never by instrumenting the renderer:
// - a line offers max(|dx|, |dy|) + 1 pixels;
// - a filled circle offers the lattice points of its disc and a filled
//   ellipse the pixels of its row spans, both summed row by row from integer
//   square roots below;
// - a filled triangle offers each of its rows once, so the count is the
//   number of pixels it sets on a scratch frame that holds it whole;
// - outlines plot some pixels twice (where octants or edges meet), so their
//   counts come from counting copies of the walks, which repeat the loop
//   tests and count the plots without drawing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "renderer/low_level_render.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

unsigned char frame_bytes[(kWidth * kHeight + 7) / 8];

// Largest k >= 0 with k * k <= v.
long long floor_sqrt(long long v) {
  long long k = static_cast<long long>(std::sqrt(static_cast<double>(v)));
  while (k * k > v) --k;
  while ((k + 1) * (k + 1) <= v) ++k;
  return k;
}

long long line_pixels(int x0, int y0, int x1, int y1) {
  return std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
}

long long disc_pixels(int r) {
  long long n = 0;
  for (long long oy = -r; oy <= r; ++oy) n += 2 * floor_sqrt(1LL * r * r - oy * oy) + 1;
  return n;
}

// The centre row has half-width rx; row y the largest c with
// c^2 ry^2 + y^2 rx^2 <= rx^2 ry^2.
long long filled_ellipse_pixels(int rx, int ry) {
  long long n = 2LL * rx + 1;
  for (long long y = 1; y <= ry; ++y) {
    const long long c = floor_sqrt(1LL * rx * rx * (1LL * ry * ry - y * y) / (1LL * ry * ry));
    n += 2 * (2 * c + 1);
  }
  return n;
}

// One step of the octant walk that the circle, the corner arc and the arc
// share, written out here so the counts do not lean on the renderer.
void next_walk_step(int& x, int& y, int& err) {
  if (err <= 0) {
    ++y;
    err += 2 * y + 1;
  }
  if (err > 0) {
    --x;
    err -= 2 * x + 1;
  }
}

// Steps of the octant walk of radius r; each step plots eight candidates.
long long circle_walk_steps(int r) {
  long long steps = 0;
  int x = r;
  int y = 0;
  int err = 0;
  while (x >= y) {
    ++steps;
    next_walk_step(x, y, err);
  }
  return steps;
}

// Candidates of the radius-r walk whose angle lies in [0, end_degrees], the
// test an arc from 0 makes for each of them.
long long arc_pixels_from_zero(int r, int end_degrees) {
  const double hi = (end_degrees * 3.141592653589793) / 180;
  long long n = 0;
  int x = r;
  int y = 0;
  int err = 0;
  while (x >= y) {
    const int ox[8] = {x, y, -y, -x, -x, -y, y, x};
    const int oy[8] = {y, x, x, y, -y, -x, -x, -y};
    for (int k = 0; k < 8; ++k) {
      double a = std::atan2(static_cast<double>(oy[k]), static_cast<double>(ox[k]));
      if (a < 0) a += 6.283185307179586;
      if (a <= hi) ++n;
    }
    next_walk_step(x, y, err);
  }
  return n;
}

// Plots of the two regions of the outlined ellipse, four per step.
long long ellipse_outline_pixels(int rx, int ry) {
  const long long rx2 = 1LL * rx * rx;
  const long long ry2 = 1LL * ry * ry;
  long long steps = 0;
  long long x = 0;
  long long y = ry;
  long long e = 2 * ry2 + rx2 * (1 - 2 * y);
  while (ry2 * x <= rx2 * y) {
    ++steps;
    if (e >= 0) e += 4 * rx2 * (1 - y--);
    e += ry2 * (4 * x++ + 6);
  }
  x = rx;
  y = 0;
  e = 2 * rx2 + ry2 * (1 - 2 * x);
  while (rx2 * y <= ry2 * x) {
    ++steps;
    if (e >= 0) e += 4 * ry2 * (1 - x--);
    e += rx2 * (4 * y++ + 6);
  }
  return 4 * steps;
}

// Four edge lines; w, h >= 1.
long long rectangle_pixels(int w, int h) { return 2LL * w + 2LL * h; }

// Edges shortened by the corners, and four corner arcs of two plots a step.
long long rounded_rectangle_pixels(int w, int h, int r) {
  return 2LL * (w - 2 * r) + 2LL * (h - 2 * r) + 4 * 2 * circle_walk_steps(r);
}

long long polygon_pixels(const LowLevelRenderer::PointList& points) {
  long long n = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto& a = points[i];
    const auto& b = points[(i + 1) % points.size()];
    n += line_pixels(a.first, a.second, b.first, b.second);
  }
  return n;
}

// Pixels set by one filled triangle on a clear scratch frame large enough
// to hold it whole; each row of a filled triangle is offered exactly once.
long long filled_triangle_pixels(int x0, int y0, int x1, int y1, int x2, int y2) {
  const int w = std::max({x0, x1, x2}) + 1;
  const int h = std::max({y0, y1, y2}) + 1;
  std::vector<unsigned char> bytes(static_cast<std::size_t>((w * h + 7) / 8), 0);
  LowLevelRenderer scratch(bytes.data(), w, h);
  scratch.draw_filled_triangle(x0, y0, x1, y1, x2, y2, true);
  long long n = 0;
  for (unsigned char b : bytes) {
    for (; b != 0; b &= static_cast<unsigned char>(b - 1)) ++n;
  }
  return n;
}

LowLevelRenderer::PointList star(int cx, int cy) {
  LowLevelRenderer::PointList points;
  for (int i = 0; i < 10; ++i) {
    const double a = (-90 + 36 * i) * 3.141592653589793 / 180;
    const double r = i % 2 == 0 ? 140 : 60;
    points.emplace_back(cx + static_cast<int>(std::lround(r * std::cos(a))),
                        cy + static_cast<int>(std::lround(r * std::sin(a))));
  }
  return points;
}

template <typename Draw>
void run(benchmark::State& state, long long pixels_offered, Draw draw) {
  LowLevelRenderer renderer(frame_bytes, kWidth, kHeight);
  for (auto _ : state) {
    draw(renderer);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_pixel"] = benchmark::Counter(
      static_cast<double>(pixels_offered),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["pixels"] = static_cast<double>(pixels_offered);
}

// Every benchmark takes the x offset of its shape: 0 inside the frame, or
// the shift that puts about half of it past the right edge.
constexpr int kHalfOut = 200;

void line_399(benchmark::State& state, int dx) {
  run(state, line_pixels(0, 0, 398, 298),
      [dx](LowLevelRenderer& r) { r.draw_line(dx, 0, dx + 398, 298, true); });
}

void filled_circle_r100(benchmark::State& state, int dx) {
  run(state, disc_pixels(100),
      [dx](LowLevelRenderer& r) { r.draw_filled_circle(200 + dx, 150, 100, true); });
}

void filled_ellipse_150x100(benchmark::State& state, int dx) {
  run(state, filled_ellipse_pixels(150, 100),
      [dx](LowLevelRenderer& r) { r.draw_filled_ellipse(200 + dx, 150, 150, 100, true); });
}

// The lower left half of the frame. Moved right by 283, the part past the
// right edge (x >= 117 before the move) is (282 / 399)^2, about half, of its
// area.
void filled_triangle_half_frame(benchmark::State& state, int dx) {
  run(state, filled_triangle_pixels(dx, 0, dx + 399, 299, dx, 299),
      [dx](LowLevelRenderer& r) { r.draw_filled_triangle(dx, 0, dx + 399, 299, dx, 299, true); });
}

void arc_270_r140(benchmark::State& state, int dx) {
  run(state, arc_pixels_from_zero(140, 270),
      [dx](LowLevelRenderer& r) { r.draw_arc(200 + dx, 150, 140, 0, 270, true); });
}

void circle_r100(benchmark::State& state, int dx) {
  run(state, 8 * circle_walk_steps(100),
      [dx](LowLevelRenderer& r) { r.draw_circle(200 + dx, 150, 100, true); });
}

void ellipse_150x100(benchmark::State& state, int dx) {
  run(state, ellipse_outline_pixels(150, 100),
      [dx](LowLevelRenderer& r) { r.draw_ellipse(200 + dx, 150, 150, 100, true); });
}

void rectangle_300x200(benchmark::State& state, int dx) {
  run(state, rectangle_pixels(300, 200),
      [dx](LowLevelRenderer& r) { r.draw_rectangle(50 + dx, 50, 300, 200, true); });
}

void rounded_rectangle_300x200_r30(benchmark::State& state, int dx) {
  run(state, rounded_rectangle_pixels(300, 200, 30),
      [dx](LowLevelRenderer& r) { r.draw_rounded_rectangle(50 + dx, 50, 300, 200, 30, true); });
}

void polygon_star(benchmark::State& state, int dx) {
  const LowLevelRenderer::PointList points = star(200 + dx, 150);
  run(state, polygon_pixels(points),
      [&points](LowLevelRenderer& r) { r.draw_polygon(points, true); });
}

}  // namespace

BENCHMARK_CAPTURE(line_399, full, 0);
BENCHMARK_CAPTURE(line_399, half_outside, kHalfOut);
BENCHMARK_CAPTURE(filled_circle_r100, full, 0);
BENCHMARK_CAPTURE(filled_circle_r100, half_outside, kHalfOut);
BENCHMARK_CAPTURE(filled_ellipse_150x100, full, 0);
BENCHMARK_CAPTURE(filled_ellipse_150x100, half_outside, kHalfOut);
BENCHMARK_CAPTURE(filled_triangle_half_frame, full, 0);
BENCHMARK_CAPTURE(filled_triangle_half_frame, half_outside, 283);
BENCHMARK_CAPTURE(arc_270_r140, full, 0);
BENCHMARK_CAPTURE(arc_270_r140, half_outside, kHalfOut);
BENCHMARK_CAPTURE(circle_r100, full, 0);
BENCHMARK_CAPTURE(circle_r100, half_outside, kHalfOut);
BENCHMARK_CAPTURE(ellipse_150x100, full, 0);
BENCHMARK_CAPTURE(ellipse_150x100, half_outside, kHalfOut);
BENCHMARK_CAPTURE(rectangle_300x200, full, 0);
BENCHMARK_CAPTURE(rectangle_300x200, half_outside, kHalfOut);
BENCHMARK_CAPTURE(rounded_rectangle_300x200_r30, full, 0);
BENCHMARK_CAPTURE(rounded_rectangle_300x200_r30, half_outside, kHalfOut);
BENCHMARK_CAPTURE(polygon_star, full, 0);
BENCHMARK_CAPTURE(polygon_star, half_outside, kHalfOut);
