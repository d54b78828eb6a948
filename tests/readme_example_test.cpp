// The example that the README shows runs here, and the README shows it as
// it is.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "examples/badge.cpp"
#include "testing/panel_testing.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool set(const std::vector<unsigned char>& frame, int x, int y) {
  return frame_pixel(frame.data(), 400, 300, x, y);
}

TEST(ReadmeExample, DrawsTheBadge) {
  std::vector<unsigned char> frame(15000, 0xAA);
  draw_badge(frame.data());
  EXPECT_FALSE(set(frame, 0, 0)) << "the rounded corner leaves the corner pixel clear";
  EXPECT_TRUE(set(frame, 200, 0)) << "the top edge";
  EXPECT_TRUE(set(frame, 200, 250)) << "the filled band";
  EXPECT_FALSE(set(frame, 350, 250)) << "the disc cleared into the band";
  EXPECT_FALSE(set(frame, 350, 270)) << "90 degrees lies outside the arc's 200 to 340";
  EXPECT_TRUE(set(frame, 350, 230)) << "the arc at 270 degrees";
  EXPECT_FALSE(set(frame, 100, 100)) << "cleared background";
}

TEST(ReadmeExample, TheReadmeShowsTheExampleVerbatim) {
  const std::string example = read_file(PROJECT_SOURCE_DIR "/examples/badge.cpp");
  const std::string readme = read_file(PROJECT_SOURCE_DIR "/README.md");
  ASSERT_FALSE(example.empty());
  EXPECT_NE(readme.find("```cpp\n" + example + "```"), std::string::npos)
      << "README.md should show examples/badge.cpp exactly, in a cpp block";
}

TEST(ReadmeExample, TheReadmeShowsTheDemoFirmwareVerbatim) {
  const std::string firmware = read_file(PROJECT_SOURCE_DIR "/firmware/firmware_demo.cpp");
  const std::string readme = read_file(PROJECT_SOURCE_DIR "/README.md");
  ASSERT_FALSE(firmware.empty());
  EXPECT_NE(readme.find("```cpp\n" + firmware + "```"), std::string::npos)
      << "README.md should show firmware/firmware_demo.cpp exactly, in a cpp block";
}

}  // namespace
