// The options every window program takes, read by the library, and the
// headless mode run as a user runs it: the built test scene writing its
// frames into a folder, compared with the scene drawn directly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "emulator/rgba.h"
#include "emulator/window.h"
#include "testing/panel_testing.h"
#include "tests/emulator_expected_frames.h"
#include "tests/firmware_stand_in.h"
#include "tests/run_program.h"
#include "tests/scene_as_shown.h"
#include "tests/window_scene.h"

#if !defined(WINDOW_TEST_SCENE_PATH) || !defined(EMULATOR_PATH) || !defined(DEMO_FRAMES_PATH)
#error \
    "WINDOW_TEST_SCENE_PATH, EMULATOR_PATH and DEMO_FRAMES_PATH, the built programs' paths, are set by the build"
#endif

namespace {

namespace fs = std::filesystem;

// Puts the word "scene" in front as argv[0], then collects pointers into the strings. The
// insertion has to come first, since it can move the strings and would leave earlier pointers
// dangling. The pointers live as long as this call, and the array has no closing null, so argc
// alone marks its end.
ParsedOptions parse(std::vector<std::string> words) {
  words.insert(words.begin(), "scene");
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  return parse_window_options(static_cast<int>(argv.size()), argv.data());
}

// Pins the defaults. The outcome is asserted before the fields, so a parse that failed is reported
// as such and not as a row of wrong values.
TEST(WindowOptions, NoneGiveTheEmulatorsBehaviour) {
  const ParsedOptions p = parse({});
  ASSERT_EQ(p.outcome, ParsedOptions::Outcome::kRun);
  EXPECT_EQ(p.options.scale, 1);
  EXPECT_TRUE(p.options.invert);
  EXPECT_EQ(p.options.tick_ms, 500);
  EXPECT_EQ(p.options.title, "");
  EXPECT_EQ(p.options.colors, PanelColors::kClassic);
  EXPECT_EQ(p.options.frames, 0);
  EXPECT_EQ(p.options.refresh.mode, RefreshMode::kInstant);
  EXPECT_EQ(p.options.accent, PanelAccent::kNone);
  EXPECT_EQ(p.options.rotate, 0);
}

// The two spellings are "--name value" and "--name=value". Both are mixed in one command line,
// which also shows that a flag without a value, here --show-windows, does not swallow the word
// after it.
TEST(WindowOptions, RefreshAndAccentInBothSpellings) {
  const ParsedOptions p = parse({"--refresh=partial", "--refresh-ms", "1200", "--partial-ms=80",
                                 "--full-every", "5", "--show-windows", "--accent", "yellow"});
  ASSERT_EQ(p.outcome, ParsedOptions::Outcome::kRun) << p.error;
  EXPECT_EQ(p.options.refresh.mode, RefreshMode::kPartial);
  EXPECT_EQ(p.options.refresh.refresh_ms, 1200);
  EXPECT_EQ(p.options.refresh.partial_ms, 80);
  EXPECT_EQ(p.options.refresh.full_every, 5);
  EXPECT_TRUE(p.options.refresh.show_windows);
  EXPECT_EQ(p.options.accent, PanelAccent::kYellow);
  // Leaves the timing options out to pin their defaults under a refresh mode: 2000 ms for a full
  // refresh, 300 ms for a partial one, and 0 for full_every. That 0 cannot be typed, as the error
  // table below refuses it, so it can only mean that the option was not given.
  const ParsedOptions full = parse({"--refresh", "full", "--accent=red"});
  ASSERT_EQ(full.outcome, ParsedOptions::Outcome::kRun) << full.error;
  EXPECT_EQ(full.options.refresh.mode, RefreshMode::kFull);
  EXPECT_EQ(full.options.refresh.refresh_ms, 2000);
  EXPECT_EQ(full.options.refresh.partial_ms, 300);
  EXPECT_EQ(full.options.refresh.full_every, 0);
  EXPECT_FALSE(full.options.refresh.show_windows);
  EXPECT_EQ(full.options.accent, PanelAccent::kRed);
  EXPECT_EQ(parse({"--refresh", "instant"}).options.refresh.mode, RefreshMode::kInstant);
}

TEST(WindowOptions, EveryOptionInBothSpellings) {
  // "My panel" and, further down, "fw one.elf" hold a space: a word of argv is one value and must
  // not be split again.
  const ParsedOptions p = parse({"--scale", "3", "--no-invert", "--tick-ms=40", "--title",
                                 "My panel", "--colors=oled", "--frames", "12", "--out=/tmp"});
  ASSERT_EQ(p.outcome, ParsedOptions::Outcome::kRun) << p.error;
  EXPECT_EQ(p.options.scale, 3);
  EXPECT_FALSE(p.options.invert);
  EXPECT_EQ(p.options.tick_ms, 40);
  EXPECT_EQ(p.options.title, "My panel");
  EXPECT_EQ(p.options.colors, PanelColors::kOled);
  EXPECT_EQ(p.options.frames, 12);
  EXPECT_EQ(p.options.out_dir, "/tmp");
  EXPECT_EQ(parse({"--colors", "paper"}).options.colors, PanelColors::kPaper);
  EXPECT_EQ(parse({"--scale", "8"}).options.scale, 8);
  const ParsedOptions firmware =
      parse({"--from-qemu=fw one.elf", "--board", "mps2-an386", "--frames", "2", "--out", "/tmp"});
  ASSERT_EQ(firmware.outcome, ParsedOptions::Outcome::kRun) << firmware.error;
  EXPECT_EQ(firmware.options.firmware, "fw one.elf");
  EXPECT_EQ(firmware.options.board, "mps2-an386");
  // --bands is accepted without --frames, so it serves the window as well. Its default of 0 lies
  // outside the range 1 to 10000 that can be given, which keeps "not given" apart from every typed
  // value.
  EXPECT_EQ(parse({"--bands", "40"}).options.bands, 40);
  EXPECT_EQ(parse({"--bands=1"}).options.bands, 1);
  EXPECT_EQ(parse({}).options.bands, 0);
  // Degrees clockwise in, quarter turns out.
  EXPECT_EQ(parse({"--rotate", "90"}).options.rotate, 1);
  // 180 / 90 = 2. From here on the rest of the program counts in quarter turns from 0 to 3, so a
  // test that passes degrees has to compare with turns.
  EXPECT_EQ(parse({"--rotate=180"}).options.rotate, 2);
  EXPECT_EQ(parse({"--rotate", "270"}).options.rotate, 3);
  EXPECT_EQ(parse({"--rotate", "0"}).options.rotate, 0);
  EXPECT_EQ(parse({"--help"}).outcome, ParsedOptions::Outcome::kHelp);
  // Help is also found after other valid options, and in its short form.
  EXPECT_EQ(parse({"--scale", "2", "-h"}).outcome, ParsedOptions::Outcome::kHelp);
}

// One refused command line and the exact message for it. A new rule for the options needs a row in
// the table below.
struct BadOptions {
  // Becomes the end of the test's name through the lambda that closes the table, so it has to be
  // unique there and made of letters and digits, as GoogleTest requires.
  const char* name;
  std::vector<std::string> words;
  // The message as the library gives it, without the program's name. The program adds that itself,
  // as the WindowProgram tests check.
  const char* error;
};

class WindowOptionErrors : public ::testing::TestWithParam<BadOptions> {};

// Compares the whole message and not a part of it, so changing a single word in the library's text
// means changing its row here too.
TEST_P(WindowOptionErrors, SayWhatIsWrong) {
  const ParsedOptions p = parse(GetParam().words);
  EXPECT_EQ(p.outcome, ParsedOptions::Outcome::kError);
  EXPECT_EQ(p.error, GetParam().error);
}

// Some rows guard against lenient number reading. 99999999999999999999 is beyond 64 bits and must
// be refused, not wrapped; " 5" has a space that strtol would skip; "090" equals 90 as a number
// but is not one of the four accepted texts. FullEveryWithFull gives the dependent option before
// the mode, so such checks have to wait until all words are read.
INSTANTIATE_TEST_SUITE_P(
    Options, WindowOptionErrors,
    ::testing::Values(
        BadOptions{
            "ScaleZero", {"--scale", "0"}, "--scale needs a whole number from 1 to 8, not \"0\""},
        BadOptions{
            "ScaleNine", {"--scale=9"}, "--scale needs a whole number from 1 to 8, not \"9\""},
        BadOptions{"ScaleNotANumber",
                   {"--scale", "2x"},
                   "--scale needs a whole number from 1 to 8, not \"2x\""},
        BadOptions{"ScaleMissing", {"--scale"}, "--scale needs a value"},
        BadOptions{"TickZero",
                   {"--tick-ms", "0"},
                   "--tick-ms needs a whole number from 1 to 60000, not \"0\""},
        BadOptions{"TickHuge",
                   {"--tick-ms", "99999999999999999999"},
                   "--tick-ms needs a whole number from 1 to 60000, not \"99999999999999999999\""},
        BadOptions{"TickSpace",
                   {"--tick-ms", " 5"},
                   "--tick-ms needs a whole number from 1 to 60000, not \" 5\""},
        BadOptions{"Colors",
                   {"--colors", "sepia"},
                   "--colors needs classic, paper or oled, not \"sepia\""},
        BadOptions{"EmptyTitle", {"--title="}, "--title needs a text that is not empty"},
        BadOptions{"FramesNegative",
                   {"--frames", "-1", "--out", "/tmp"},
                   "--frames needs a whole number from 1 to 9999, not \"-1\""},
        BadOptions{"FramesWithoutOut",
                   {"--frames", "3"},
                   "--frames needs --out DIR, the folder to write to"},
        BadOptions{
            "OutWithoutFrames", {"--out", "/tmp"}, "--out needs --frames N, the number of frames"},
        BadOptions{
            "CommandWithoutFrames", {"--command", "x"}, "--command needs --frames N --out DIR"},
        BadOptions{"CommandWithATab",
                   {"--command", "a\tb", "--frames", "1", "--out", "/tmp"},
                   "--command takes printable ASCII characters only"},
        BadOptions{"ValueOnAFlag", {"--no-invert=yes"}, "--no-invert takes no value"},
        BadOptions{"RefreshMode",
                   {"--refresh", "fast"},
                   "--refresh needs instant, full or partial, not \"fast\""},
        BadOptions{"RefreshMsZero",
                   {"--refresh", "full", "--refresh-ms", "0"},
                   "--refresh-ms needs a whole number from 1 to 60000, not \"0\""},
        BadOptions{"PartialMsTooLong",
                   {"--refresh", "partial", "--partial-ms=60001"},
                   "--partial-ms needs a whole number from 1 to 60000, not \"60001\""},
        BadOptions{"FullEveryZero",
                   {"--refresh", "partial", "--full-every", "0"},
                   "--full-every needs a whole number from 1 to 9999, not \"0\""},
        BadOptions{"RefreshMsWithoutAMode",
                   {"--refresh-ms", "1000"},
                   "--refresh-ms needs --refresh full or partial"},
        BadOptions{"RefreshMsWithInstant",
                   {"--refresh", "instant", "--refresh-ms", "1000"},
                   "--refresh-ms needs --refresh full or partial"},
        BadOptions{"PartialMsWithFull",
                   {"--refresh", "full", "--partial-ms", "100"},
                   "--partial-ms needs --refresh partial"},
        BadOptions{"FullEveryWithFull",
                   {"--full-every", "3", "--refresh=full"},
                   "--full-every needs --refresh partial"},
        BadOptions{
            "ShowWindowsAlone", {"--show-windows"}, "--show-windows needs --refresh partial"},
        BadOptions{"ShowWindowsValue",
                   {"--refresh", "partial", "--show-windows=1"},
                   "--show-windows takes no value"},
        BadOptions{
            "AccentBlue", {"--accent", "blue"}, "--accent needs red or yellow, not \"blue\""},
        BadOptions{"FirmwareWithoutBoard",
                   {"--from-qemu", "fw.elf"},
                   "--from-qemu needs --board microbit or mps2-an386, the board the firmware is "
                   "built for"},
        BadOptions{"BoardWithoutFirmware",
                   {"--board", "microbit"},
                   "--board needs --from-qemu FIRMWARE.elf"},
        BadOptions{"UnknownBoard",
                   {"--from-qemu", "fw.elf", "--board", "MICROBIT"},
                   "--board needs microbit or mps2-an386, not \"MICROBIT\""},
        BadOptions{"EmptyFirmware",
                   {"--from-qemu=", "--board", "microbit"},
                   "--from-qemu needs a firmware's .elf file"},
        BadOptions{"FirmwareAndNoInvert",
                   {"--from-qemu", "fw.elf", "--board", "microbit", "--no-invert"},
                   "--no-invert cannot be given with --from-qemu: the firmware inverts its own "
                   "frames"},
        BadOptions{"FirmwareAndCommand",
                   {"--from-qemu", "fw.elf", "--board", "mps2-an386", "--frames", "1", "--out",
                    "/tmp", "--command", "x"},
                   "--command cannot be given with --from-qemu: the firmware keeps its own "
                   "command line"},
        BadOptions{"BandsZero",
                   {"--bands", "0"},
                   "--bands needs a whole number from 1 to 10000, not \"0\""},
        BadOptions{"BandsMissing", {"--bands"}, "--bands needs a value"},
        BadOptions{"FirmwareInBands",
                   {"--from-qemu", "fw.elf", "--board", "microbit", "--bands", "40"},
                   "--bands cannot be given with --from-qemu: the firmware draws its own frames"},
        BadOptions{"RotateOdd", {"--rotate", "45"}, "--rotate needs 0, 90, 180 or 270, not \"45\""},
        BadOptions{
            "RotateFullTurn", {"--rotate=360"}, "--rotate needs 0, 90, 180 or 270, not \"360\""},
        BadOptions{"RotateAnticlockwise",
                   {"--rotate", "-90"},
                   "--rotate needs 0, 90, 180 or 270, not \"-90\""},
        BadOptions{
            "RotateQuarterTurns", {"--rotate", "1"}, "--rotate needs 0, 90, 180 or 270, not \"1\""},
        BadOptions{
            "RotatePadded", {"--rotate", "090"}, "--rotate needs 0, 90, 180 or 270, not \"090\""},
        BadOptions{"RotateMissing", {"--rotate"}, "--rotate needs a value"},
        BadOptions{"Unknown", {"--zoom", "2"}, "unknown option \"--zoom\""},
        BadOptions{"Positional", {"extra"}, "unknown option \"extra\""}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(RgbaConversion, GivesEachPixelItsColourAndStopsAtTheLastPixel) {
  // Nine pixels, 1 0 1 0 0 0 0 0 | 1: the second byte is only partly used.
  const unsigned char bits[] = {0xA0, 0x80};
  // Nine pixels of four bytes take 36 bytes. The 8 spare bytes behind them are filled with 0x55
  // like the rest, so a converter that ran on through the unused bits of the second byte would
  // show up as changed spares.
  std::vector<unsigned char> rgba(9 * 4 + 8, 0x55);
  RgbaConverter({0xD4, 0xEC, 0xFF}, {0x01, 0x02, 0x03}).convert(bits, 9, rgba.data());
  const std::vector<unsigned char> on = {0xD4, 0xEC, 0xFF, 255};
  const std::vector<unsigned char> off = {0x01, 0x02, 0x03, 255};
  // Bits are read from the highest down: 0xA0 is 1010 0000, which sets pixels 0 and 2, and the top
  // bit of 0x80 is pixel 8. A set bit takes the first colour given to the converter, a clear bit
  // the second.
  const bool set[9] = {true, false, true, false, false, false, false, false, true};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(std::vector<unsigned char>(rgba.begin() + 4 * i, rgba.begin() + 4 * i + 4),
              set[i] ? on : off)
        << "pixel " << i;
  }
  EXPECT_EQ(std::vector<unsigned char>(rgba.begin() + 36, rgba.end()),
            std::vector<unsigned char>(8, 0x55))
      << "nothing is written past the ninth pixel";
}

// The scene's frame for a tick as the headless mode must write it: drawn
// directly, inverted on ticks 8 to 15.
std::string expected_picture(int tick, bool schedule, const std::string& command = "") {
  // With `schedule` false the frame stays as drawn on every tick, which is what --no-invert must
  // give. The inversion comes after the drawing because it flips whatever the buffer holds at that
  // moment.
  PanelTestFrame frame(kSceneWidth, kSceneHeight);
  draw_window_scene(frame.renderer, tick, command, "");
  if (schedule && tick >= 8 && tick <= 15) frame.renderer.invert_buffer();
  return frame.picture();
}

// Gives each test a folder of its own with an empty "frames" folder inside. The tests run the
// built programs as separate processes and judge them by exit status, output and the files left
// there.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the test alone, without its suite, so tests built on this fixture
    // need names that differ from each other. A parameterised test's name contains a slash, which
    // makes its folder a nested one; create_directories makes the levels between.
    dir = fs::path(testing::TempDir()) /
          ("window_options_test." +
           std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A failed test keeps its folder, so a leftover from an earlier run may be here. Old frames
    // would satisfy the checks for files that exist and break those for files that must not.
    fs::remove_all(dir);
    // The folder for --out must be there before the run: the programs refuse a missing one and do
    // not create it.
    fs::create_directories(dir / "frames");
  }
  void TearDown() override {
    // The frames of a failed test stay on disk to be looked at.
    if (!HasFailure()) fs::remove_all(dir);
  }
  std::string out() const { return (dir / "frames").string(); }
  // The refresh log the run wrote, whole.
  std::string refresh_log() const {
    // If the log is missing the stream reads nothing and the result is an empty string, so a
    // comparison with the expected rows fails without a separate check that the file exists.
    std::ifstream log(out() + "/refresh-log.csv");
    std::stringstream rows;
    rows << log.rdbuf();
    return rows.str();
  }

  fs::path dir;
};

TEST_F(Headless, WritesEachTickAsPbmAndPngWithTheSchedule) {
  // No display at all: the mode must not need one.
  const ProgramRun run = run_program(
      WINDOW_TEST_SCENE_PATH, {"--frames", "17", "--out", out(), "--scale", "2"}, {"DISPLAY"});
  // Asserted, not just expected: after a failed run the loop below would only add a list of
  // unreadable files. The program's own error text is printed with the failure.
  ASSERT_TRUE(run.exited_with(0)) << run.err;
  EXPECT_EQ(run.err, "");
  // Seventeen ticks pass both changes of the schedule: 7 to 8, where the inversion starts, and 15
  // to 16, where it ends, with one more tick after it.
  for (int tick = 1; tick <= 17; ++tick) {
    char stem[32];
    // Four digits hold the highest number --frames accepts, 9999, so the names have one length and
    // sort in tick order.
    std::snprintf(stem, sizeof stem, "/frame-%04d", tick);
    FrameImage pbm;
    FrameImage png;
    std::string error;
    ASSERT_TRUE(read_frame_file(out() + stem + ".pbm", pbm, error)) << error;
    ASSERT_TRUE(read_frame_file(out() + stem + ".png", png, error)) << error;
    EXPECT_EQ(frame_picture(pbm.bits.data(), pbm.width, pbm.height), expected_picture(tick, true))
        << "tick " << tick;
    // The PNG at scale 2: every panel pixel a 2 x 2 block of the PBM's bit.
    ASSERT_EQ(png.width, 2 * kSceneWidth);
    ASSERT_EQ(png.height, 2 * kSceneHeight);
    // Disagreeing pixels are counted and checked once per frame, so a wrong picture gives one
    // failure and not thousands. With integer division PNG pixel (5, 3) is compared with PBM pixel
    // (2, 1).
    int disagreeing = 0;
    for (int y = 0; y < png.height; ++y) {
      for (int x = 0; x < png.width; ++x) disagreeing += png.pixel(x, y) != pbm.pixel(x / 2, y / 2);
    }
    EXPECT_EQ(disagreeing, 0) << "tick " << tick;
  }
  EXPECT_FALSE(fs::exists(out() + "/frame-0018.pbm"));
  // Without an accent or a refresh mode, these files and no others.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(out())) {
    const std::string name = entry.path().filename().string();
    // "frame-0001.pbm" has 14 characters: 6 for "frame-", 4 digits and 4 for the ending, which
    // therefore starts at 10. The length is tested first because substr(10) throws on a name
    // shorter than that.
    EXPECT_TRUE(name.size() == 14 && name.rfind("frame-00", 0) == 0 &&
                (name.substr(10) == ".pbm" || name.substr(10) == ".png"))
        << name;
    ++files;
  }
  // 17 ticks with two files each. Together with the check of each name this rules out a missing
  // file as well as an extra one.
  EXPECT_EQ(files, 34);
}

