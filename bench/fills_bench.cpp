// Filling the whole 400 x 300 frame, beside the memset of its 15000 bytes
// that is the least any fill can cost: a filled rectangle over the frame
// upright (one run of all its bytes), the same on a frame turned by 1 (the
// logical rows are native columns), one a column short of the full width
// (300 row runs), clear_buffer and invert_buffer.
#include <benchmark/benchmark.h>

#include <cstring>

#include "renderer/low_level_render.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

unsigned char frame_bytes[(kWidth * kHeight + 7) / 8];

void memset_frame(benchmark::State& state) {
  for (auto _ : state) {
    std::memset(frame_bytes, 0xFF, sizeof frame_bytes);
    benchmark::ClobberMemory();
  }
}

template <typename Draw>
void run(benchmark::State& state, int native_width, int native_height, int turns, Draw draw) {
  LowLevelRenderer renderer(frame_bytes, native_width, native_height);
  renderer.set_rotation(turns);
  for (auto _ : state) {
    draw(renderer);
    benchmark::ClobberMemory();
  }
}

void filled_frame(benchmark::State& state) {
  run(state, kWidth, kHeight, 0,
      [](LowLevelRenderer& r) { r.draw_filled_rectangle(0, 0, kWidth, kHeight, true); });
}

void filled_frame_turned(benchmark::State& state) {
  run(state, kHeight, kWidth, 1,
      [](LowLevelRenderer& r) { r.draw_filled_rectangle(0, 0, kWidth, kHeight, true); });
}

void filled_all_but_a_column(benchmark::State& state) {
  run(state, kWidth, kHeight, 0,
      [](LowLevelRenderer& r) { r.draw_filled_rectangle(0, 0, kWidth - 1, kHeight, true); });
}

void clear_frame(benchmark::State& state) {
  run(state, kWidth, kHeight, 0, [](LowLevelRenderer& r) { r.clear_buffer(); });
}

void invert_frame(benchmark::State& state) {
  run(state, kWidth, kHeight, 0, [](LowLevelRenderer& r) { r.invert_buffer(); });
}

}  // namespace

BENCHMARK(memset_frame);
BENCHMARK(filled_frame);
BENCHMARK(filled_frame_turned);
BENCHMARK(filled_all_but_a_column);
BENCHMARK(clear_frame);
BENCHMARK(invert_frame);
