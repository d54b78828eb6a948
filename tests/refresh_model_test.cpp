// The window's e-paper refresh model: frames in, the pictures the panel
// shows, their times, ghosts and the refresh log out.
#include "emulator/refresh_model.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// A frame as text art: '#' set, '.' clear, 'a' accent ink over a clear
// pixel, 'A' accent ink over a set one; one line per row.
struct Frame {
  // In pixels. The 10-pixel-wide frames used below show that the width need not be a multiple of
  // 8.
  int width = 0;
  int height = 0;
  // One bit per pixel, most significant bit first. Rows follow one another without padding, so a
  // row can begin in the middle of a byte.
  std::vector<unsigned char> plane;
  // Same size and bit order as plane. A pixel may have its bit set in both, and the panel then
  // shows the accent.
  std::vector<unsigned char> accent;
};

// Builds both planes from the art. The art needs at least one row, because the width is read from
// rows[0], and no row may be shorter than the first, because the loop below indexes each of them
// up to that width.
Frame frame_of(const std::string& art) {
  Frame f;
  std::vector<std::string> rows;
  std::string row;
  for (char c : art) {
    if (c == '\n') {
      rows.push_back(row);
      row.clear();
    } else {
      row += c;
    }
  }
  // Keeps a last row that has no newline after it. Art that ends in a newline leaves row empty
  // here, so no extra blank row is added.
  if (!row.empty()) rows.push_back(row);
  f.height = static_cast<int>(rows.size());
  f.width = static_cast<int>(rows[0].size());
  // Rounds up to whole bytes over the whole frame, not per row: 10 by 2 pixels are 20 bits, and
  // (20 + 7) / 8 gives 3 bytes.
  const size_t bytes = (static_cast<size_t>(f.width) * f.height + 7) / 8;
  f.plane.assign(bytes, 0);
  f.accent.assign(bytes, 0);
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < f.width; ++x) {
      const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
      // Bit index counted across the rows. In a frame 10 wide, x 9 of row 1 is bit 19, which lands
      // in byte 2 under the mask 0x80 >> 3, that is 0x10.
      const size_t i = static_cast<size_t>(y) * f.width + x;
      const auto mask = static_cast<unsigned char>(0x80 >> (i % 8));
      // 'A' passes this test and the next, so it sets the pixel in both planes. 'a' leaves the
      // black and white plane clear under the accent.
      if (c == '#' || c == 'A') f.plane[i / 8] |= mask;
      if (c == 'a' || c == 'A') f.accent[i / 8] |= mask;
    }
  }
  return f;
}

// Clear leaves the switch and shares the final return, so the function returns a character for any
// value it is given.
char ink_char(PanelInk ink) {
  switch (ink) {
    case PanelInk::kSet:
      return '#';
    case PanelInk::kAccent:
      return 'a';
    case PanelInk::kClear:
      break;
  }
  return '.';
}

// '#' set, '.' clear, 'a' accent: what each pixel shows.
std::string ink_art(const ShownImage& image) {
  // Ends each row with a newline, the last one too. Art compared with this result must therefore
  // end in a newline, although frame_of would accept it without one.
  std::string out;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) out += ink_char(image.ink(x, y));
    out += '\n';
  }
  return out;
}

// The ghost level of each pixel, '.' for none.
std::string ghost_art(const ShownImage& image) {
  std::string out;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int level = image.ghost_level(x, y);
      // One character per level, so that the art keeps its columns. This holds for levels up to 9;
      // the sequences below expect none above 3.
      out += level == 0 ? '.' : static_cast<char>('0' + level);
    }
    out += '\n';
  }
  return out;
}

// The ink each ghost shows, '-' where there is none.
std::string ghost_ink_art(const ShownImage& image) {
  std::string out;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Here '.' means a ghost of clear ink, so a pixel without a ghost needs a mark of its own.
      // The ghost ink is not looked at when the level is 0.
      out += image.ghost_level(x, y) == 0 ? '-' : ink_char(image.ghost(x, y));
    }
    out += '\n';
  }
  return out;
}