TEST_F(Headless, NoInvertKeepsEveryFrameAsDrawn) {
  const ProgramRun run = run_program(WINDOW_TEST_SCENE_PATH,
                                     {"--frames=9", "--out=" + out(), "--no-invert"}, {"DISPLAY"});
  ASSERT_TRUE(run.exited_with(0)) << run.err;
  // Tick 7 is the last before the schedule would invert, 8 and 9 are ticks it would invert.
  // One-digit ticks also let the file name be built with a fixed "000" in front.
  for (int tick : {7, 8, 9}) {
    FrameImage pbm;
    std::string error;
    ASSERT_TRUE(read_frame_file(out() + "/frame-000" + std::to_string(tick) + ".pbm", pbm, error))
        << error;
    EXPECT_EQ(frame_picture(pbm.bits.data(), pbm.width, pbm.height), expected_picture(tick, false));
  }
}

// The command is not typed here but handed over whole, so it must already stand in the frames
// while nothing counts as entered.
TEST_F(Headless, FramesShowTheCommandGiven) {
  const ProgramRun run =
      run_program(WINDOW_TEST_SCENE_PATH, {"--frames", "2", "--out", out(), "--command", "unit F"},
                  {"DISPLAY"});
  ASSERT_TRUE(run.exited_with(0)) << run.err;
  EXPECT_EQ(run.out, "") << "nothing is entered, so nothing is printed";
  FrameImage pbm;
  std::string error;
  ASSERT_TRUE(read_frame_file(out() + "/frame-0002.pbm", pbm, error)) << error;
  EXPECT_EQ(frame_picture(pbm.bits.data(), pbm.width, pbm.height),
            expected_picture(2, true, "unit F"));
}

