// The example that the README shows runs here, and the README shows it and
// the other programs it shows whole as they are.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "examples/badge.cpp"
#include "testing/panel_testing.h"

namespace {

std::string read_file(const std::string& path) {
  // A file that cannot be opened gives an empty string, not an error, so callers have to look for
  // that.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool set(const std::vector<unsigned char>& frame, int x, int y) {
  // Fixed to the badge's frame of 400 x 300 pixels.
  return frame_pixel(frame.data(), 400, 300, x, y);
}

TEST(ReadmeExample, DrawsTheBadge) {
  // 400 * 300 / 8 = 15000 bytes. Every second bit starts out set, so the checks for clear pixels
  // test that draw_badge() clears the frame itself.
  std::vector<unsigned char> frame(15000, 0xAA);
  draw_badge(frame.data());
  EXPECT_FALSE(set(frame, 0, 0)) << "the rounded corner leaves the corner pixel clear";
  EXPECT_TRUE(set(frame, 200, 0)) << "the top edge";
  EXPECT_TRUE(set(frame, 200, 250)) << "the filled band";
  EXPECT_FALSE(set(frame, 350, 250)) << "the disc cleared into the band";
  // y grows downwards, so 90 degrees is the point below (350, 250) and 270 degrees the one above
  // it.
  EXPECT_FALSE(set(frame, 350, 270)) << "90 degrees lies outside the arc's 200 to 340";
  EXPECT_TRUE(set(frame, 350, 230)) << "the arc at 270 degrees";
  EXPECT_FALSE(set(frame, 100, 100)) << "cleared background";
}

// The programs the README shows whole, each in a cpp block exactly as the
// file holds it.
struct ShownFile {
  const char* name;
  const char* path;  // from the project's root
};

class ReadmeShows : public ::testing::TestWithParam<ShownFile> {};

TEST_P(ReadmeShows, TheFileVerbatim) {
  const std::string file = read_file(PROJECT_SOURCE_DIR "/" + std::string(GetParam().path));
  const std::string readme = read_file(PROJECT_SOURCE_DIR "/README.md");
  // Without this a missing file would have the test search for an empty block.
  ASSERT_FALSE(file.empty()) << GetParam().path;
  // The closing fence follows the file's last byte directly, so the file has to end with a line
  // end, and a block with even one line more or less does not match.
  EXPECT_NE(readme.find("```cpp\n" + file + "```"), std::string::npos)
      << "README.md should show " << GetParam().path << " exactly, in a cpp block";
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadmeShows,
    ::testing::Values(ShownFile{"Badge", "examples/badge.cpp"},
                      ShownFile{"DemoFirmware", "firmware/firmware_demo.cpp"},
                      ShownFile{"WindowProgram", "examples/hello_window.cpp"},
                      ShownFile{"PortraitProgram", "examples/door_sign.cpp"},
                      ShownFile{"PageLoop", "examples/page_loop.cpp"},
                      ShownFile{"TurnedPanel", "examples/turned_panel.cpp"},
                      ShownFile{"GoldenTest", "examples/weather_station/weather_station_test.cpp"},
                      ShownFile{"WeatherStation", "examples/weather_station/main.cpp"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
