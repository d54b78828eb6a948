// A line of 30 glyphs in bitmap fonts of any size beside the same line in an
// 8-row built-in font: timed with Google Benchmark, or counted exactly with
// callgrind by bench/instruction_counts.sh --text through --count, which runs
// one line REPETITIONS times inside measured_lines() and prints the pixels
// one line inks. The frame is wide enough for the whole line at 48 px, so
// every glyph is drawn.
//
//   text_bench [benchmark options]
//   text_bench --count NAME REPETITIONS
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dejavu_sans_24_runs.h"
#include "dejavu_sans_bold_48_runs.h"
#include "renderer/low_level_render.h"
#include "text_fonts/dejavu_sans_24.h"
#include "text_fonts/dejavu_sans_bold_48.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 64;
unsigned char frame[kWidth * kHeight / 8];

// 30 code points each; the built-in fonts have no degree sign.
const char* const kLine = "Harbour Town 21.5 \u00B0C, wind 14!";
const char* const kAsciiLine = "Harbour Town 21.5 oC, wind 14!";

struct Line {
  const char* name;
  void (*draw)(LowLevelRenderer&);
};

const Line kLines[] = {
    {"builtin_8_rows",
     [](LowLevelRenderer& r) {
       r.set_font(&font_BMplain_obj);
       r.draw_string(0, 20, kAsciiLine, 0);
     }},
    {"dejavu_24", [](LowLevelRenderer& r) { r.draw_text(0, 40, kLine, dejavu_sans_24); }},
    {"dejavu_24_runs", [](LowLevelRenderer& r) { r.draw_text(0, 40, kLine, dejavu_sans_24_runs); }},
    {"dejavu_bold_48", [](LowLevelRenderer& r) { r.draw_text(0, 50, kLine, dejavu_sans_bold_48); }},
    {"dejavu_bold_48_runs",
     [](LowLevelRenderer& r) { r.draw_text(0, 50, kLine, dejavu_sans_bold_48_runs); }},
};

const Line* find_line(const char* name) {
  for (const Line& l : kLines) {
    if (std::strcmp(l.name, name) == 0) return &l;
  }
  return nullptr;
}

}  // namespace

// Not inlined and not static: callgrind counts inside this function only.
__attribute__((noinline)) void measured_lines(const Line& line, int repetitions) {
  LowLevelRenderer renderer(frame, kWidth, kHeight);
  for (int i = 0; i < repetitions; ++i) line.draw(renderer);
}

namespace {

void BM_Line(benchmark::State& state, const Line* line) {
  LowLevelRenderer renderer(frame, kWidth, kHeight);
  for (auto _ : state) {
    line->draw(renderer);
    benchmark::DoNotOptimize(frame);
    benchmark::ClobberMemory();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--count") == 0) {
    const Line* line = find_line(argv[2]);
    if (line == nullptr) {
      std::fprintf(stderr, "text_bench: no line named %s\n", argv[2]);
      return 2;
    }
    std::memset(frame, 0, sizeof frame);
    LowLevelRenderer renderer(frame, kWidth, kHeight);
    line->draw(renderer);
    int inked = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) inked += renderer.get_pixel(x, y) ? 1 : 0;
    measured_lines(*line, std::atoi(argv[3]));
    std::printf("%d\n", inked);
    return 0;
  }
  for (const Line& line : kLines) benchmark::RegisterBenchmark(line.name, BM_Line, &line);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