// In bands the scene's frames are the frames it draws whole, and nothing
// is reported; a scene that reads its pixels back is told, tick by tick.
TEST_F(Headless, BandsShowTheFramesTheScenesBandsMake) {
  // The scene is 128 rows high and 128 = 18 x 7 + 2, so the last band is a short one of 2 rows,
  // and the borders between bands fall on rows that are not multiples of 8.
  const ProgramRun run = run_program(
      WINDOW_TEST_SCENE_PATH, {"--frames", "9", "--out", out(), "--bands", "7"}, {"DISPLAY"});
  ASSERT_TRUE(run.exited_with(0)) << run.err;
  EXPECT_EQ(run.err, "");
  // One tick as drawn and two inverted ones: the schedule has to work the same when the frame is
  // put together from bands.
  for (int tick : {1, 8, 9}) {
    FrameImage pbm;
    std::string error;
    ASSERT_TRUE(read_frame_file(out() + "/frame-000" + std::to_string(tick) + ".pbm", pbm, error))
        << error;
    EXPECT_EQ(frame_picture(pbm.bits.data(), pbm.width, pbm.height), expected_picture(tick, true))
        << "tick " << tick;
  }

  // Bands of 40 rows start at rows 0, 40, 80 and 120, the last with 8 rows. The line across row
  // 120 is 296 pixels long, and 296 less the two edge pixels gives the 294 in the message. The run
  // still ends with status 0: the difference is reported on standard error but does not fail it.
  const ProgramRun reading = run_program(
      WINDOW_TEST_SCENE_PATH,
      {"--frames", "2", "--out", out(), "--bands", "40", "--command", "read back"}, {"DISPLAY"});
  ASSERT_TRUE(reading.exited_with(0)) << reading.err;
  // Row 120 lies in the last band, which does not hold row 0: the line is
  // missing there, all of it but the two side edges it crosses.
  const std::string line =
      " in bands of 40 rows, 294 pixels differ from the frame drawn whole, the first at (1, 120)\n";
  EXPECT_EQ(reading.err, "window_test_scene: tick 1:" + line + "window_test_scene: tick 2:" + line);
  FrameImage pbm;
  std::string error;
  ASSERT_TRUE(read_frame_file(out() + "/frame-0001.pbm", pbm, error)) << error;
  EXPECT_EQ(frame_picture(pbm.bits.data(), pbm.width, pbm.height),
            expected_picture(1, true, "read back"))
      << "the window shows the frame the bands make";
}

