// A long session with the built emulator: lines typed into its terminal at
// a steady pace for a minute or more, with every kind of key a user's
// terminal sends (editing keys, arrow and function keys, tabs, control
// bytes, bytes from 128 up, lines longer than the line holds), while its
// window keeps refreshing. Checked: each Enter prints exactly its line, in
// order, none lost and none extra; nothing typed is echoed; resident memory
// does not grow after the warm-up; closing the window exits 0 and gives the
// terminal back.
//
// The environment sets the length and the pace:
//   SOAK_SECONDS   seconds of typing, 45 by default (the whole test takes
//                  about 50 s); SOAK_SECONDS=300 for a five-minute run. Run
//                  the program directly for long runs: ctest stops it after
//                  its TIMEOUT.
//   SOAK_BYTE_MS   milliseconds per typed byte, 8 by default; the emulator
//                  reads a byte per pass of its loop, and a pass waits at
//                  most 10 ms for one.
//   SOAK_SEED      the seed of the typed text, 1 by default.
//   EMULATOR_WRAPPER  a command to run the emulator under (see
//                  emulator_harness.h), e.g.
//                  EMULATOR_WRAPPER="valgrind --leak-check=full
//                  --log-file=/tmp/soak.%p.log --error-exitcode=99"
//                  SOAK_SECONDS=60 SOAK_BYTE_MS=250 (under valgrind a pass
//                  of the emulator's loop takes far longer). Under a
//                  wrapper the deadlines are longer and the memory figures,
//                  being the wrapper's, are reported but not checked. The
//                  software GL driver loses one small block at the first
//                  draw, which valgrind counts as an error unless it is
//                  given a suppression for it.
// In a sanitizer build, too, the memory figures are only reported.
#include <sys/wait.h>
#include <termios.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/emulator_harness.h"

namespace {

constexpr char kPrefix[] = "Command entered: ";
// The line holds this many characters; further printable keys are dropped.
constexpr size_t kLineCapacity = 255;
// Resident memory may move this much after the warm-up (allocator noise,
// the driver's caches) without counting as growth.
constexpr long kRssToleranceKib = 2 * 1024;
// In a sanitizer build freed memory waits in a quarantine (256 MiB by
// default) before it is handed out again, so resident memory climbs with
// every allocation the GL driver makes per frame; there the figures are
// reported, not checked (ASAN_OPTIONS=quarantine_size_mb=0 shows them flat).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif
#else
constexpr bool kSanitizerBuild = false;
#endif
// The terminal's input queue holds 4096 bytes; the writer keeps it far
// below that, and a queue that fills up means the emulator fell behind.
constexpr int kMaxUnreadInput = 1024;

long environment_number(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == 0) return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return (end != nullptr && *end == 0 && value > 0) ? value : fallback;
}

