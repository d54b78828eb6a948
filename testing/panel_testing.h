// What a GoogleTest suite needs to check panel frames: the test frame and
// the text art of testing/panel_test_frame.h for small expectations written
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

#include "frame_files/frame_files.h"
#include "renderer/low_level_render.h"
#include "testing/panel_test_frame.h"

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

#endif  // TESTING_PANEL_TESTING_H
