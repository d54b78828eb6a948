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
//
// A three-colour frame has an accent plane beside it (1 = accent ink, as
// PanelTestFrame's `accent` draws it). Its golden file lies beside the
// frame's, with "-accent" before the extension, as the headless mode
// writes frame-0001-accent.pbm beside frame-0001.pbm, and shows accent ink
// black (PBM's 1, or a dark PNG pixel). A frame without accent ink needs
// no such file; updating writes it only for a frame with accent ink, and
// removes one left from before. The pictures of a mismatch then show the
// accent in red, and the difference also marks accent ink only in the
// frame magenta and only in the golden file green.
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
// above; a frame with no accent plane has no accent ink, so an accent
// golden file beside it must hold none either.
testing::AssertionResult matches_golden(const unsigned char* frame, int width, int height,
                                        const std::string& golden_path);

// The same for a three-colour frame: both planes, `accent` (null: none)
// with accent_golden_path(golden_path).
testing::AssertionResult matches_golden(const unsigned char* frame, const unsigned char* accent,
                                        int width, int height, const std::string& golden_path);

// Where the accent plane's golden file of `golden_path` lies:
// "golden/screen.pbm" gives "golden/screen-accent.pbm".
std::string accent_golden_path(const std::string& golden_path);

// The folder where the pictures of a mismatch are written.
std::string panel_test_output_dir();

// A frame buffer that owns its bytes, every pixel clear, and a renderer
// over it; and an accent plane of the same size, clear too, with its own
// renderer, for a three-colour panel.
class PanelTestFrame {
 public:
  PanelTestFrame(int frame_width, int frame_height);
  PanelTestFrame(const PanelTestFrame&) = delete;
  PanelTestFrame& operator=(const PanelTestFrame&) = delete;

  unsigned char* bytes() { return storage.data(); }
  const unsigned char* bytes() const { return storage.data(); }
  bool pixel(int x, int y) const { return frame_pixel(bytes(), width, height, x, y); }
  std::string picture() const { return frame_picture(bytes(), width, height); }
  unsigned char* accent_bytes() { return accent_storage.data(); }
  const unsigned char* accent_bytes() const { return accent_storage.data(); }
  // The accent plane as text art, '#' for accent ink.
  std::string accent_picture() const { return frame_picture(accent_bytes(), width, height); }
  // Both planes against the golden files.
  testing::AssertionResult matches_golden(const std::string& golden_path) const {
    return ::matches_golden(bytes(), accent_bytes(), width, height, golden_path);
  }

  const int width;
  const int height;

 private:
  std::vector<unsigned char> storage;
  std::vector<unsigned char> accent_storage;

 public:
  LowLevelRenderer renderer;
  LowLevelRenderer accent;  // draws on the accent plane
};

#endif  // TESTING_PANEL_TESTING_H
