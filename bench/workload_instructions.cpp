// Runs one workload many times inside measured_draws(), the one function
// that instruction_counts.sh asks callgrind to count, so that the count
// divided by the repetitions is the exact cost of one draw. The workload
// runs once before, outside the count, to warm up lazy initialisation.
//
//   workload_instructions NAME [REPETITIONS]
//
// NAME is one of the workloads (W1 ... W7 and their variants), a scene in
// bands or turned (S, S30, ... D1 of kBandWorkloads), "tick" (the
// window's tick: clear, demo scene, inverted on 8 of every 16, convert to RGBA), "memset" (480000
// bytes), or a cairo counterpart "cairo:W1" ... from cairo_workloads.h.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/cairo_workloads.h"
#include "bench/workloads.h"

namespace {

unsigned char frame[workloads::kFrameBytes];
std::vector<unsigned char> rgba(workloads::kRgbaBytes);

workloads::DemoTick* demo_tick = nullptr;

void tick() { demo_tick->run(); }

void memset_rgba() { std::memset(rgba.data(), 0, rgba.size()); }

void (*chosen_ours)(LowLevelRenderer&) = nullptr;
void (*chosen_plain)() = nullptr;
const cairo_workloads::Workload* chosen_cairo = nullptr;
cairo_workloads::Surface* cairo_surface = nullptr;

void run_once() {
  if (chosen_ours != nullptr) {
    LowLevelRenderer renderer(frame, workloads::kWidth, workloads::kHeight);
    chosen_ours(renderer);
  } else if (chosen_plain != nullptr) {
    chosen_plain();
  } else {
    chosen_cairo->draw(*cairo_surface);
  }
}

}  // namespace

// Not inlined, so that callgrind can toggle its count on this function.
__attribute__((noinline)) void measured_draws(int repetitions) {
  for (int i = 0; i < repetitions; ++i) run_once();
  __asm__ volatile("" ::: "memory");
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s NAME [REPETITIONS]\n", argv[0]);
    return 2;
  }
  const std::string name = argv[1];
  const int repetitions = argc > 2 ? std::atoi(argv[2]) : 10;
  if (repetitions < 1) {
    std::fprintf(stderr, "%s: repetitions must be at least 1, not %s\n", argv[0], argv[2]);
    return 2;
  }
  if (name == "tick") {
    demo_tick = new workloads::DemoTick();
    chosen_plain = tick;
  } else if (name == "memset") {
    chosen_plain = memset_rgba;
  } else if (name.rfind("cairo:", 0) == 0) {
    for (const cairo_workloads::Workload& w : cairo_workloads::kWorkloads) {
      if (name.compare(6, std::string::npos, w.name) == 0) chosen_cairo = &w;
    }
    if (chosen_cairo == nullptr) {
      std::fprintf(stderr, "%s: no cairo workload %s\n", argv[0], name.c_str() + 6);
      return 2;
    }
    cairo_surface = new cairo_workloads::Surface();
  } else {
    for (const workloads::Workload& w : workloads::kWorkloads) {
      if (name == w.name) chosen_ours = w.draw;
    }
    for (const workloads::BandWorkload& w : workloads::kBandWorkloads) {
      if (name == w.name) chosen_plain = w.draw;
    }
    if (chosen_ours == nullptr && chosen_plain == nullptr) {
      std::fprintf(stderr, "%s: no workload %s\n", argv[0], name.c_str());
      return 2;
    }
  }
  run_once();
  measured_draws(repetitions);
  delete cairo_surface;
  delete demo_tick;
  return 0;
}