double seconds_between(HarnessClock::time_point from, HarnessClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The line editor as its user knows it, written out anew: Enter (10 or 13)
// gives the line and empties it, 8 and 127 take the last character back,
// 32 to 126 are added while the line holds fewer than 255, and every other
// byte leaves the line as it is.
class LineModel {
 public:
  // True, with the finished line in `entered`, when the byte is an Enter.
  bool key(unsigned char byte, std::string* entered) {
    if (byte == 10 || byte == 13) {
      *entered = line;
      line.clear();
      return true;
    }
    if (byte == 8 || byte == 127) {
      if (!line.empty()) line.pop_back();
    } else if (byte >= 32 && byte <= 126 && line.size() < kLineCapacity) {
      line += static_cast<char>(byte);
    }
    return false;
  }

  const std::string& current() const { return line; }

 private:
  std::string line;
};

// What a user types: keys, each the bytes one key press sends (an arrow key
// sends three), and the lines the Enters among them must print.
struct TypingScript {
  std::vector<std::string> keys;
  std::vector<std::string> lines;
  size_t bytes = 0;
  size_t long_lines = 0;  // lines typed longer than the line holds

  void add(const std::string& key, LineModel& model) {
    keys.push_back(key);
    bytes += key.size();
    for (unsigned char byte : key) {
      std::string entered;
      if (model.key(byte, &entered)) lines.push_back(entered);
    }
  }
};

// Makes lines of random keys from a seed. Bytes the terminal itself acts
// on, before the emulator could read them, are never typed: the interrupt,
// quit and suspend keys (which end or stop the emulator, as the window test
// checks) and the flow control keys (which would hold its output).
class KeyMaker {
 public:
  KeyMaker(unsigned seed, const termios& settings) : random(seed) {
    for (int c = 0; c < 32; ++c) {
      if (c == 8 || c == 10 || c == 13) continue;
      if (taken_by_terminal(settings, static_cast<unsigned char>(c))) continue;
      control_bytes.push_back(static_cast<char>(c));
    }
  }

  // One line, ended by one of the Enters a terminal sends.
  void add_line(TypingScript& script, LineModel& model) {
    const int kind = pick(0, 19);
    if (kind == 0) {
      // Nothing but Enter.
    } else if (kind == 1) {
      add_long_line(script, model);
    } else if (kind == 2) {
      // More deletes than there are characters: the extra ones do nothing.
      add_text(script, model, pick(1, 4));
      for (int i = pick(5, 9); i > 0; --i) script.add(pick(0, 1) ? "\x7f" : "\b", model);
      add_text(script, model, pick(0, 6));
    } else {
      for (int part = pick(1, 6); part > 0; --part) add_part(script, model);
    }
    static const char* const kEnters[] = {"\r", "\n", "\r\n"};
    script.add(kEnters[pick(0, 2)], model);
  }

 private:
  static bool taken_by_terminal(const termios& t, unsigned char c) {
    auto is = [&t, c](int index) { return t.c_cc[index] != _POSIX_VDISABLE && t.c_cc[index] == c; };
    if ((t.c_lflag & ISIG) != 0 && (is(VINTR) || is(VQUIT) || is(VSUSP))) return true;
    if ((t.c_iflag & IXON) != 0 && (is(VSTART) || is(VSTOP))) return true;
    return false;
  }

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

  template <typename List>
  auto pick_one(const List& list) {
    return list[static_cast<size_t>(pick(0, static_cast<int>(std::size(list)) - 1))];
  }

  void add_text(TypingScript& script, LineModel& model, int length) {
    for (int i = 0; i < length; ++i) {
      script.add(std::string(1, static_cast<char>(pick(32, 126))), model);
    }
  }

  void add_long_line(TypingScript& script, LineModel& model) {
    script.long_lines += 1;
    add_text(script, model, static_cast<int>(kLineCapacity) + pick(1, 120));
    // At the limit a delete makes room again, for one key each.
    if (pick(0, 1)) {
      const int deletes = pick(1, 5);
      for (int i = 0; i < deletes; ++i) script.add("\x7f", model);
      add_text(script, model, deletes + pick(0, 5));
    }
  }

  void add_part(TypingScript& script, LineModel& model) {
    // Arrow, editing and function keys as terminals send them; the escape
    // is ignored, and what follows it is printable and lands on the line.
    static const char* const kEscapeKeys[] = {
        "\x1b[A", "\x1b[B",  "\x1b[C",    "\x1b[D",   "\x1bOA",  "\x1bOD", "\x1b[H",
        "\x1b[F", "\x1b[3~", "\x1b[1;5C", "\x1b[15~", "\x1b[2~", "\x1bx",  "\x1b"};
    // Bytes from 128 up: letters in UTF-8, and single bytes of no encoding.
    static const char* const kHighKeys[] = {
        "\xc3\xa9", "\xc3\x9f", "\xe2\x82\xac", "\xf0\x9f\x99\x82", "\x80", "\xa0", "\xff", "\xfe"};
    switch (pick(0, 9)) {
      case 0:
      case 1:
      case 2:
      case 3:
        add_text(script, model, pick(1, 12));
        break;
      case 4:
        for (int i = pick(1, 3); i > 0; --i) script.add(pick(0, 1) ? "\x7f" : "\b", model);
        break;
      case 5:
        script.add(pick_one(kEscapeKeys), model);
        break;
      case 6:
        script.add("\t", model);
        break;
      case 7:
        script.add(std::string(1, pick_one(control_bytes)), model);
        break;
      case 8:
        script.add(pick_one(kHighKeys), model);
        break;
      default:
        script.add(std::string(1, static_cast<char>(pick(128, 255))), model);
        break;
    }
  }

  std::mt19937 random;
  std::vector<char> control_bytes;
};

size_t count_of(const std::string& text, const std::string& piece, size_t from = 0) {
  size_t count = 0;
  for (size_t at = text.find(piece, from); at != std::string::npos;
       at = text.find(piece, at + piece.size())) {
    ++count;
  }
  return count;
}

// Whether the terminal showed exactly the lines, each as the emulator
// prints it (the terminal turns its newline into CR LF), and nothing else.
testing::AssertionResult shows_exactly(const std::string& shown,
                                       const std::vector<std::string>& lines) {
  std::vector<std::string> shown_lines;
  size_t at = 0;
  for (size_t end = shown.find("\r\n"); end != std::string::npos; end = shown.find("\r\n", at)) {
    shown_lines.push_back(shown.substr(at, end - at));
    at = end + 2;
  }
  const std::string unfinished = shown.substr(at);
  testing::AssertionResult failure = testing::AssertionFailure();
  bool failed = false;
  for (size_t i = 0; i < shown_lines.size(); ++i) {
    const std::string& got = shown_lines[i];
    if (got.compare(0, sizeof kPrefix - 1, kPrefix) != 0) {
      failure << "terminal line " << i + 1 << " is not a printed command (an echo?): \""
              << printable(got) << "\"\n";
      failed = true;
      break;
    }
    if (i >= lines.size()) {
      failure << "terminal line " << i + 1 << " is one more than the " << lines.size()
              << " Enters typed: \"" << printable(got) << "\"\n";
      failed = true;
      break;
    }
    const std::string text = got.substr(sizeof kPrefix - 1);
    if (text != lines[i]) {
      const size_t column =
          std::mismatch(text.begin(), text.end(), lines[i].begin(), lines[i].end()).first -
          text.begin();
      failure << "line " << i + 1 << " of " << lines.size() << " differs from character "
              << column + 1 << " on:\n  expected \"" << printable(lines[i]) << "\"\n  shown    \""
              << printable(text) << "\"\n";
      failed = true;
      break;
    }
  }
  if (!unfinished.empty()) {
    failure << "the terminal shows text after the last line: \"" << printable(unfinished) << "\"\n";
    failed = true;
  }
  if (shown_lines.size() != lines.size()) {
    failure << lines.size() << " Enters were typed, the terminal shows " << shown_lines.size()
            << " lines\n";
    failed = true;
  }
  if (!failed) return testing::AssertionSuccess();
  return failure;
}

std::string mib(long kib) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(1);
  out << kib / 1024.0 << " MiB";
  return out.str();
}

