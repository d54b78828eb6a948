// What a GoogleTest suite needs to check panel frames: a pixel of a frame,
// a frame as text art ('#' set, '.' clear) for small expectations written
// in the test, and comparison with a golden PBM or PNG file for whole
// screens.
//
//   PanelTestFrame frame(296, 128);
//   draw_my_screen(frame.renderer);
//   EXPECT_TRUE(frame.matches_golden(GOLDEN_DIR "/my_screen.pbm"));
//
// On a mismatch the expected frame, the actual one and a picture of their
// difference (magnified; set only in the frame red, set only in the golden
// file blue) are written as PNG files, and the failure message gives the
// number of differing pixels, the first of them and the files' paths. The
// files go to the folder named by PANEL_TEST_OUTPUT_DIR, else to the folder
// of the test's --gtest_output report, else to panel-test-output/ in the
// working folder.
//
// With PANEL_UPDATE_GOLDEN=1 in the environment the comparison writes the
// frame to the golden file instead (in the format its extension names,
// folders made as needed) and passes.
#ifndef TESTING_PANEL_TESTING_H
#define TESTING_PANEL_TESTING_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_files/frame_files.h"
#include "renderer/low_level_render.h"

// Whether pixel (x, y) of a width x height frame is set; false outside it.
bool frame_pixel(const unsigned char* frame, int width, int height, int x, int y);

// The frame as text art: '#' for a set pixel, '.' for a clear one, one line
// per row, each ended by '\n'.
std::string frame_picture(const unsigned char* frame, int width, int height);

// The frame that text art describes: rows of '#' and '.' of equal length,
// each ended by '\n' (the last may lack it). On bad art returns false and
// says which line and why in `error`.
bool frame_from_picture(const std::string& art, FrameImage& image, std::string& error);

// Compares the frame with the golden file (.pbm or .png), as described
// above.
testing::AssertionResult matches_golden(const unsigned char* frame, int width, int height,
                                        const std::string& golden_path);

// The folder where the pictures of a mismatch are written.
std::string panel_test_output_dir();

// A frame buffer that owns its bytes, every pixel clear, and a renderer
// over it.
class PanelTestFrame {
 public:
  PanelTestFrame(int frame_width, int frame_height);
  PanelTestFrame(const PanelTestFrame&) = delete;
  PanelTestFrame& operator=(const PanelTestFrame&) = delete;

  unsigned char* bytes() { return storage.data(); }
  const unsigned char* bytes() const { return storage.data(); }
  bool pixel(int x, int y) const { return frame_pixel(bytes(), width, height, x, y); }
  std::string picture() const { return frame_picture(bytes(), width, height); }
  testing::AssertionResult matches_golden(const std::string& golden_path) const {
    return ::matches_golden(bytes(), width, height, golden_path);
  }

  const int width;
  const int height;

 private:
  std::vector<unsigned char> storage;

 public:
  LowLevelRenderer renderer;
};

#endif  // TESTING_PANEL_TESTING_H
