// The demo frame: the embedded picture keeps clear of the text, and the
// scene is exactly the reviewed golden frame, with the command line's
// glyphs where a command is typed.
#include "emulator/demo_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "assets/girl_at_desk.h"
#include "emulator/frame.h"
#include "emulator/terminal.h"
#include "emulator/tick.h"
#include "tests/emulator_expected_frames.h"

namespace {

// Rows follow each other with no padding and the leftmost pixel is a byte's highest bit; a clear
// bit is dark. Pixel (9, 1) is index 409: byte 51, shifted right by 6.
bool picture_dark(int x, int y) {
  const int i = y * kGirlAtDeskWidth + x;
  return ((girl_at_desk[i / 8] >> (7 - i % 8)) & 1) == 0;
}

TEST(Picture, IsAFullFrameWithAMostlyLightBackground) {
  EXPECT_EQ(kGirlAtDeskWidth, 400);
  EXPECT_EQ(kGirlAtDeskHeight, 300);
  EXPECT_EQ(sizeof girl_at_desk, 15000u);
  // The bounds come to 16800 and 24000 of the 120000 pixels; one dark pixel in six would be 20000.
  int dark = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) dark += picture_dark(x, y) ? 1 : 0;
  // About five pixels in six are light background.
  EXPECT_GE(dark, 120000 * 14 / 100);
  EXPECT_LE(dark, 120000 * 20 / 100);
}

TEST(Picture, KeepsItsDarkShapesClearOfTheTitleAndTheCommandLine) {
  // Each extreme starts beyond the far side, so the first dark pixel replaces it. In a picture
  // with no dark pixel these starting values satisfy the four bounds below, and only the check for
  // 147 fails.
  int left = 400, right = -1, top = 300, bottom = -1;
  int first_in_command_rows = 400;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) {
      if (!picture_dark(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      if (y >= 270 && y <= 277) first_in_command_rows = std::min(first_in_command_rows, x);
    }
  }
  EXPECT_GE(left, 143);
  EXPECT_LE(right, 388);
  EXPECT_GE(top, 90);
  EXPECT_LE(bottom, 294);
  EXPECT_EQ(first_in_command_rows, 147) << "19 characters of command line fit before the picture";
}

// The typed line lives in globals that outlast a test, so it is emptied both before and after each
// one.
class DemoScene : public ::testing::Test {
 protected:
  void SetUp() override { set_command(""); }
  void TearDown() override { set_command(""); }

  // Zeroing the whole buffer first keeps the tail of a longer earlier line from showing behind a
  // shorter one. The copy has no bound of its own: the line must fit command_buffer, and the
  // longest used here has 255 characters.
  static void set_command(const std::string& line) {
    std::memset(command_buffer, 0, sizeof command_buffer);
    std::memcpy(command_buffer, line.data(), line.size());
    command_buffer_index = static_cast<int>(line.size());
  }

  // The scene drawn on a cleared frame.
  static FrameImage scene_frame() {
    FrameImage frame{kPanelWidth, kPanelHeight, std::vector<unsigned char>(kPanelBytes, 0)};
    LowLevelRenderer renderer(frame.bits.data(), kPanelWidth, kPanelHeight);
    draw_demo_scene(renderer);
    return frame;
  }
};

// The panel's frame buffer as a frame.
FrameImage panel_frame() {
  // Copies the bytes, so a frame taken after one tick stays as it was while later ticks draw into
  // bit_buffer.
  return FrameImage{kPanelWidth, kPanelHeight,
                    std::vector<unsigned char>(bit_buffer, bit_buffer + kPanelBytes)};
}

TEST_F(DemoScene, EmptyLineDrawsTheGoldenFrame) {
  EXPECT_EQ(describe_difference(scene_frame(), expected_frame("", false)), "")
      << "the golden frame is tests/golden/demo_frame.pbm";
}

TEST_F(DemoScene, TheTicksShowItAsDrawnThenInverted) {
  set_command("inbox");
  PanelTick panel(kPanelWidth, kPanelHeight, bit_buffer, demo_tick_draw());
  for (int tick = 1; tick <= 8; ++tick) {
    panel.tick(true, command_buffer);
    if (tick == 1 || tick == 7) {
      EXPECT_EQ(describe_difference(panel_frame(), expected_frame("inbox", false)), "")
          << "tick " << tick;
    }
  }
  // The loop has ended, so this is the frame of tick 8.
  EXPECT_EQ(describe_difference(panel_frame(), expected_frame("inbox", true)), "");
  EXPECT_TRUE(panel_frame().pixel(0, 0)) << "top left is white inverted";
}

TEST_F(DemoScene, ShortCommandLineSitsWhollyOnLightBackground) {
  const std::string line = "skip a bold pink ox";  // 19 characters
  ASSERT_EQ(line.size(), 19u);
  set_command(line);
  EXPECT_EQ(describe_difference(scene_frame(), expected_frame(line, false)), "");
  for (int y = 0; y < 8; ++y) {
    for (size_t i = 0; i < line.size(); ++i) {
      for (int x = 0; x < 6; ++x) {
        // Left edge of the character's cell plus the column within it; only inked pixels of the 6
        // x 8 cell have to miss the picture.
        const int px =
            expected_frames::kCommandX + static_cast<int>(i) * expected_frames::kAdvance + x;
        if (expected_frames::glyph_ink(line[i], x, y)) {
          EXPECT_FALSE(picture_dark(px, expected_frames::kCommandY + y))
              << "the command line meets the picture at (" << px << ", "
              << expected_frames::kCommandY + y << ")";
        }
      }
    }
  }
}

TEST_F(DemoScene, LongCommandLineShowsItsFirst56Characters) {
  std::string line;
  // Runs from '!' to '~' and starts again after 94 characters, with no blank among them; the 56th
  // is 'X'.
  for (int i = 0; i < 255; ++i) line += static_cast<char>('!' + i % 94);
  set_command(line);
  const FrameImage full = scene_frame();
  set_command(line.substr(0, 56));
  // Equal frames show that characters 57 to 255 leave no mark; the shorter line below shows that
  // the 56th does.
  EXPECT_EQ(describe_difference(scene_frame(), full), "");
  set_command(line.substr(0, 55));
  EXPECT_NE(describe_difference(scene_frame(), full), "")
      << "the 56th character still shows its first five columns";
}

TEST_F(DemoScene, LeavesTheCommandLineFontSet) {
  std::vector<unsigned char> frame(kPanelBytes, 0);
  LowLevelRenderer renderer(frame.data(), kPanelWidth, kPanelHeight);
  draw_demo_scene(renderer);
  std::vector<unsigned char> probe(kPanelBytes, 0);
  LowLevelRenderer expected(probe.data(), kPanelWidth, kPanelHeight);
  expected.set_font(&font_SUPERDIG_obj);
  // Wipes the scene's pixels but not the renderer's state, so the '0' is drawn in whatever font
  // the scene left set. No set_font call may come between, or the comparison would prove nothing.
  std::memset(frame.data(), 0, frame.size());
  renderer.draw_char_vcol(0, 0, '0');
  expected.draw_char_vcol(0, 0, '0');
  EXPECT_EQ(frame, probe);
}

}  // namespace