// The run's length, pace and deadlines, from the environment.
struct SoakPlan {
  bool wrapped = !emulator_wrapper().empty();
  const char* memory_unchecked = wrapped           ? " (the wrapper's; not checked)"
                                 : kSanitizerBuild ? " (sanitizer build; not checked)"
                                                   : "";
  long seconds = environment_number("SOAK_SECONDS", 45);
  milliseconds byte_interval{environment_number("SOAK_BYTE_MS", 8)};
  unsigned seed = static_cast<unsigned>(environment_number("SOAK_SEED", 1));
  // A wrapper such as valgrind slows start-up and exit many times over.
  milliseconds start_timeout{wrapped ? 240000 : 15000};
  milliseconds frame_timeout{wrapped ? 60000 : 3000};
  milliseconds end_timeout{wrapped ? 300000 : 10000};
  // Memory is sampled after the warm-up: by then every path of the loop
  // (printing, the inverted frame every eighth tick) has run many times.
  std::chrono::seconds warm_up{std::min(10L, std::max(2L, seconds / 4))};
};

// What the paced typing saw.
struct TypingRun {
  bool emulator_ended = false;
  int end_status = 0;
  double seconds = 0;
  long rss_at_warm_up = -1;
  long rss_peak = 0;
  int unread_peak = 0;
  int restarts = 0;
};

