// The cost of each shape per pixel it sets on a 400 x 300 frame: once with
// the shape inside the frame, once with about half of it outside, where the
// renderer visits only the part on the frame, so the cost per pixel set
// should stay about the same.
//
// ns_per_pixel divides the time of one call by the number of pixels that
// call sets on a clear frame, counted by drawing it once and counting the
// set bits of the frame: a route of its own, which never instruments the
// renderer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "renderer/low_level_render.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

unsigned char frame_bytes[(kWidth * kHeight + 7) / 8];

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

// The pixels one call of `draw` sets on a clear frame.
template <typename Draw>
long long pixels_set(Draw draw) {
  std::memset(frame_bytes, 0, sizeof frame_bytes);
  LowLevelRenderer renderer(frame_bytes, kWidth, kHeight);
  draw(renderer);
  long long n = 0;
  for (unsigned char b : frame_bytes) {
    for (; b != 0; b &= static_cast<unsigned char>(b - 1)) ++n;
  }
  return n;
}

template <typename Draw>
void run(benchmark::State& state, Draw draw) {
  const long long pixels = pixels_set(draw);
  LowLevelRenderer renderer(frame_bytes, kWidth, kHeight);
  for (auto _ : state) {
    draw(renderer);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_pixel"] = benchmark::Counter(
      static_cast<double>(pixels),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["pixels"] = static_cast<double>(pixels);
}

// A shape drawn moved right by dx.
using MovedDraw = void (*)(LowLevelRenderer& r, int dx);

// Each is measured inside the frame ("full") and moved right by
// `half_out`, the shift that puts about half of it past the right edge
// ("half_outside").
struct MovedShape {
  const char* name;
  MovedDraw draw;
  int half_out = 200;
};

const MovedShape kMovedShapes[] = {
    {"line_399", [](LowLevelRenderer& r, int dx) { r.draw_line(dx, 0, dx + 398, 298, true); }},
    {"filled_circle_r100",
     [](LowLevelRenderer& r, int dx) { r.draw_filled_circle(200 + dx, 150, 100, true); }},
    {"filled_ellipse_150x100",
     [](LowLevelRenderer& r, int dx) { r.draw_filled_ellipse(200 + dx, 150, 150, 100, true); }},
    // The lower left half of the frame. Moved right by 283, the part past
    // the right edge (x >= 117 before the move) is (282 / 399)^2, about
    // half, of its area.
    {"filled_triangle_half_frame",
     [](LowLevelRenderer& r, int dx) {
       r.draw_filled_triangle(dx, 0, dx + 399, 299, dx, 299, true);
     },
     283},
    {"arc_270_r140",
     [](LowLevelRenderer& r, int dx) { r.draw_arc(200 + dx, 150, 140, 0, 270, true); }},
    {"circle_r100", [](LowLevelRenderer& r, int dx) { r.draw_circle(200 + dx, 150, 100, true); }},
    {"ellipse_150x100",
     [](LowLevelRenderer& r, int dx) { r.draw_ellipse(200 + dx, 150, 150, 100, true); }},
    {"rectangle_300x200",
     [](LowLevelRenderer& r, int dx) { r.draw_rectangle(50 + dx, 50, 300, 200, true); }},
    {"rounded_rectangle_300x200_r30",
     [](LowLevelRenderer& r, int dx) {
       r.draw_rounded_rectangle(50 + dx, 50, 300, 200, 30, true);
     }},
};

// The star's points are made before the timing.
void polygon_star(benchmark::State& state, int dx) {
  const LowLevelRenderer::PointList points = star(200 + dx, 150);
  run(state, [&points](LowLevelRenderer& r) { r.draw_polygon(points, true); });
}

// Shapes far larger than the frame, of which a sliver is visible: their
// cost follows that sliver.
void circle_r1000000_crossing(benchmark::State& state) {
  run(state, [](LowLevelRenderer& r) { r.draw_circle(200, 1000150, 1000000, true); });
}

void arc_r1000000_crossing(benchmark::State& state) {
  run(state, [](LowLevelRenderer& r) { r.draw_arc(200, 1000150, 1000000, 0, 359, true); });
}

void line_2000001_across(benchmark::State& state) {
  run(state, [](LowLevelRenderer& r) { r.draw_line(-1000000, 150, 1000000, 151, true); });
}

void ellipse_50000x10(benchmark::State& state) {
  run(state, [](LowLevelRenderer& r) { r.draw_ellipse(200, 150, 50000, 10, true); });
}

const bool moved_shapes_registered = [] {
  for (const MovedShape& shape : kMovedShapes) {
    for (const int dx : {0, shape.half_out}) {
      const std::string name = std::string(shape.name) + (dx == 0 ? "/full" : "/half_outside");
      benchmark::RegisterBenchmark(name.c_str(), [&shape, dx](benchmark::State& state) {
        run(state, [&shape, dx](LowLevelRenderer& r) { shape.draw(r, dx); });
      });
    }
  }
  return true;
}();

}  // namespace

BENCHMARK_CAPTURE(polygon_star, full, 0);
BENCHMARK_CAPTURE(polygon_star, half_outside, 200);
BENCHMARK(circle_r1000000_crossing);
BENCHMARK(arc_r1000000_crossing);
BENCHMARK(line_2000001_across);
BENCHMARK(ellipse_50000x10);
