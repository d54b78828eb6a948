// The test scene as a user program: the window library with every option,
// and each line received drawn on the panel and printed. Two lines end the
// program, for the tests of the terminal given back on every way out:
// "exit N" calls exit(N), and "fault KIND" raises a fault as a bug would,
// KIND being segv, bus, fpe, abort, throw (an exception nobody catches) or
// stack (a recursion that overflows the stack).
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "emulator/window.h"
#include "tests/window_scene.h"

namespace {

// Divides in the processor, also by zero: left out of the sanitizers'
// checks, which would report it before it happened, and not inlined, so
// that no shortcut for a known numerator replaces the division.
__attribute__((no_sanitize("undefined"), noinline)) int divide(int a, int b) { return a / b; }

// Each call keeps a kilobyte on the stack, and uses it after the call, so
// that the recursion cannot become a loop; the stack ends long before the
// depth limit.
volatile int depth_limit = 1 << 30;

__attribute__((noinline)) int recurse(int depth) {
  volatile char frame[1024];
  frame[depth % sizeof frame] = static_cast<char>(depth);
  if (depth >= depth_limit) return frame[0];
  return recurse(depth + 1) + frame[0];
}

// The undefined behaviour is the point, so the sanitizers, which would end
// the program before the fault, leave it alone.
__attribute__((no_sanitize("undefined"))) void fault(const std::string& kind) {
  if (kind == "segv") {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
  } else if (kind == "bus") {
    // A page of a file that has no byte there.
    std::FILE* empty = std::tmpfile();
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fileno(empty), 0);
    if (page != MAP_FAILED) std::printf("%d\n", *static_cast<volatile char*>(page));
  } else if (kind == "fpe") {
    volatile int numerator = 7;
    volatile int zero = 0;
    std::printf("%d\n", divide(numerator, zero));
  } else if (kind == "abort") {
    std::abort();
  } else if (kind == "stack") {
    std::printf("%d\n", recurse(0));
  } else if (kind == "throw") {
    throw std::runtime_error("the scene gave up");
  }
}

}  // namespace

int main(int argc, char** argv) {
  static std::string last_line;
  PanelApp app;
  app.width = kSceneWidth;
  app.height = kSceneHeight;
  app.title = kSceneTitle;
  app.draw_with_accent = [](LowLevelRenderer& panel, LowLevelRenderer* accent, int tick,
                            const std::string& command) {
    draw_window_scene(panel, tick, command, last_line);
    if (accent != nullptr) draw_window_scene_accent(*accent);
    // With the command line "read back", a scene that reads its own pixels
    // back, which a band cannot give it: a line above the bottom edge
    // where the top edge is drawn.
    if (command == "read back" && panel.get_pixel(150, 0)) panel.draw_line(0, 120, 295, 120, true);
  };
  app.on_command = [](const std::string& line) {
    if (line.rfind("exit ", 0) == 0) std::exit(std::atoi(line.c_str() + 5));
    if (line.rfind("fault ", 0) == 0) fault(line.substr(6));
    last_line = line;
    std::printf("scene received: %s\n", line.c_str());
    std::fflush(stdout);
  };
  return run_panel(app, argc, argv);
}