// Types every key at its slot on a fixed schedule, each byte one interval;
// a key of several bytes goes in one write, as a terminal sends it. If the
// writer is held up (a loaded machine), the schedule starts again from now
// rather than catching up in a burst. Memory is sampled once a second.
TypingRun type_paced(EmulatorProcess& emulator, const TypingScript& script, const SoakPlan& plan,
                     long rss_at_start) {
  TypingRun run;
  run.rss_peak = rss_at_start;
  const auto typing_start = HarnessClock::now();
  auto due = typing_start;
  auto next_sample = typing_start;
  for (const std::string& key : script.keys) {
    if (!emulator.keep_watch_until(due)) {
      run.emulator_ended = true;
      static_cast<void>(emulator.wait_for_state_change(&run.end_status, milliseconds(0)));
      return run;
    }
    emulator.type(key);
    const auto now = HarnessClock::now();
    due += plan.byte_interval * static_cast<int>(key.size());
    if (now - due > 10 * plan.byte_interval) {
      due = now;
      ++run.restarts;
    }
    run.unread_peak = std::max(run.unread_peak, emulator.unread_input());
    if (now >= next_sample) {
      next_sample += std::chrono::seconds(1);
      const long rss = emulator.resident_kib();
      run.rss_peak = std::max(run.rss_peak, rss);
      if (run.rss_at_warm_up < 0 && now - typing_start >= plan.warm_up) run.rss_at_warm_up = rss;
    }
  }
  run.seconds = seconds_between(typing_start, HarnessClock::now());
  return run;
}

// The last lines arrive once the queue has been read; the wait goes on
// while they keep coming, so a slow emulator is waited for, a stuck one is
// not.
void wait_for_lines(EmulatorProcess& emulator, size_t lines, size_t output_start,
                    milliseconds timeout) {
  auto deadline = HarnessClock::now() + timeout;
  for (size_t shown = 0; shown < lines && HarnessClock::now() < deadline;) {
    if (!emulator.keep_watch_until(HarnessClock::now() + milliseconds(20))) break;
    const size_t now_shown = count_of(emulator.output(), kPrefix, output_start);
    if (now_shown > shown) deadline = HarnessClock::now() + timeout;
    shown = now_shown;
  }
}

void report(const SoakPlan& plan, const TypingScript& script, const TypingRun& run,
            const std::string& shown, long rss_at_start, long rss_at_end, int status) {
  std::ostringstream out;
  out << "[soak] " << script.lines.size() << " lines (" << script.long_lines
      << " longer than the line holds), " << script.bytes << " bytes typed in " << run.seconds
      << " s, one byte per " << plan.byte_interval.count() << " ms, seed " << plan.seed << "\n"
      << "[soak] terminal showed " << count_of(shown, kPrefix) << " lines; most bytes waiting "
      << run.unread_peak << "; schedule restarts " << run.restarts << "\n"
      << "[soak] resident memory: start " << mib(rss_at_start) << ", after " << plan.warm_up.count()
      << " s " << mib(run.rss_at_warm_up) << ", end " << mib(rss_at_end) << ", peak "
      << mib(std::max(run.rss_peak, rss_at_end)) << plan.memory_unchecked << "\n"
      << "[soak] the emulator " << describe_wait_status(status) << "\n";
  std::cout << out.str() << std::flush;
  testing::Test::RecordProperty("lines", static_cast<int>(script.lines.size()));
  testing::Test::RecordProperty("bytes", static_cast<int>(script.bytes));
  testing::Test::RecordProperty("rss_warm_up_kib", static_cast<int>(run.rss_at_warm_up));
  testing::Test::RecordProperty("rss_end_kib", static_cast<int>(rss_at_end));
}

