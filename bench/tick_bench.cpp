// The parts of the refresh tick, each against a memset of the 480000 bytes
// the tick writes into the staging array, in the same run; the whole tick is
// measured beside the drawing workloads, in workloads_bench.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "emulator/demo_scene.h"
#include "emulator/frame.h"
#include "emulator/rgba.h"
#include "emulator/terminal.h"

namespace {

// Command input is state shared by the whole process, so the newline goes in before the text to
// end whatever line was being typed.
void type_line(const std::string& line) {
  handle_command_char('\n');
  for (char c : line) handle_command_char(c);
}

void BM_MemsetRgbaStaging(benchmark::State& state) {
  std::vector<unsigned char> rgba(kPanelPixels * 4);
  for (auto _ : state) {
    std::memset(rgba.data(), 0, rgba.size());
    // Lets the pointer escape, so that ClobberMemory must treat the heap bytes as read and the
    // memset cannot be dropped.
    benchmark::DoNotOptimize(rgba.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rgba.size()));
}
BENCHMARK(BM_MemsetRgbaStaging);

void BM_ClearBitBuffer(benchmark::State& state) {
  for (auto _ : state) {
    std::memset(bit_buffer, 0, sizeof bit_buffer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearBitBuffer);

void BM_InvertBuffer(benchmark::State& state) {
  LowLevelRenderer renderer(bit_buffer, kPanelWidth, kPanelHeight);
  for (auto _ : state) {
    // Works in place, so each iteration undoes the one before.
    renderer.invert_buffer();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_InvertBuffer);

void BM_ConvertToRgba(benchmark::State& state) {
  std::vector<unsigned char> rgba(kPanelPixels * 4);
  const RgbaConverter converter({255, 255, 255}, {0, 0, 0});
  // 37 is odd, so any 256 consecutive bytes take every value once: i = 7 gives 259, stored as 3.
  for (int i = 0; i < kPanelBytes; ++i) bit_buffer[i] = static_cast<unsigned char>(i * 37);
  for (auto _ : state) {
    converter.convert(bit_buffer, kPanelPixels, rgba.data());
    benchmark::DoNotOptimize(rgba.data());
    benchmark::ClobberMemory();
  }
  // Counts the RGBA bytes written, not the packed bits read, so the rate compares directly with
  // BM_MemsetRgbaStaging.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rgba.size()));
}
BENCHMARK(BM_ConvertToRgba);

void BM_DemoScene(benchmark::State& state) {
  type_line(std::string(56, 'W'));
  LowLevelRenderer renderer(bit_buffer, kPanelWidth, kPanelHeight);
  // Nothing clears the frame between iterations: later draws land on the scene's own pixels, and
  // clearing is timed in BM_ClearBitBuffer.
  for (auto _ : state) {
    draw_demo_scene(renderer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DemoScene);

}  // namespace
