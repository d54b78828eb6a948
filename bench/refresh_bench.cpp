// The e-paper refresh as the window plays it, on the demo scene's 400 x 300
// frame: one tick's refresh through the model, and one picture of it
// turned into the RGBA pixels the window uploads, beside the plain
// panel's conversion of the same frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "emulator/demo_scene.h"
#include "emulator/frame.h"
#include "emulator/refresh_model.h"
#include "emulator/rgba.h"
#include "emulator/terminal.h"

namespace {

const ShownPalette kPalette = {{255, 255, 255}, {0, 0, 0}, {192, 32, 40}, {0, 153, 255}};

// The demo frame with `line` typed: two of them differ only in the command
// line at the bottom left, as two ticks do while a key is typed.
std::vector<unsigned char> demo_frame(const std::string& line) {
  handle_command_char('\n');
  for (char c : line) handle_command_char(c);
  std::memset(bit_buffer, 0, sizeof bit_buffer);
  LowLevelRenderer renderer(bit_buffer, kPanelWidth, kPanelHeight);
  draw_demo_scene(renderer);
  return std::vector<unsigned char>(bit_buffer, bit_buffer + kPanelBytes);
}

// Ticks alternating between two frames, each refreshed as `mode` says.
void refresh_ticks(benchmark::State& state, RefreshMode mode) {
  const std::vector<unsigned char> a = demo_frame("status");
  const std::vector<unsigned char> b = demo_frame("status?");
  RefreshOptions options;
  options.mode = mode;
  RefreshModel model(kPanelWidth, kPanelHeight, 500, options);
  bool odd = false;
  for (auto _ : state) {
    const Refresh& r = model.show((odd ? a : b).data(), nullptr);
    benchmark::DoNotOptimize(&r);
    odd = !odd;
  }
}

void BM_PartialRefreshTick(benchmark::State& state) { refresh_ticks(state, RefreshMode::kPartial); }
BENCHMARK(BM_PartialRefreshTick);

void BM_FullRefreshTick(benchmark::State& state) { refresh_ticks(state, RefreshMode::kFull); }
BENCHMARK(BM_FullRefreshTick);

void BM_ShownPictureToRgba(benchmark::State& state) {
  RefreshOptions options;
  options.mode = RefreshMode::kPartial;
  RefreshModel model(kPanelWidth, kPanelHeight, 500, options);
  model.show(demo_frame("status").data(), nullptr);
  model.show(demo_frame("status?").data(), nullptr);
  std::vector<unsigned char> rgba(kPanelPixels * 4);
  for (auto _ : state) {
    render_shown(model.shown(), kPalette, {0, 0, 0, 0}, 4, rgba.data());
    benchmark::DoNotOptimize(rgba.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShownPictureToRgba);

void BM_PlainFrameToRgba(benchmark::State& state) {
  const std::vector<unsigned char> frame = demo_frame("status");
  std::vector<unsigned char> rgba(kPanelPixels * 4);
  const RgbaConverter converter({255, 255, 255}, {0, 0, 0});
  for (auto _ : state) {
    converter.convert(frame.data(), kPanelPixels, rgba.data());
    benchmark::DoNotOptimize(rgba.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainFrameToRgba);

}  // namespace