// The frame's picture with accent over a set pixel shown as accent.
std::string shown_art_of(const std::string& frame_art) {
  // ink_art has one letter for accent, whatever lies under it, so a frame drawn with 'A' could not
  // match the shown picture without this change.
  std::string out = frame_art;
  for (char& c : out) {
    if (c == 'A') c = 'a';
  }
  return out;
}

// Options not set here keep their defaults. The sequences rely on that for the durations they
// expect in the log, 2000 ms for a full refresh and 300 ms for a partial one.
RefreshOptions mode(RefreshMode m, int full_every = 0) {
  RefreshOptions o;
  o.mode = m;
  // With 0, the partial sequences expect no full refresh in between. With 3, the third refresh is
  // full, and with 1 the first one already is.
  o.full_every = full_every;
  return o;
}

// The frame may be a temporary that dies at the end of the caller's statement, while the result is
// read afterwards, so the result must not point into the frame's planes. Tests finish with one
// result before they ask the same model for the next.
const Refresh& show(RefreshModel& model, const Frame& f) {
  return model.show(f.plane.data(), f.accent.data());
}

// ---- Sequences of frames: log rows and ghosts ---------------------------

struct Step {
  // Art for frame_of. Its size has to match the first step's, since one model of that size takes
  // the whole sequence.
  const char* frame;
  // Tick, kind, x, y, w, h and ms. A partial window spans the changed pixels, widened to byte
  // columns and cut at the panel's edge: a change at x 9 of row 1 in a 10 by 2 frame logs 8,1,2,1,
  // and one at x 1 of row 0 logs 0,0,8,1. Changes at both places log 0,0,10,2. A frame with no
  // change logs none and zeros, yet uses up its tick number.
  const char* log_row;
  // In partial mode a pixel gains a level each time the ink it shows changes, up to 3: a pixel
  // toggled on four ticks reads 1, 2, 3, 3. A full refresh brings the levels back to none.
  const char* ghosts;      // levels after the step; null: not checked
  // The ink the pixel showed before its latest visible change. When 'A' turns into 'a', the plane
  // changes but the shown accent does not, so a window is logged while ghost and level stay as
  // they were.
  const char* ghost_inks;  // null: not checked
};

struct SequenceCase {
  // Doubles as the test's name in GoogleTest, so it must be unique within the suite and hold
  // letters, digits or underscores.
  const char* name;
  RefreshOptions options;
  // Must not be empty: the first step also gives the panel's size.
  std::vector<Step> steps;
};

// Holds no state of its own; TEST_P needs a fixture class to carry the parameter.
class RefreshSequence : public ::testing::TestWithParam<SequenceCase> {};

// Runs one model through the whole case, so ghosts, tick numbers and the count towards the next
// full refresh carry over from step to step. A step's expected values therefore depend on the
// steps before it, and inserting or removing one shifts those that follow.
TEST_P(RefreshSequence, LogsEachTickAndLeavesTheseGhosts) {
  const SequenceCase& c = GetParam();
  const Frame first = frame_of(c.steps[0].frame);
  RefreshModel model(first.width, first.height, 500, c.options);
  for (size_t n = 0; n < c.steps.size(); ++n) {
    const Step& step = c.steps[n];
    // Adds the tick to failure messages. It counts from 1, as the log rows do.
    SCOPED_TRACE("tick " + std::to_string(n + 1));
    const Refresh& r = show(model, frame_of(step.frame));
    EXPECT_EQ(refresh_log_row(r), step.log_row);
    // Once a refresh has ended the panel shows the frame it was given.
    EXPECT_EQ(ink_art(model.shown()), shown_art_of(step.frame));
    if (step.ghosts != nullptr) {
      EXPECT_EQ(ghost_art(model.shown()), step.ghosts);
    }
    if (step.ghost_inks != nullptr) {
      EXPECT_EQ(ghost_ink_art(model.shown()), step.ghost_inks);
    }
  }
}

