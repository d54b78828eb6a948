// The workloads of workloads.h timed in one run: ours, cairo's one-bit
// surface doing the same, a memset of the 480000-byte RGBA staging array as
// the yardstick, and the whole refresh tick as the window runs it. Pin it to
// one core for stable medians:
//
//   taskset -c 2 build/bench/workloads_bench --benchmark_repetitions=9
//       --benchmark_report_aggregates_only=true   (one command line)
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/cairo_workloads.h"
#include "bench/workloads.h"

namespace {

unsigned char frame[workloads::kFrameBytes];

void ours(benchmark::State& state, void (*draw)(LowLevelRenderer&)) {
  LowLevelRenderer renderer(frame, workloads::kWidth, workloads::kHeight);
  for (auto _ : state) {
    draw(renderer);
    benchmark::ClobberMemory();
  }
}

void cairo(benchmark::State& state, void (*draw)(cairo_workloads::Surface&)) {
  cairo_workloads::Surface surface;
  for (auto _ : state) {
    draw(surface);
    cairo_surface_flush(surface.target);
    benchmark::ClobberMemory();
  }
}

void memset_rgba(benchmark::State& state) {
  std::vector<unsigned char> rgba(workloads::kRgbaBytes);
  for (auto _ : state) {
    std::memset(rgba.data(), 0, rgba.size());
    benchmark::DoNotOptimize(rgba.data());
    benchmark::ClobberMemory();
  }
}

void whole_tick(benchmark::State& state) {
  workloads::DemoTick tick;
  for (auto _ : state) {
    tick.run();
    benchmark::DoNotOptimize(tick.pixels());
    benchmark::ClobberMemory();
  }
}

const int registered = [] {
  benchmark::RegisterBenchmark("memset_480000", memset_rgba);
  benchmark::RegisterBenchmark("tick", whole_tick);
  for (const workloads::Workload& w : workloads::kWorkloads) {
    benchmark::RegisterBenchmark((std::string("ours/") + w.name).c_str(), ours, w.draw);
  }
  for (const workloads::BandWorkload& w : workloads::kBandWorkloads) {
    benchmark::RegisterBenchmark((std::string("bands/") + w.name).c_str(),
                                 [](benchmark::State& state, void (*draw)()) {
                                   for (auto _ : state) {
                                     draw();
                                     benchmark::ClobberMemory();
                                   }
                                 },
                                 w.draw);
  }
  for (const cairo_workloads::Workload& w : cairo_workloads::kWorkloads) {
    benchmark::RegisterBenchmark((std::string("cairo/") + w.name).c_str(), cairo, w.draw);
  }
  return 0;
}();

}  // namespace