TEST_F(Headless, ABadFolderIsRefusedAndNothingIsWritten) {
  std::ofstream(dir / "a-file") << "x";
  // `reason` is the end of the expected message, after the folder's name and a colon.
  struct Case {
    std::string out;
    std::string reason;
  };
  std::vector<Case> cases = {
      {(dir / "missing").string(), "no such folder"},
      {(dir / "a-file").string(), "it is not a folder"},
  };
  // Permissions bind everyone but root.
  if (geteuid() != 0) {
    fs::create_directories(dir / "locked");
    // 0555 lets everyone list and enter the folder but not write in it. The is_empty check further
    // down depends on the reading that remains allowed.
    chmod((dir / "locked").c_str(), 0555);
    cases.push_back({(dir / "locked").string(), "no permission to write there"});
  }
  for (const Case& c : cases) {
    const ProgramRun run = run_program(WINDOW_TEST_SCENE_PATH, {"--frames", "2", "--out", c.out});
    EXPECT_TRUE(run.exited_with(1)) << c.out << ": " << run.err;
    EXPECT_EQ(run.err,
              "window_test_scene: cannot write frames to " + c.out + ": " + c.reason + "\n");
  }
  // Refusing must not have the side effect of creating the folder that was asked for.
  EXPECT_FALSE(fs::exists(dir / "missing"));
  // The locked folder exists only when the test does not run as root, so its presence stands in
  // for a second check of the user.
  if (fs::exists(dir / "locked")) {
    EXPECT_TRUE(fs::is_empty(dir / "locked"));
    // Puts write permission back so that TearDown can clear the folder even if the run did leave a
    // file in it.
    chmod((dir / "locked").c_str(), 0755);
  }
}

TEST(HeadlessFolder, NobodyMayWriteToIsRefused) {
  // Permission bits do not bind root, but nobody may make files in /sys:
  // refused before the first frame (read-only), or at its first write.
  const ProgramRun run = run_program(WINDOW_TEST_SCENE_PATH, {"--frames", "2", "--out", "/sys"});
  EXPECT_TRUE(run.exited_with(1)) << run.err;
  // Two refusals are accepted, depending on the system and the user. The second is compared only
  // up to the opening bracket, since what follows is the system's reason and varies; rfind with
  // position 0 tests whether the text starts so.
  const bool refused =
      run.err ==
          "window_test_scene: cannot write frames to /sys: no permission to "
          "write there\n" ||
      run.err.rfind("window_test_scene: /sys/frame-0001.pbm: cannot be written (", 0) == 0;
  EXPECT_TRUE(refused) << run.err;
  EXPECT_FALSE(fs::exists("/sys/frame-0001.pbm"));
  EXPECT_FALSE(fs::exists("/sys/frame-0001.png"));
}

// Status 2 stands for a command line that was refused, while the runs above that could not write
// their frames end with 1. Errors go to standard error and the requested help to standard output,
// with the other stream empty in both cases.
TEST(WindowProgram, BadOptionsExitTwoWithAHintAndHelpExitsZero) {
  const ProgramRun bad = run_program(WINDOW_TEST_SCENE_PATH, {"--scale", "12"});
  EXPECT_TRUE(bad.exited_with(2));
  EXPECT_EQ(bad.err,
            "window_test_scene: --scale needs a whole number from 1 to 8, not \"12\"\n"
            "Try 'window_test_scene --help'.\n");
  EXPECT_EQ(bad.out, "");
  const ProgramRun help = run_program(WINDOW_TEST_SCENE_PATH, {"--help"});
  EXPECT_TRUE(help.exited_with(0));
  EXPECT_EQ(help.out, window_usage("window_test_scene"));
  // The comparison above takes its text from the same library function, so it would still hold if
  // the usage lost a part. This line pins one part in words of its own.
  EXPECT_NE(help.out.find("--frames N --out DIR"), std::string::npos);
  EXPECT_EQ(help.err, "");
}

// A firmware that cannot run is one line and status 1, in the window's
// mode before any window (no display is given) and headless alike.
TEST_F(Headless, AFirmwareThatCannotRunIsOneLine) {
  const std::string firmware = (dir / "firmware.elf").string();
  std::ofstream(firmware) << "not a firmware";
  // The same arguments run twice, first for a window and then headless. DISPLAY is withheld in
  // both, so the first pass reaches this message only if the firmware is checked before a window
  // is opened; otherwise a complaint about the display would come instead.
  for (const bool headless : {false, true}) {
    std::vector<std::string> args = {"--from-qemu", firmware, "--board", "microbit"};
    if (headless) args.insert(args.end(), {"--frames", "2", "--out", out()});
    const ProgramRun run = run_program(DEMO_FRAMES_PATH, args, {"DISPLAY"});
    EXPECT_TRUE(run.exited_with(1)) << run.err;
    EXPECT_EQ(run.err,
              "demo_frames: " + firmware + " is not an ELF file; give the firmware's .elf\n");
    EXPECT_EQ(run.out, "");
  }
  // The headless pass was given this folder and must have left it empty.
  EXPECT_TRUE(fs::is_empty(out()));
  // Opening the stream truncates, so this replaces the text written before. With contents that
  // pass the ELF check the program gets one step further, to looking for qemu, which the PATH
  // below does not offer.
  std::ofstream(firmware, std::ios::binary) << checked_elf();
  const ProgramRun run =
      run_program(DEMO_FRAMES_PATH, {"--from-qemu", firmware, "--board", "microbit"},
                  {"DISPLAY", "PATH=/nonexistent"});
  EXPECT_TRUE(run.exited_with(1)) << run.err;
  EXPECT_EQ(run.err,
            "demo_frames: qemu-system-arm was not found: install Debian's qemu-system-arm, or put "
            "it on PATH\n");
}