// Frames 10 wide, so that the last byte column is narrower than 8.
INSTANTIATE_TEST_SUITE_P(
    Modes, RefreshSequence,
    ::testing::Values(
        SequenceCase{"InstantShowsEachNewFrameAtOnce",
                     mode(RefreshMode::kInstant),
                     {{".#........\n..........\n", "1,instant,0,0,8,1,0\n",
                       "..........\n..........\n", nullptr},
                      {".#........\n..........\n", "2,none,0,0,0,0,0\n", nullptr, nullptr},
                      {".#........\n.........#\n", "3,instant,8,1,2,1,0\n",
                       "..........\n..........\n", nullptr}}},
        SequenceCase{"FullRedrawsTheWholePanel",
                     mode(RefreshMode::kFull),
                     {{"##........\n..........\n", "1,full,0,0,10,2,2000\n",
                       "..........\n..........\n", nullptr},
                      {"##........\n..........\n", "2,none,0,0,0,0,0\n", nullptr, nullptr},
                      {"#.........\n########..\n", "3,full,0,0,10,2,2000\n",
                       "..........\n..........\n", nullptr}}},
        SequenceCase{"PartialGhostsGrowAShadeWithEachChange",
                     mode(RefreshMode::kPartial),
                     {{".#........\n..........\n", "1,partial,0,0,8,1,300\n",
                       ".1........\n..........\n", "-.--------\n----------\n"},
                      {"..........\n.........#\n", "2,partial,0,0,10,2,300\n",
                       ".2........\n.........1\n", "-#--------\n---------.\n"},
                      {".#........\n.........#\n", "3,partial,0,0,8,1,300\n",
                       ".3........\n.........1\n", nullptr},
                      {"..........\n.........#\n", "4,partial,0,0,8,1,300\n",
                       ".3........\n.........1\n", "-#--------\n---------.\n"}}},
        SequenceCase{"FullEveryThirdClearsTheGhosts",
                     mode(RefreshMode::kPartial, 3),
                     {{".#........\n..........\n", "1,partial,0,0,8,1,300\n",
                       ".1........\n..........\n", nullptr},
                      {".##.......\n..........\n", "2,partial,0,0,8,1,300\n",
                       ".11.......\n..........\n", nullptr},
                      {".##.......\n#.........\n", "3,full,0,0,10,2,2000\n",
                       "..........\n..........\n", nullptr},
                      {".##.......\n##........\n", "4,partial,0,1,8,1,300\n",
                       "..........\n.1........\n", nullptr},
                      // Nothing new: no refresh, and it does not count.
                      {".##.......\n##........\n", "5,none,0,0,0,0,0\n", "..........\n.1........\n",
                       nullptr},
                      {".##.......\n###.......\n", "6,partial,0,1,8,1,300\n",
                       "..........\n.11.......\n", nullptr},
                      {"..........\n###.......\n", "7,full,0,0,10,2,2000\n",
                       "..........\n..........\n", nullptr}}},
        SequenceCase{"FullEveryOneIsAlwaysFull",
                     mode(RefreshMode::kPartial, 1),
                     {{".#........\n..........\n", "1,full,0,0,10,2,2000\n",
                       "..........\n..........\n", nullptr},
                      {"..........\n..........\n", "2,full,0,0,10,2,2000\n",
                       "..........\n..........\n", nullptr}}},
        SequenceCase{"AccentWinsAndLeavesAGhostOfItsOwn",
                     mode(RefreshMode::kPartial),
                     {{".a........\n..........\n", "1,partial,0,0,8,1,300\n",
                       ".1........\n..........\n", "-.--------\n----------\n"},
                      {".#........\n..........\n", "2,partial,0,0,8,1,300\n",
                       ".2........\n..........\n", "-a--------\n----------\n"},
                      {".A........\n..........\n", "3,partial,0,0,8,1,300\n",
                       ".3........\n..........\n", "-#--------\n----------\n"},
                      // The black and white plane changes under the accent:
                      // the controller gets the window, but nothing shows.
                      {".a........\n..........\n", "4,partial,0,0,8,1,300\n",
                       ".3........\n..........\n", "-#--------\n----------\n"},
                      {".a........\n........a.\n", "5,partial,8,1,2,1,300\n",
                       ".3........\n........1.\n", "-#--------\n--------.-\n"}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- The pictures of one refresh -----------------------------------------

struct StageExpectation {
  // Counted from the start of the refresh, not from the start of the run as Refresh::start_ms is.
  int start_ms;
  const char* ink;
  // An empty rect, written {}, stands for a picture without an outline.
  PanelRect outline;
};

void expect_stages(const Refresh& r, const std::vector<StageExpectation>& expected) {
  // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves just this
  // helper, so the calling test goes on, and it compiles here because the function returns void.
  ASSERT_EQ(r.stages.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("stage " + std::to_string(i));
    EXPECT_EQ(r.stages[i].start_ms, expected[i].start_ms);
    EXPECT_EQ(ink_art(r.stages[i].image), expected[i].ink);
    EXPECT_TRUE(r.stages[i].outline == expected[i].outline);
  }
}

// The four pictures start at quarters of the refresh time: the old plane inverted, all clear, all
// set, then the new frame. Old art "##.." over "...." gives "..##" over "####" as the first
// picture. In the last refresh the old accent pixel lies over a clear one, so the flash shows it
// as set.
TEST(RefreshStages, FullFlashesTheOldImageInvertedThenBlackThenWhite) {
  RefreshOptions options = mode(RefreshMode::kFull);
  options.refresh_ms = 1000;
  RefreshModel model(4, 2, 500, options);
  const Refresh& first = show(model, frame_of("##..\n....\n"));
  // The duration comes from refresh_ms, which replaces the default here, so the quarters fall on
  // 250, 500 and 750.
  EXPECT_EQ(first.ms, 1000);
  // From the clear panel it starts with: inverted, every pixel set.
  expect_stages(first, {{0, "####\n####\n", {}},
                        {250, "....\n....\n", {}},
                        {500, "####\n####\n", {}},
                        {750, "##..\n....\n", {}}});
  expect_stages(show(model, frame_of("#.#.\n.a.#\n")), {{0, "..##\n####\n", {}},
                                                        {250, "....\n....\n", {}},
                                                        {500, "####\n####\n", {}},
                                                        {750, "#.#.\n.a.#\n", {}}});
  // The flash inverts the black and white plane; the accent is not flashed.
  expect_stages(show(model, frame_of("....\n....\n")), {{0, ".#.#\n###.\n", {}},
                                                        {250, "....\n....\n", {}},
                                                        {500, "####\n####\n", {}},
                                                        {750, "....\n....\n", {}}});
}

// A quarter of 1001 is 250.25, and the starts are expected at 250, 500 and 750. The remainder goes
// to the last picture, which lasts from 750 to 1001.
TEST(RefreshStages, FullOfAnOddLengthSplitsItInWholeMilliseconds) {
  RefreshOptions options = mode(RefreshMode::kFull);
  options.refresh_ms = 1001;
  RefreshModel model(4, 1, 500, options);
  const Refresh& r = show(model, frame_of("#...\n"));
  ASSERT_EQ(r.stages.size(), 4u);
  EXPECT_EQ(r.stages[1].start_ms, 250);
  EXPECT_EQ(r.stages[2].start_ms, 500);
  EXPECT_EQ(r.stages[3].start_ms, 750);
  EXPECT_EQ(r.ms, 1001);
}

// With show_windows a partial refresh has two pictures with the same ink. The first carries the
// outline of the window, and the second, at partial_ms, takes it away again.
TEST(RefreshStages, PartialShowsTheNewImageAtOnceAndOutlinesItsWindowWhileItRuns) {
  RefreshOptions options = mode(RefreshMode::kPartial);
  options.partial_ms = 250;
  options.show_windows = true;
  RefreshModel model(10, 2, 500, options);
  const Refresh& r = show(model, frame_of("..........\n.........#\n"));
  EXPECT_EQ(r.ms, 250);
  expect_stages(
      r, {{0, "..........\n.........#\n", {8, 1, 2, 1}}, {250, "..........\n.........#\n", {}}});
  // The ghost is part of the picture from the first stage on; it does not wait for the refresh to
  // end.
  EXPECT_EQ(ghost_art(r.stages[0].image), "..........\n.........1\n");
  // No outline asked for: one picture.
  options.show_windows = false;
  // A fresh model is needed: the first one already shows this frame, so giving it the frame again
  // would bring no refresh and no pictures to compare.
  RefreshModel plain(10, 2, 500, options);
  expect_stages(show(plain, frame_of("..........\n.........#\n")),
                {{0, "..........\n.........#\n", {}}});
}

// A new model's panel is clear, so a clear first frame changes nothing in any of the three modes.
// Full mode too refreshes on a change, not on each tick.
TEST(RefreshStages, AFrameThatShowsNothingNewHasNone) {
  for (RefreshMode m : {RefreshMode::kInstant, RefreshMode::kFull, RefreshMode::kPartial}) {
    RefreshModel model(4, 1, 500, mode(m));
    const Refresh& r = show(model, frame_of("....\n"));
    EXPECT_EQ(r.kind, RefreshKind::kNone);
    EXPECT_TRUE(r.stages.empty());
    // Ticks without a refresh stay out of this count, just as they do not bring a full refresh
    // nearer in the sequences.
    EXPECT_EQ(model.refresh_count(), 0);
  }
}

TEST(RefreshStages, StartFromTheProgramsOwnFrame) {
  const Frame start = frame_of("#.#.#.#.#.\n##########\n");
  // The last argument is the plane the panel shows at the start. Without it the panel would begin
  // clear, and the first show of the same frame would count as a change.
  RefreshModel model(10, 2, 500, mode(RefreshMode::kPartial), start.plane.data());
  EXPECT_EQ(ink_art(model.shown()), "#.#.#.#.#.\n##########\n");
  EXPECT_EQ(show(model, start).kind, RefreshKind::kNone);
  // This is tick 2, because the show above used up tick 1 although it refreshed nothing. The pixel
  // at x 9 of row 1 turns clear, which gives the window 8,1,2,1.
  EXPECT_EQ(refresh_log_row(show(model, frame_of("#.#.#.#.#.\n#########.\n"))),
            "2,partial,8,1,2,1,300\n");
  // The starting picture leaves no ghosts itself; just the pixel that has changed since has one.
  EXPECT_EQ(ghost_art(model.shown()), "..........\n.........1\n");
}

// ---- Time -----------------------------------------------------------------

struct TimelineCase {
  const char* name;
  RefreshOptions options;
  // Time from one tick to the next as long as the panel is free. The first frame is due one tick
  // after 0.
  int tick_ms;
  const char* frames;  // one letter a tick: A or B
  // One start per letter in frames, in ms since the run began. A repeated letter has a start as
  // well, though it causes no refresh.
  std::vector<long long> starts;
  // Sum of the refresh times. Instant refreshes add 0.
  long long busy_ms;
  // The last start plus the longer of the tick and the last refresh: 4500 + 2000 = 6500 for full
  // refreshes with a 500 ms tick, but 2000 + 500 = 2500 for partial ones of 300 ms.
  long long elapsed_ms;
  int share_percent;
};

class RefreshTimeline : public ::testing::TestWithParam<TimelineCase> {};

// Each frame starts once both the tick and the refresh before it are over. The two frames differ
// in two pixels, so going from A to B or back causes a refresh and repeating a letter does not.
TEST_P(RefreshTimeline, TicksWaitForThePanel) {
  const TimelineCase& c = GetParam();
  const Frame a = frame_of("#...\n");
  const Frame b = frame_of(".#..\n");
  RefreshModel model(4, 1, c.tick_ms, c.options);
  std::vector<long long> starts;
  for (const char* f = c.frames; *f != '\0'; ++f) {
    // Takes the number out at once, so no result has to outlast the next show.
    starts.push_back(show(model, *f == 'A' ? a : b).start_ms);
  }
  EXPECT_EQ(starts, c.starts);
  EXPECT_EQ(model.busy_ms(), c.busy_ms);
  EXPECT_EQ(model.elapsed_ms(), c.elapsed_ms);
  EXPECT_EQ(refresh_share_percent(model.busy_ms(), model.elapsed_ms()), c.share_percent);
}

// Sets both durations whatever the mode, so a case also shows that the mode picks the right one:
// instant has 2000 and 300 here and is still busy for 0 ms.
RefreshOptions timed(RefreshMode m, int refresh_ms, int partial_ms) {
  RefreshOptions o = mode(m);
  o.refresh_ms = refresh_ms;
  o.partial_ms = partial_ms;
  return o;
}

// Full: 2000 ms outlasts the 500 ms tick, so starts go 500, 2500, 4500, and 6000 busy of 6500 ms
// is 92 percent. Partial: "ABBA" refreshes three times for 900 of 2500 ms, or 36 percent, with
// starts still on the tick. With a 200 ms tick, the 300 ms refresh begun at 200 holds the next one
// back to 500, and 600 of 800 ms is 75 percent.
INSTANTIATE_TEST_SUITE_P(Modes, RefreshTimeline,
                         ::testing::Values(TimelineCase{"InstantKeepsTheTick",
                                                        timed(RefreshMode::kInstant, 2000, 300),
                                                        500,
                                                        "ABA",
                                                        {500, 1000, 1500},
                                                        0,
                                                        2000,
                                                        0},
                                           TimelineCase{"FullLongerThanTheTickHoldsTheNextOneBack",
                                                        timed(RefreshMode::kFull, 2000, 300),
                                                        500,
                                                        "ABA",
                                                        {500, 2500, 4500},
                                                        6000,
                                                        6500,
                                                        92},
                                           TimelineCase{"PartialWithinTheTick",
                                                        timed(RefreshMode::kPartial, 2000, 300),
                                                        500,
                                                        "ABBA",
                                                        {500, 1000, 1500, 2000},
                                                        900,
                                                        2500,
                                                        36},
                                           TimelineCase{"PartialLongerThanTheTick",
                                                        timed(RefreshMode::kPartial, 2000, 300),
                                                        200,
                                                        "AB",
                                                        {200, 500},
                                                        600,
                                                        800,
                                                        75}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

struct ShareCase {
  long long busy, elapsed;
  int percent;
};

// Halves go up: 1 of 200 is 0.5 percent and gives 1, while 1 of 201 is just below and gives 0.
// With no time elapsed the share is 0, so the function must not divide by it.
TEST(RefreshShare, IsRoundedToTheNearestPercent) {
  for (const ShareCase& c : std::vector<ShareCase>{{0, 0, 0},
                                                   {0, 500, 0},
                                                   {1, 3, 33},
                                                   {2, 3, 67},
                                                   {1, 2, 50},
                                                   {1, 200, 1},
                                                   {1, 201, 0},
                                                   {5, 5, 100}}) {
    EXPECT_EQ(refresh_share_percent(c.busy, c.elapsed), c.percent) << c.busy << " / " << c.elapsed;
  }
}

// The column order has to match the rows in the sequences above, such as "1,partial,0,0,8,1,300".
TEST(RefreshLog, HeaderNamesTheColumns) {
  EXPECT_EQ(refresh_log_header(), "tick,kind,x,y,w,h,ms\n");
}

// ---- Colours ----------------------------------------------------------------

const ShownPalette kClassic = {{255, 255, 255}, {0, 0, 0}, {200, 30, 30}, {0, 120, 255}};

using Rgb = std::array<int, 3>;

// Reads the first three bytes of each pixel and steps over the rest, so RGB and RGBA buffers can
// be compared. The values are ints, which makes a failure print numbers instead of characters.
std::vector<Rgb> colours(const std::vector<unsigned char>& bytes, int channels) {
  std::vector<Rgb> out;
  for (size_t i = 0; i + 2 < bytes.size(); i += static_cast<size_t>(channels)) {
    out.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
  }
  return out;
}

// A ghost of level n takes n eighths of the colour, rounded to the nearest, and the shown ink the
// rest. kClassic lists set as white, then clear as black, then the accent and the outline. White
// with a black ghost at level 1 gives 223, and black with a white ghost at level 3 gives 96.
TEST(RenderShown, GhostsMixEighthsOfTheirInk) {
  ShownImage image(8, 1);
  // Arguments are x, y, the shown ink, the ghost's ink and the ghost's level. At level 0 the
  // ghost's ink has no effect on the colour.
  image.set(0, 0, PanelInk::kSet, PanelInk::kClear, 0);
  image.set(1, 0, PanelInk::kSet, PanelInk::kClear, 1);
  image.set(2, 0, PanelInk::kSet, PanelInk::kClear, 2);
  image.set(3, 0, PanelInk::kSet, PanelInk::kClear, 3);
  image.set(4, 0, PanelInk::kClear, PanelInk::kSet, 1);
  image.set(5, 0, PanelInk::kClear, PanelInk::kSet, 3);
  image.set(6, 0, PanelInk::kAccent, PanelInk::kSet, 0);
  // Red is 200 * 6/8 + 255 * 2/8 = 213.75, so 214; green and blue are 30 * 6/8 + 255 * 2/8 =
  // 86.25, so 86.
  image.set(7, 0, PanelInk::kAccent, PanelInk::kSet, 2);
  std::vector<unsigned char> rgb(8 * 3);
  render_shown(image, kClassic, {0, 0, 0, 0}, 3, rgb.data());
  EXPECT_EQ(colours(rgb, 3), (std::vector<Rgb>{{255, 255, 255},
                                               {223, 223, 223},
                                               {191, 191, 191},
                                               {159, 159, 159},
                                               {32, 32, 32},
                                               {96, 96, 96},
                                               {200, 30, 30},
                                               {214, 86, 86}}));
  std::vector<unsigned char> rgba(8 * 4);
  render_shown(image, kClassic, {0, 0, 0, 0}, 4, rgba.data());
  EXPECT_EQ(colours(rgba, 4), colours(rgb, 3));
  // colours() drops the fourth byte, so alpha needs its own check: pixels are opaque, with or
  // without a ghost.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(rgba[static_cast<size_t>(i) * 4 + 3], 255);
}

// 'o' the outline colour, '.' clear.
std::string outline_art(const ShownImage& image, PanelRect outline) {
  // cells holds one entry per pixel; three bytes each make room for RGB.
  std::vector<unsigned char> rgb(image.cells.size() * 3);
  render_shown(image, kClassic, outline, 3, rgb.data());
  std::string out;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * image.width + x) * 3;
      // Matches the exact outline colour of kClassic, so a change to that palette entry has to be
      // made here as well.
      out += rgb[i] == 0 && rgb[i + 1] == 120 && rgb[i + 2] == 255 ? 'o' : '.';
    }
    out += '\n';
  }
  return out;
}

// The border belongs to the rect as given, and the parts outside the image are dropped, not moved
// to the image's edge.
TEST(RenderShown, OutlinesTheBorderOfTheRectInsideTheImage) {
  const ShownImage image(5, 4);
  EXPECT_EQ(outline_art(image, {1, 1, 3, 3}),
            ".....\n"
            ".ooo.\n"
            ".o.o.\n"
            ".ooo.\n");
  // The rect covers columns 3 to 7 and rows -1 to 1. Its left side shows at x 3 and its bottom at
  // row 1, while the top and right sides fall outside, so x 4 of row 0 stays clear.
  EXPECT_EQ(outline_art(image, {3, -1, 5, 3}),
            "...o.\n"
            "...oo\n"
            ".....\n"
            ".....\n");
  // A width of 0 makes the rect empty, so nothing is drawn even though its height is 4.
  EXPECT_EQ(outline_art(image, {0, 0, 0, 4}),
            ".....\n"
            ".....\n"
            ".....\n"
            ".....\n");
}

}  // namespace