TEST(SoakTest, TypesLinesForAWhileWithoutLosingOneOrGrowing) {
  const SoakPlan plan;
  ScratchDir scratch("emulator_soak_test");
  XvfbServer server(scratch.file("xvfb.log"));
  EmulatorProcess emulator(server, scratch);
  // However the test ends, a failure keeps what the terminal showed.
  struct KeepOnFailure {
    ScratchDir& scratch;
    EmulatorProcess& emulator;
    ~KeepOnFailure() {
      if (!testing::Test::HasFailure()) return;
      scratch.keep();
      std::ofstream(scratch.file("terminal.txt"), std::ios::binary) << emulator.output();
      std::cout << "The terminal's output and the logs are in " << scratch.path() << "\n";
    }
  } keep_on_failure{scratch, emulator};

  ASSERT_TRUE(emulator.wait_for_window(plan.start_timeout));
  ASSERT_TRUE(emulator.wait_for_settings(
      [](const termios& t) { return (t.c_lflag & (ECHO | ICANON)) == 0; },
      "echo and canonical mode off", plan.frame_timeout));
  // The first tick's frame shows that the loop runs; what the libraries
  // print while the window is made comes before it and is not typed text.
  ASSERT_TRUE(emulator.wait_for_frame({expected_frame("", false), expected_frame("", true)},
                                      "first-frame", plan.frame_timeout));
  const size_t output_start = emulator.output().size();
  if (output_start > 0) {
    std::cout << "[soak] before typing the emulator printed: \"" << printable(emulator.output())
              << "\"\n";
  }
  const long rss_at_start = emulator.resident_kib();

  // The text is made up front, line by line, until it fills the run.
  KeyMaker maker(plan.seed, emulator.terminal_settings());
  LineModel model;
  TypingScript script;
  const size_t bytes_wanted = static_cast<size_t>(plan.seconds * 1000 / plan.byte_interval.count());
  while (script.bytes < bytes_wanted) maker.add_line(script, model);

  const TypingRun run = type_paced(emulator, script, plan, rss_at_start);
  ASSERT_FALSE(run.emulator_ended)
      << "the emulator " << describe_wait_status(run.end_status) << " while typing";
  wait_for_lines(emulator, script.lines.size(), output_start, plan.frame_timeout);
  const long rss_at_end = emulator.resident_kib();

  // A last line without its Enter: the window shows what the model holds
  // after everything typed before.
  for (const char* key : {"s", "o", "a", "k", "\x1b[D", "\x7f", "!"}) {
    script.add(key, model);
    emulator.type(key);
  }
  EXPECT_TRUE(emulator.wait_for_frame(
      {expected_frame(model.current(), false), expected_frame(model.current(), true)}, "last-line",
      plan.frame_timeout));

  emulator.request_close();
  int status = 0;
  ASSERT_TRUE(emulator.wait_for_end(&status, plan.end_timeout));
  const std::string shown = emulator.output().substr(output_start);
  report(plan, script, run, shown, rss_at_start, rss_at_end, status);

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe_wait_status(status);
  EXPECT_EQ(describe_settings_difference(emulator.terminal_settings(), emulator.settings_before()),
            "");
  EXPECT_TRUE(shows_exactly(shown, script.lines));
  EXPECT_LT(run.unread_peak, kMaxUnreadInput)
      << "typed bytes piled up in the terminal: the emulator did not keep up with one byte per "
      << plan.byte_interval.count() << " ms";
  ASSERT_GT(run.rss_at_warm_up, 0) << "the memory was not sampled after the warm-up";
  if (*plan.memory_unchecked == 0) {
    EXPECT_LE(rss_at_end - run.rss_at_warm_up, kRssToleranceKib)
        << "resident memory grew from " << mib(run.rss_at_warm_up) << " to " << mib(rss_at_end);
  }
}

}  // namespace
