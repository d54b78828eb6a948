// The window program that the README shows whole builds, and its headless
// frames hold what it draws (readme_example_test checks that the README
// shows it as it is).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/panel_testing.h"
#include "tests/run_program.h"

#ifndef HELLO_WINDOW_PATH
#error "HELLO_WINDOW_PATH, the built example's path, is set by the build"
#endif

namespace {

TEST(ReadmeWindowExample, DrawsItsScreenHeadless) {
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / "readme_window_example_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const ProgramRun run = run_program(
      HELLO_WINDOW_PATH, {"--frames", "3", "--out", dir.string(), "--command", "hi"}, {"DISPLAY"});
  ASSERT_TRUE(run.exited_with(0)) << run.err;
  FrameImage frame;
  std::string error;
  ASSERT_TRUE(read_frame_file((dir / "frame-0003.pbm").string(), frame, error)) << error;
  // The same lines drawn here, at the places the README's program uses.
  PanelTestFrame expected(296, 128);
  expected.renderer.set_font(&font_HUNTER_obj);
  // Five cells of 8 columns, 1 apart, at scale 4: 44 * 4 = 176 wide.
  expected.renderer.draw_string_scaled((296 - 176) / 2, 12, "HELLO", 4, 1);
  expected.renderer.set_font(&font_5x5_obj);
  expected.renderer.draw_string_scaled(8, 80, "tick 3", 1, 1);
  expected.renderer.draw_string_scaled(8, 96, "type a line and press Enter", 1, 1);
  expected.renderer.draw_string_scaled(8, 112, "> hi", 1, 1);
  EXPECT_EQ(frame_picture(frame.bits.data(), frame.width, frame.height), expected.picture());
  std::filesystem::remove_all(dir);
}

}  // namespace