// Headless runs with a stand-in for qemu on PATH that acts as a firmware
// would: it finds its frame channel on its semihosting command line, sends
// `frames` (shell printf text), prints "hello", then does `then`.
struct StandInCase {
  // Names both the test and its folder, so two rows with the same name would work in the same
  // place.
  const char* name;
  std::string frames;
  std::string then;
  int written;        // the frames written before the end
  std::string error;  // after "demo_frames: "; "@" is the firmware's path
  // Whether it ends by itself, so that all it printed must have been read.
  bool ends_itself = false;
};

class FirmwareStandIn : public ::testing::TestWithParam<StandInCase> {};

TEST_P(FirmwareStandIn, EndsWithOneLineAndTheFramesBefore) {
  const StandInCase& c = GetParam();
  // This suite does not use the Headless fixture, so it repeats the fixture's work: clear the
  // folder, fill it, and remove it at the end if nothing failed.
  const fs::path dir =
      fs::path(testing::TempDir()) / ("window_options_test.stand_in." + std::string(c.name));
  fs::remove_all(dir);
  fs::create_directories(dir / "frames");
  fs::create_directories(dir / "bin");
  const std::string firmware = (dir / "firmware.elf").string();
  std::ofstream(firmware, std::ios::binary) << checked_elf();
  // The script runs in this order: the frames, then "hello", then the ending. By the time it
  // sleeps or exits, all of its frames have been sent.
  const std::string path =
      write_stand_in((dir / "bin").string(), c.frames + "echo hello\n" + c.then);
  const ProgramRun run = run_program(DEMO_FRAMES_PATH,
                                     {"--from-qemu", firmware, "--board", "microbit", "--frames",
                                      "3", "--out", (dir / "frames").string()},
                                     {"DISPLAY", "PATH=" + path});
  // An empty error means the run must succeed with status 0 and a silent error stream. A row with
  // an error must contain "@": without one, find returns npos and replace throws
  // std::out_of_range.
  std::string expected = c.error;
  if (!expected.empty()) expected.replace(expected.find('@'), 1, firmware);
  EXPECT_TRUE(run.exited_with(expected.empty() ? 0 : 1)) << run.err;
  EXPECT_EQ(run.err, expected.empty() ? "" : "demo_frames: " + expected + "\n");
  if (c.ends_itself) {
    EXPECT_EQ(run.out, "hello\n") << "what the firmware prints is printed";
  }
  // Frames up to `written` must exist and later ones must not. For LosesAFrame that is 1: the
  // frame numbered 3 did arrive, but it is neither written as frame 2 nor kept as frame 3.
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(fs::exists(dir / "frames" / ("frame-000" + std::to_string(n) + ".pbm")),
              n <= c.written)
        << "frame " << n;
  }
  if (!HasFailure()) fs::remove_all(dir);
}

// "377" is octal for 255, a byte with all eight pixels set. A frame of 400 x 300 pixels takes 50 x
// 300 = 15000 bytes, and the 15012 in the last row leave 12 bytes ahead of or around them; the 4
// sent there are the letters PNLF. EndsAfterOne shows that even a clean exit status is an error
// when fewer frames came than were asked for.
INSTANTIATE_TEST_SUITE_P(
    Headless, FirmwareStandIn,
    ::testing::Values(
        StandInCase{"ThreeGoodFrames",
                    stand_in_frame(1, "377") + stand_in_frame(2, "0") + stand_in_frame(3, "377"),
                    "exec sleep 60", 3, ""},
        StandInCase{"EndsAfterOne", stand_in_frame(1, "377"), "exit 0", 1,
                    "@ ended after 1 frame, fewer than the 3 asked for", true},
        StandInCase{"FailsAfterOne", stand_in_frame(1, "377"), "exit 1", 1,
                    "@ ended with status 1 after 1 frame", true},
        StandInCase{"LosesAFrame", stand_in_frame(1, "377") + stand_in_frame(3, "377"),
                    "exec sleep 60", 1,
                    "bad frame from @: frame 2 has the sequence number 3, not 2: frames were "
                    "lost or came out of order"},
        StandInCase{"SendsAnotherSize", stand_in_frame(1, "377", 296), "exec sleep 60", 0,
                    "bad frame from @: frame 1 is 296 x 300 pixels, but the panel is 400 x 300"},
        StandInCase{"StopsInsideAFrame",
                    stand_in_frame(1, "377") + "printf 'PNLF' >> \"$channel\"\n", "exit 0", 1,
                    "bad frame from @: the frame channel ended inside frame 2 (4 of 15012 "
                    "bytes)",
                    true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The emulator takes no arguments; its scene with options is demo_frames.
class EmulatorArguments : public ::testing::TestWithParam<std::vector<std::string>> {};

// A refused command line again ends with 2. Even --help goes to standard error here, since it is
// refused like any other word.
TEST_P(EmulatorArguments, AreRefusedWithAPointerToDemoFrames) {
  const ProgramRun run = run_program(EMULATOR_PATH, GetParam(), {"DISPLAY"});
  EXPECT_TRUE(run.exited_with(2)) << run.err;
  EXPECT_EQ(run.err,
            "emulator: takes no arguments; demo_frames is the same scene with options "
            "(demo_frames --help lists them)\n");
  EXPECT_EQ(run.out, "");
}

// The last case passes one empty word. It is still an argument, so the program has to go by the
// number of words and not by what they say.
INSTANTIATE_TEST_SUITE_P(Emulator, EmulatorArguments,
                         ::testing::Values(std::vector<std::string>{"--help"},
                                           std::vector<std::string>{"--frames", "3"},
                                           std::vector<std::string>{""}));

// The demo scene's headless frames against the reviewed golden frame.
TEST_F(Headless, DemoFramesAreTheGoldenFrameAsDrawnThenInverted) {
  const ProgramRun run =
      run_program(DEMO_FRAMES_PATH, {"--frames", "8", "--out", out(), "--command", "Hello, panel"},
                  {"DISPLAY"});
  ASSERT_TRUE(run.exited_with(0)) << run.err;
  // Ticks 1 and 7 are the first and last before the inversion, tick 8 is the first inverted one.
  // The expected frame gets the same command as the run, as its text is part of the picture.
  for (int tick : {1, 7, 8}) {
    FrameImage pbm;
    std::string error;
    ASSERT_TRUE(read_frame_file(out() + "/frame-000" + std::to_string(tick) + ".pbm", pbm, error))
        << error;
    EXPECT_EQ(describe_difference(pbm, expected_frame("Hello, panel", tick == 8)), "")
        << "tick " << tick << ": against the golden frame";
  }
}

// ---- An accent plane and the refresh, headless --------------------------

using Rgb = unsigned long;  // 0xRRGGBB
// The colours the PNGs are expected to hold when no --colors is given: a set pixel of the panel
// shows as kWhite, a clear one as kBlack.
constexpr Rgb kWhite = 0xFFFFFF;
constexpr Rgb kBlack = 0x000000;
// How accent ink looks in a PNG when --accent red is given.
constexpr Rgb kRed = 0xC02028;
// The border that --show-windows draws around the part of the panel a partial refresh covers.
constexpr Rgb kOutline = 0x0099FF;

// Reads a PNG into one number per pixel, row by row. The checks are EXPECT and not ASSERT because
// GoogleTest's fatal ones need a function that returns void. After a failed read the caller still
// gets a vector, and its own comparison then reports a second failure.
std::vector<Rgb> png_colours(const std::string& path, int expected_width, int expected_height) {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  std::string error;
  EXPECT_TRUE(read_png_rgb(path, width, height, rgb, error)) << error;
  EXPECT_EQ(width, expected_width);
  EXPECT_EQ(height, expected_height);
  std::vector<Rgb> out;
  // The bound i + 2 < size covers an empty buffer too, where size - 2 would wrap around. The bytes
  // C0, 20, 28 become 0xC02028.
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    out.push_back(static_cast<Rgb>(rgb[i]) << 16 | static_cast<Rgb>(rgb[i + 1]) << 8 | rgb[i + 2]);
  }
  return out;
}

// How two pictures `width` pixels wide differ, for a failure message.
std::string colour_difference(const std::vector<Rgb>& actual, const std::vector<Rgb>& expected,
                              int width = kSceneWidth) {
  // Must come before the loop, which indexes both vectors by the length of the first.
  if (actual.size() != expected.size()) return "the sizes differ";
  int count = 0;
  std::string first;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    // The position and colours are kept for the first difference only, while the count goes on.
    // Index 300 at a width of 296 is reported as (4, 1), so a caller with a turned picture has to
    // pass that picture's width.
    if (count++ == 0) {
      char text[96];
      std::snprintf(text, sizeof text, "; the first at (%d, %d): %06lx, not %06lx",
                    static_cast<int>(i % width), static_cast<int>(i / width), actual[i],
                    expected[i]);
      first = text;
    }
  }
  return count == 0 ? "" : std::to_string(count) + " pixels differ" + first;
}

TEST_F(Headless, AnAccentPlaneIsWrittenBesideEachFrameAndShownOverIt) {
  const ProgramRun run =
      run_program(WINDOW_TEST_SCENE_PATH,
                  {"--frames", "2", "--out", out(), "--accent", "red", "--no-invert"}, {"DISPLAY"});
  ASSERT_TRUE(run.exited_with(0)) << run.err;
  // The summary line about refreshes belongs to the full and partial modes; an instant run prints
  // nothing.
  EXPECT_EQ(run.out, "");
  // The scene and its accent are drawn into two separate frames, so each can be compared with its
  // own file and both can be combined for the PNG.
  PanelTestFrame drawn(kSceneWidth, kSceneHeight);
  draw_window_scene(drawn.renderer, 2, "", "");
  PanelTestFrame accent(kSceneWidth, kSceneHeight);
  draw_window_scene_accent(accent.renderer);

  // The black and white plane as it is; the accent plane with accent ink
  // as PBM's 1, which is black and reads back as a clear pixel.
  FrameImage pbm;
  FrameImage accent_pbm;
  std::string error;
  ASSERT_TRUE(read_frame_file(out() + "/frame-0002.pbm", pbm, error)) << error;
  ASSERT_TRUE(read_frame_file(out() + "/frame-0002-accent.pbm", accent_pbm, error)) << error;
  EXPECT_EQ(frame_picture(pbm.bits.data(), pbm.width, pbm.height), drawn.picture());
  // Inverted to match the file's way of reading back, then inverted back below, because the PNG
  // check after it asks for the ink itself through pixel(). Leaving out the second inversion would
  // turn everything but the ink red.
  accent.renderer.invert_buffer();
  EXPECT_EQ(frame_picture(accent_pbm.bits.data(), accent_pbm.width, accent_pbm.height),
            accent.picture());
  accent.renderer.invert_buffer();

  // The PNG: accent ink wins over black and white.
  std::vector<Rgb> expected;
  for (int y = 0; y < kSceneHeight; ++y) {
    for (int x = 0; x < kSceneWidth; ++x) {
      expected.push_back(accent.pixel(x, y) ? kRed : drawn.pixel(x, y) ? kWhite : kBlack);
    }
  }
  EXPECT_EQ(colour_difference(png_colours(out() + "/frame-0002.png", kSceneWidth, kSceneHeight),
                              expected),
            "");
  EXPECT_FALSE(fs::exists(out() + "/refresh-log.csv")) << "instant refresh: no log";
  EXPECT_FALSE(fs::exists(out() + "/frame-0002-shown.png"));
}

TEST_F(Headless, PartialRefreshWritesThePanelAsShownWithGhostsOutlinesAndTheLog) {
  // --no-invert keeps the schedule out of the way, and no --full-every is given, so after the
  // first full refresh the later ones stay partial and their ghosts remain in the picture.
  const ProgramRun run = run_program(
      WINDOW_TEST_SCENE_PATH,
      {"--frames", "3", "--out", out(), "--refresh", "partial", "--no-invert", "--show-windows"},
      {"DISPLAY"});
  ASSERT_TRUE(run.exited_with(0)) << run.err;
  // Ticks at 0.5 s (full, 2 s), 2.5 s and 3.0 s (partial, 0.3 s each):
  // 2.6 s of 3.5 s.
  EXPECT_EQ(run.out,
            "window_test_scene: 3 refreshes (1 full, 2 partial) over 3.5 s, 74% of the time "
            "refreshing\n");
  // Only the tick's digit changes: columns 43 to 47 of rows 42 to 46, one
  // byte column.
  EXPECT_EQ(refresh_log(),
            "tick,kind,x,y,w,h,ms\n"
            "1,full,0,0,296,128,2000\n"
            "2,partial,40,42,8,5,300\n"
            "3,partial,40,42,8,5,300\n");
  for (int tick = 1; tick <= 3; ++tick) {
    // Adds the tick to the failures inside the loop, whose messages name only a pixel.
    SCOPED_TRACE("tick " + std::to_string(tick));
    std::vector<Rgb> expected = scene_after_partial_refreshes(tick);
    // Tick 1 is a full refresh and gets no border.
    if (tick > 1) {
      // The partial window's border, over the ghosts.
      for (int y = 42; y <= 46; ++y) {
        for (int x = 40; x <= 47; ++x) {
          // The window is 8 x 5 pixels: its border takes 8 + 8 + 3 + 3 = 22 of the 40, and the 18
          // inside keep the digit and its ghosts. The numbers are those of the log rows above, so
          // a scene that draws its digit elsewhere changes both.
          if (y == 42 || y == 46 || x == 40 || x == 47) expected[y * kSceneWidth + x] = kOutline;
        }
      }
    }
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%04d-shown.png", tick);
    EXPECT_EQ(colour_difference(png_colours(out() + name, kSceneWidth, kSceneHeight), expected),
              "");
  }
}

TEST_F(Headless, EachTicksFilesAreWrittenAllOrNone) {
  // Tick 2's panel as shown cannot be written: a folder has its name.
  fs::create_directories(dir / "frames" / "frame-0002-shown.png");
  // An accent and a partial refresh together make four files a tick, the largest set. The blocked
  // one is only one of them, so the others show whether the tick is undone as a whole.
  const ProgramRun run = run_program(
      WINDOW_TEST_SCENE_PATH,
      {"--frames", "3", "--out", out(), "--accent", "red", "--refresh", "partial"}, {"DISPLAY"});
  EXPECT_TRUE(run.exited_with(1)) << run.err;
  EXPECT_EQ(run.err, "window_test_scene: " + out() +
                         "/frame-0002-shown.png: is a folder; an output must be a file\n");
  // The tick before the failure stays complete.
  for (const char* name :
       {"frame-0001.pbm", "frame-0001-accent.pbm", "frame-0001.png", "frame-0001-shown.png"}) {
    EXPECT_TRUE(fs::exists(out() + "/" + name)) << name;
  }
  // Nothing remains of tick 2, not even the files whose names were free. Tick 3 was never begun,
  // and the log is missing as well, so its presence marks a run that reached its end.
  for (const char* name : {"frame-0002.pbm", "frame-0002-accent.pbm", "frame-0002.png",
                           "frame-0003.pbm", "refresh-log.csv"}) {
    EXPECT_FALSE(fs::exists(out() + "/" + name)) << name;
  }
}

TEST_F(Headless, FullRefreshOfTheDemoLogsOnlyTheTicksThatShowSomethingNew) {
  // Tick 1 at 0.5 s refreshes until 2.5 s. Ticks 2 to 8 then follow at half seconds, from 2.5 to
  // 5.5 s; tick 8 refreshes until 7.5 s, where tick 9 falls, and the run ends at 8.0 s. Two
  // refreshes of 2 s are 4 of 8 seconds, the 50% below.
  const ProgramRun run = run_program(
      DEMO_FRAMES_PATH, {"--frames", "9", "--out", out(), "--refresh", "full"}, {"DISPLAY"});
  ASSERT_TRUE(run.exited_with(0)) << run.err;
  // The demo frame changes only when the eighth tick inverts it.
  EXPECT_EQ(run.out,
            "demo_frames: 2 refreshes (2 full, 0 partial) over 8.0 s, 50% of the time "
            "refreshing\n");
  // A tick without a change still gets a row, with kind "none" and zeros, so the log has one row
  // for every tick.
  EXPECT_EQ(refresh_log(),
            "tick,kind,x,y,w,h,ms\n"
            "1,full,0,0,400,300,2000\n"
            "2,none,0,0,0,0,0\n"
            "3,none,0,0,0,0,0\n"
            "4,none,0,0,0,0,0\n"
            "5,none,0,0,0,0,0\n"
            "6,none,0,0,0,0,0\n"
            "7,none,0,0,0,0,0\n"
            "8,full,0,0,400,300,2000\n"
            "9,none,0,0,0,0,0\n");
  // A full refresh leaves no ghost: the panel as shown is the frame.
  for (const char* tick : {"0001", "0009"}) {
    // Tick 9 has no refresh of its own, so its picture of the panel must still be the inverted
    // frame that tick 8 left there.
    const std::string base = out() + "/frame-" + tick;
    EXPECT_EQ(png_colours(base + "-shown.png", 400, 300), png_colours(base + ".png", 400, 300))
        << tick;
  }
}

// A firmware's frames, from a stand-in for qemu, refreshed as e-paper
// does: black, white, then black again.
TEST_F(Headless, AFirmwaresFramesArePlayedThroughTheRefreshToo) {
  const std::string firmware = (dir / "firmware.elf").string();
  std::ofstream(firmware, std::ios::binary) << checked_elf();
  // The bytes "000" make an all clear, black frame and "377" an all set, white one. The sleep at
  // the end leaves it to the program to stop after the third frame.
  const std::string path =
      write_stand_in(dir.string(), stand_in_frame(1, "000") + stand_in_frame(2, "377") +
                                       stand_in_frame(3, "000") + "exec sleep 60");
  // Tick 1 at 0.5 s needs no refresh. Tick 2 at 1.0 s is full and lasts until 3.0 s, where tick 3
  // starts its 0.3 s, and the run ends at 3.5 s: 2.3 / 3.5 is 66%.
  const ProgramRun run = run_program(DEMO_FRAMES_PATH,
                                     {"--from-qemu", firmware, "--board", "microbit", "--frames",
                                      "3", "--out", out(), "--refresh", "partial"},
                                     {"DISPLAY", "PATH=" + path});
  ASSERT_TRUE(run.exited_with(0)) << run.err;
  // The clear first frame shows nothing new; the white one is the first
  // refresh, a full one; the black one a partial refresh of the whole
  // panel: 2.3 s of 3.5 s.
  EXPECT_EQ(run.out,
            "demo_frames: 2 refreshes (1 full, 1 partial) over 3.5 s, 66% of the time "
            "refreshing\n");
  // The first refresh is a full one even in partial mode, and it is the first real change that
  // counts, not the first tick.
  EXPECT_EQ(refresh_log(),
            "tick,kind,x,y,w,h,ms\n"
            "1,none,0,0,0,0,0\n"
            "2,full,0,0,400,300,2000\n"
            "3,partial,0,0,400,300,300\n");
  // Every pixel black, with a ghost of one eighth of its white.
  EXPECT_EQ(png_colours(out() + "/frame-0003-shown.png", 400, 300),
            std::vector<Rgb>(400 * 300, 0x202020));
  // On a panel mounted turned, the firmware's frames are kept as it sent
  // them, and the panel as it looks is seen as mounted.
  const ProgramRun turned =
      run_program(DEMO_FRAMES_PATH,
                  {"--from-qemu", firmware, "--board", "microbit", "--frames", "3", "--out", out(),
                   "--refresh", "partial", "--rotate", "90"},
                  {"DISPLAY", "PATH=" + path});
  ASSERT_TRUE(turned.exited_with(0)) << turned.err;
  // The frame's own picture stays 400 x 300 with --rotate 90.
  EXPECT_EQ(png_colours(out() + "/frame-0003.png", 400, 300), std::vector<Rgb>(400 * 300, kBlack));
  // The picture of the panel has its sides exchanged, 300 x 400. The ghost grey is the same as
  // before: an eighth of 255 is 31.9, which gives 32 or 0x20 in each channel.
  EXPECT_EQ(png_colours(out() + "/frame-0003-shown.png", 300, 400),
            std::vector<Rgb>(300 * 400, 0x202020));
  // No --frames here, so this is the window's mode, yet the refusal comes with status 2 and
  // without a display. Only the first line is compared, which leaves room for more text after it.
  const ProgramRun accent = run_program(
      DEMO_FRAMES_PATH, {"--from-qemu", firmware, "--board", "microbit", "--accent", "red"},
      {"DISPLAY", "PATH=" + path});
  EXPECT_TRUE(accent.exited_with(2)) << accent.err;
  EXPECT_EQ(accent.err.substr(0, accent.err.find('\n')),
            "demo_frames: --accent cannot be given with --from-qemu: a firmware's frames are black "
            "and white");
}

// ---- A panel mounted turned, headless --------------------------------------

// A text-art picture of the panel as mounted, `width` x `height`, in the
// native order of a panel mounted `turns` quarter turns clockwise: the
// mounted top left is the native top left at 0, top right at 1, bottom
// right at 2, bottom left at 3.
std::string mounted_to_native(const std::string& art, int width, int height, int turns) {
  // An odd number of quarter turns exchanges the sides: a picture mounted 128 wide and 296 high
  // belongs to a native frame of 296 x 128.
  const int native_width = turns % 2 == 0 ? width : height;
  const int native_height = turns % 2 == 0 ? height : width;
  std::string native;
  // Walks the native pixels in their order and looks up for each the mounted pixel (x, y) that
  // lies there, so the result is built row by row without gaps. At turns 1 and 296 x 128 native,
  // pixel (295, 0) takes x = 0 and y = 295 - 295 = 0: the mounted top left lands at the native top
  // right.
  for (int ny = 0; ny < native_height; ++ny) {
    for (int nx = 0; nx < native_width; ++nx) {
      int x = nx;
      int y = ny;
      if (turns == 1) {
        x = ny;
        y = native_width - 1 - nx;
      } else if (turns == 2) {
        x = native_width - 1 - nx;
        y = native_height - 1 - ny;
      } else if (turns == 3) {
        x = native_height - 1 - ny;
        y = nx;
      }
      // Each row of the text ends in a newline, so a row is width + 1 characters long. The text
      // must have exactly this width and height, or the lookup reads the wrong character.
      native += art[static_cast<size_t>(y) * (width + 1) + x];
    }
    native += '\n';
  }
  return native;
}

// One way of mounting the panel with the options to try it with.
struct TurnedRun {
  const char* name;
  const char* degrees;
  // Has to agree with `degrees`: the program is given the one, and the expected picture is
  // computed from the other.
  int turns;
  std::vector<std::string> more;  // further options
};

// GoogleTest finds this function through the type's namespace and prints the name of the case in
// failure messages; otherwise it would print the struct's raw bytes.
void PrintTo(const TurnedRun& run, std::ostream* os) { *os << run.name; }

// Takes WithParamInterface and not TestWithParam, because TestWithParam is itself derived from
// testing::Test, which Headless already brings in.
class TurnedHeadless : public Headless, public ::testing::WithParamInterface<TurnedRun> {};

// The scene drawn turned is the scene drawn upright on a frame of the
// mounted size, put into the native order: the frames hold that, the
// panel as it looks shows the upright drawing itself.
TEST_P(TurnedHeadless, FramesAreNativeAndThePanelAsShownIsMounted) {
  const TurnedRun& c = GetParam();
  std::vector<std::string> args = {"--frames",    "2",        "--out",  out(),
                                   "--no-invert", "--rotate", c.degrees};
  args.insert(args.end(), c.more.begin(), c.more.end());
  const ProgramRun run = run_program(WINDOW_TEST_SCENE_PATH, args, {"DISPLAY"});
  ASSERT_TRUE(run.exited_with(0)) << run.err;
  EXPECT_EQ(run.err, "");
  // The size of the panel as mounted. The files in native order keep the scene's own size at every
  // turn.
  const bool odd = c.turns % 2 == 1;
  const int width = odd ? kSceneHeight : kSceneWidth;
  const int height = odd ? kSceneWidth : kSceneHeight;
  // Both switches are read from the words themselves, so a case has to use the spelling with two
  // words: "--refresh=partial" would not be found here, and the wrong picture would be expected.
  const bool with_accent = std::find(args.begin(), args.end(), "--accent") != args.end();
  const bool partial = std::find(args.begin(), args.end(), "partial") != args.end();
  // The scene is drawn anew for the mounted size and not turned afterwards, so its layout follows
  // the sides as the viewer sees them.
  PanelTestFrame upright(width, height);
  draw_window_scene(upright.renderer, 2, "", "");
  if (with_accent) draw_window_scene_accent(upright.accent);

  FrameImage pbm;
  std::string error;
  ASSERT_TRUE(read_frame_file(out() + "/frame-0002.pbm", pbm, error)) << error;
  // Comparing in the native order checks the direction of the turn too: a program that turned the
  // wrong way would give a frame of the right size with the picture upside down.
  EXPECT_EQ(frame_picture(pbm.bits.data(), pbm.width, pbm.height),
            mounted_to_native(upright.picture(), width, height, c.turns));
  EXPECT_EQ(png_colours(out() + "/frame-0002.png", kSceneWidth, kSceneHeight).size(),
            static_cast<size_t>(kSceneWidth) * kSceneHeight)
      << "the frame's picture is the PBM's, in the native order";
  if (with_accent) {
    FrameImage accent_pbm;
    ASSERT_TRUE(read_frame_file(out() + "/frame-0002-accent.pbm", accent_pbm, error)) << error;
    // Accent ink is PBM's 1, which reads back as a clear pixel.
    std::string ink = mounted_to_native(upright.accent_picture(), width, height, c.turns);
    // Exchanges "#" and "." in one pass and leaves the newlines alone. Two replacements one after
    // the other would turn everything into the same character.
    for (char& p : ink) p = p == '#' ? '.' : p == '.' ? '#' : p;
    EXPECT_EQ(frame_picture(accent_pbm.bits.data(), accent_pbm.width, accent_pbm.height), ink);
  }

  const std::string shown = out() + "/frame-0002-shown.png";
  // The fourth case ends here: no turn and no refresh, so there is nothing to show that the
  // frame's own picture does not.
  if (c.turns == 0 && !partial) {
    EXPECT_FALSE(fs::exists(shown)) << "upright and instant, the panel as shown is the frame";
    return;
  }
  std::vector<Rgb> expected;
  // The picture after partial refreshes holds ghosts and is computed elsewhere. That branch does
  // not consider the accent, so a case giving both an accent and a partial refresh would need more
  // here.
  if (partial) {
    expected = scene_after_partial_refreshes(2, "", width, height);
  } else {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        expected.push_back(with_accent && frame_pixel(upright.accent_bytes(), width, height, x, y)
                               ? kRed
                           : upright.pixel(x, y) ? kWhite
                                                 : kBlack);
      }
    }
  }
  // Passes the mounted width, so that a reported position is right for the turned picture too.
  EXPECT_EQ(colour_difference(png_colours(shown, width, height), expected, width), "");
  if (partial) {
    const std::string log = refresh_log();
    // Cuts out the first two lines: the inner find gives the end of the heading, the outer one the
    // end of the first row, and + 1 keeps its newline. The panel is seen as 128 x 296 in this
    // case, yet the row says 296,128.
    EXPECT_EQ(log.substr(0, log.find('\n', log.find('\n') + 1) + 1),
              "tick,kind,x,y,w,h,ms\n1,full,0,0,296,128,2000\n")
        << "the log's windows are in the native order";
  }
}

// Every turn appears once, each of the three real ones joined with another feature that must cope
// with it: an accent plane, drawing in bands, and partial refreshes.
INSTANTIATE_TEST_SUITE_P(
    Rotate, TurnedHeadless,
    ::testing::Values(TurnedRun{"QuarterWithAnAccent", "90", 1, {"--accent", "red"}},
                      TurnedRun{"HalfInBands", "180", 2, {"--bands", "7"}},
                      TurnedRun{
                          "ThreeQuartersRefreshedInParts", "270", 3, {"--refresh", "partial"}},
                      TurnedRun{"NoneWritesNoShownPicture", "0", 0, {}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The option itself is valid, and window_test_scene takes it. It is refused because of what this
// program draws, with status 2 as for a bad command line, but without the line that points to
// --help.
TEST(WindowProgram, AnAccentForAProgramThatDrawsNoneIsRefused) {
  const ProgramRun run = run_program(DEMO_FRAMES_PATH, {"--accent", "red"}, {"DISPLAY"});
  EXPECT_TRUE(run.exited_with(2)) << run.err;
  EXPECT_EQ(run.err, "demo_frames: --accent: this program draws in black and white only\n");
}

}  // namespace
