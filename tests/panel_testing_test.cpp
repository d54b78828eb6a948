// The testing library as a user's suite meets it: frames as text art, frame
// files written and read back, and golden comparison passing, failing with
// its pictures, and updating.
#include "testing/panel_testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/picture_bytes.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are stored, which the comparisons of raw PBM files need. A
// file that cannot be opened yields an empty string, so a missing file and an empty one look the
// same to the caller.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file,
// so the next line of a test can already read it. The stream creates no folders: the one in the
// path must exist.
void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A 5 x 3 frame whose rows start mid-byte: (0, 0), (4, 0) and (3, 2) set,
// that is pixels 0, 4 and 13.
const unsigned char kSmallFrame[] = {0x88, 0x04};
// The same frame as text: 0x88 is 1000 1000, pixels 0 and 4 of row 0; 0x04 in the second byte is
// pixel 8 + 5 = 13, and 13 = 2 * 5 + 3 puts it at column 3 of row 2.
const char kSmallPicture[] =
    "#...#\n"
    ".....\n"
    "...#.\n";

TEST(TextArt, ShowsTheFrameRowByRow) {
  EXPECT_EQ(frame_picture(kSmallFrame, 5, 3), kSmallPicture);
  // (3, 2) is pixel 13 and (2, 2) is pixel 12, its neighbour in the same byte, so a bit order read
  // from the wrong end would show here.
  EXPECT_TRUE(frame_pixel(kSmallFrame, 5, 3, 3, 2));
  EXPECT_FALSE(frame_pixel(kSmallFrame, 5, 3, 2, 2));
  EXPECT_FALSE(frame_pixel(kSmallFrame, 5, 3, 5, 0)) << "outside the frame";
  EXPECT_FALSE(frame_pixel(kSmallFrame, 5, 3, -1, 0)) << "outside the frame";
}

TEST(TextArt, ReadsBackIntoTheFramePacking) {
  FrameImage image;
  std::string error;
  ASSERT_TRUE(frame_from_picture(kSmallPicture, image, error)) << error;
  EXPECT_EQ(image.width, 5);
  EXPECT_EQ(image.height, 3);
  // Fifteen pixels take two bytes, and the sixteenth bit belongs to no pixel. Comparing whole
  // bytes therefore also requires that this spare bit is left clear.
  EXPECT_EQ(image.bits, std::vector<unsigned char>({0x88, 0x04}));
}

TEST(TextArt, RefusesBadArtWithLineAndReason) {
  FrameImage image;
  std::string error;
  // Lines and columns in the messages count from 1, unlike the pixel coordinates elsewhere in
  // these tests. For the empty picture further down only the refusal is checked, not its wording.
  EXPECT_FALSE(frame_from_picture("#..\n#.\n", image, error));
  EXPECT_EQ(error, "line 2: 2 pixels, the first line has 3");
  EXPECT_FALSE(frame_from_picture("#..\n#x.\n", image, error));
  EXPECT_EQ(error, "line 2, column 2: 'x' is neither '#' (set) nor '.' (clear)");
  EXPECT_FALSE(frame_from_picture("", image, error));
}

TEST(FrameFiles, PbmMarksSetPixelsWithZeroAndPadsEachRow) {
  // 10 x 2: (0, 0) and (9, 1) set. Row 0: pixel 0 is 0, pixels 1 to 9 are 1,
  // then padding: 0111 1111 1100 0000. Row 1: pixels 0 to 8 are 1, pixel 9
  // is 0: 1111 1111 1000 0000.
  PanelTestFrame frame(10, 2);
  frame.renderer.set_pixel(0, 0, true);
  frame.renderer.set_pixel(9, 1, true);
  // The length is given because the raster is binary: 8 bytes of header and 2 rows of 2 bytes make
  // 12. The frame itself packs its 20 pixels without row padding into 3 bytes, so the encoder has
  // to realign row 1, which starts at bit 10.
  EXPECT_EQ(encode_pbm(frame.bytes(), 10, 2), std::string("P4\n10 2\n\x7F\xC0\xFF\x80", 12));
}

// Gives each test a folder of its own below the temporary directory. The folder is named after the
// test alone, without its suite, so tests of this fixture and of those derived from it need
// different names if they may run at the same time.
class FrameFileFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(testing::TempDir()) /
          ("panel_testing_test." +
           std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A failed run leaves its folder behind, and old files in it could let a test pass or fail
    // wrongly. Removing a folder that does not exist is no error.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // After a failure the files stay, so that they can be looked at; the next run of the same test
    // removes them in SetUp.
    if (!HasFailure()) fs::remove_all(dir);
  }
  // The name may hold subfolders, as in "out/x.png". Only the path is built; nothing is created.
  std::string file(const std::string& name) const { return (dir / name).string(); }

  fs::path dir;
};

TEST_F(FrameFileFolder, PbmAndPngReadBackAsTheFrame) {
  FrameImage pbm;
  FrameImage png;
  std::string error;
  write_bytes(file("f.pbm"), encode_pbm(kSmallFrame, 5, 3));
  // The first colour is that of set pixels, the second that of clear ones. With white for set and
  // black for clear, reading the file back gives the same bits.
  write_bytes(file("f.png"), encode_png(kSmallFrame, 5, 3, 3, {255, 255, 255}, {0, 0, 0}));
  ASSERT_TRUE(read_frame_file(file("f.pbm"), pbm, error)) << error;
  EXPECT_EQ(frame_picture(pbm.bits.data(), pbm.width, pbm.height), kSmallPicture);
  // The PNG is magnified three times: 15 x 9, each pixel a 3 x 3 block.
  ASSERT_TRUE(read_frame_file(file("f.png"), png, error)) << error;
  ASSERT_EQ(png.width, 15);
  ASSERT_EQ(png.height, 9);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 15; ++x) {
      // Dividing by 3 maps each magnified pixel to its source: columns 9 to 11 all come from
      // column 3. Checking all 135 pixels catches blocks that are shifted or of uneven size.
      EXPECT_EQ(png.pixel(x, y), frame_pixel(kSmallFrame, 5, 3, x / 3, y / 3))
          << "(" << x << ", " << y << ")";
    }
  }
}

TEST_F(FrameFileFolder, PngUsesTheColoursGiven) {
  write_bytes(file("c.png"), encode_png(kSmallFrame, 5, 3, 1, {236, 233, 224}, {60, 62, 68}));
  int w = 0;
  int h = 0;
  std::vector<unsigned char> rgb;
  std::string error;
  ASSERT_TRUE(read_png_rgb(file("c.png"), w, h, rgb, error)) << error;
  ASSERT_EQ(rgb.size(), 5u * 3 * 3);
  // Pixel 0 is set and takes the first colour; pixel 1, at bytes 3 to 5, is clear and takes the
  // second. The samples are compared as int so that a failure prints numbers and not characters.
  EXPECT_EQ(std::vector<int>({rgb[0], rgb[1], rgb[2]}), std::vector<int>({236, 233, 224}));
  EXPECT_EQ(std::vector<int>({rgb[3], rgb[4], rgb[5]}), std::vector<int>({60, 62, 68}));
}

// Sixteen-bit samples count by their high byte: 0x8000 is grey 128, set;
// 0x7FFF is 127, clear.
TEST_F(FrameFileFolder, SixteenBitPngsReadByTheirHighByte) {
  write_bytes(file("grey16.png"), png_of_grey16(4, 1, {0x0000, 0x7FFF, 0x8000, 0xFFFF}));
  FrameImage image;
  std::string error;
  ASSERT_TRUE(read_frame_file(file("grey16.png"), image, error)) << error;
  // The boundary lies between the two middle samples: 127 reads as clear and 128 as set.
  EXPECT_EQ(frame_picture(image.bits.data(), image.width, image.height), "..##\n");
  int w = 0;
  int h = 0;
  std::vector<unsigned char> rgb;
  ASSERT_TRUE(read_png_rgb(file("grey16.png"), w, h, rgb, error)) << error;
  EXPECT_EQ(std::vector<int>(rgb.begin(), rgb.end()),
            std::vector<int>({0, 0, 0, 127, 127, 127, 128, 128, 128, 255, 255, 255}));
}

// Colours are read from whole PNG files within the limits that frames are
// read with, and from nothing else: not from a TGA header that would decode
// to gigabytes, nor from a PGM without pixels.
TEST_F(FrameFileFolder, PngColoursComeFromWholePngsWithinTheLimits) {
  // A whole file to cut from. The last 12 bytes of a PNG are its end chunk, so taking off 20 also
  // cuts 8 bytes from the chunk before it.
  std::string whole = encode_png(kSmallFrame, 5, 3, 4, {255, 255, 255}, {0, 0, 0});
  struct Bad {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // All the names end in .png, so the first two cases show that the content decides and not the
  // extension. The huge one must be refused on the size it claims, before room for its pixels is
  // needed.
  const Bad cases[] = {
      {"tga.png", tga_header(2, 35074, 19196, 24) + "12345", "not a PNG file"},
      {"pgm.png", "P5 30g\n255\n12345", "not a PNG file"},
      {"huge.png", png_claiming(60000, 60000),
       "the picture is 60000 x 60000 pixels; pictures of at most 16384 pixels a side and "
       "67108864 pixels in all are read"},
      {"cut.png", whole.substr(0, whole.size() - 20), "the raster is cut short"},
  };
  for (const Bad& c : cases) {
    write_bytes(file(c.name), c.bytes);
    int w = 0;
    int h = 0;
    std::vector<unsigned char> rgb;
    std::string error;
    EXPECT_FALSE(read_png_rgb(file(c.name), w, h, rgb, error)) << c.name;
    EXPECT_EQ(error, file(c.name) + ": " + c.reason);
  }
  FrameImage image;
  std::string error;
  // The frame reader keeps the same limits as the colour reader.
  EXPECT_FALSE(read_frame_file(file("huge.png"), image, error));
  // Searching backwards from position 0 can only match at the start, so this tests for a prefix;
  // what follows the semicolon is left open.
  EXPECT_EQ(error.rfind(file("huge.png") + ": the picture is 60000 x 60000 pixels;", 0), 0u)
      << error;
}

TEST_F(FrameFileFolder, PlainPbmWithCommentsReads) {
  // In a plain PBM a 1 is black, which reads as a clear pixel, so the digits are the inverse of
  // the picture: 0 1 1 1 0 becomes "#...#". Digits may be spaced or run together, and comments may
  // stand between rows.
  write_bytes(file("p1.pbm"), "P1\n# a comment\n5 3\n0 1 1 1 0\n11111\n# more\n1 1 1 0 1\n");
  FrameImage image;
  std::string error;
  ASSERT_TRUE(read_frame_file(file("p1.pbm"), image, error)) << error;
  EXPECT_EQ(frame_picture(image.bits.data(), image.width, image.height), kSmallPicture);
}

TEST_F(FrameFileFolder, BadFilesAreRefusedWithPathAndReason) {
  struct Bad {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // A P4 row of 16 pixels takes 2 bytes, so 2 rows need 4 and the first case holds 3. The strings
  // with a length need it for their raw bytes: the last one is the 8-byte PNG signature and two
  // zero bytes, which would otherwise end the string.
  const Bad cases[] = {
      {"short.pbm", std::string("P4\n16 2\n\xFF\xFF\xFF", 11),
       "the raster is cut short: 3 of 4 bytes"},
      {"size.pbm", "P4\n0 2\n", "the picture has no pixels (0 x 2)"},
      {"header.pbm", "P4\nwide\n", "expected the width, a number, but found 'w'"},
      {"stray.pbm", "P1\n2 1\n0 2\n", "pixel 2 is '2'; a P1 raster holds only 0 and 1"},
      {"text.png", "hello", "neither a PBM (P4 or P1) nor a PNG file"},
      {"cut.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "the raster is cut short"},
  };
  for (const Bad& c : cases) {
    write_bytes(file(c.name), c.bytes);
    FrameImage image;
    std::string error;
    EXPECT_FALSE(read_frame_file(file(c.name), image, error)) << c.name;
    EXPECT_EQ(error.rfind(file(c.name) + ": " + c.reason, 0), 0u) << error;
  }
  FrameImage image;
  std::string error;
  EXPECT_FALSE(read_frame_file(file("missing.pbm"), image, error));
  EXPECT_EQ(error, file("missing.pbm") + ": cannot be opened (No such file or directory)");
}

TEST_F(FrameFileFolder, AFailedWriteLeavesNothingBehind) {
  std::string error;
  EXPECT_FALSE(write_file_whole(file("no-such-folder/f.pbm"), "P4\n1 1\n\x80", error));
  EXPECT_EQ(error.rfind(file("no-such-folder/f.pbm") + ": cannot be written", 0), 0u) << error;
  ASSERT_TRUE(write_file_whole(file("f.pbm"), "data", error)) << error;
  int entries = 0;
  // Counting the entries, not just looking for the file, shows that neither the failed write nor
  // the good one left a temporary file in the folder.
  for (const auto& entry : fs::directory_iterator(dir)) {
    ++entries;
    EXPECT_EQ(entry.path().filename(), "f.pbm");
  }
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(read_bytes(file("f.pbm")), "data");
}

// Golden files, with the environment of a CI run: the pictures of a
// mismatch go to a folder of the test's own, and updating is off unless a
// test turns it on.
class Golden : public FrameFileFolder {
 protected:
  // The base must run first: it empties and recreates the folder in which "out" is then made. The
  // update variable is cleared because a value inherited from the shell would make every
  // comparison rewrite its golden file and pass.
  void SetUp() override {
    FrameFileFolder::SetUp();
    fs::create_directories(dir / "out");
    setenv("PANEL_TEST_OUTPUT_DIR", file("out").c_str(), 1);
    unsetenv("PANEL_UPDATE_GOLDEN");
    // A 6 x 4 frame with a 2 x 2 block at (1, 1).
    frame.renderer.draw_filled_rectangle(1, 1, 2, 2, true);
  }
  // The environment belongs to the whole process, so later tests would otherwise write their
  // pictures to a folder that the base is about to remove.
  void TearDown() override {
    unsetenv("PANEL_TEST_OUTPUT_DIR");
    unsetenv("PANEL_UPDATE_GOLDEN");
    FrameFileFolder::TearDown();
  }
  // Builds the path of a failure picture from suite, test, stem of the golden file and suffix. The
  // stem is fixed, so it serves only for golden files called "block".
  std::string output(const std::string& suffix) const {
    return file("out/Golden." +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-block" + suffix);
  }

  PanelTestFrame frame{6, 4};
};

// Rows 1 and 2 have columns 1 and 2 set, written as zeros: 1001 11 and two padding bits give 0x9C.
// Rows 0 and 3 are clear: 1111 11 and padding give 0xFC.
TEST_F(Golden, PassesOnTheSameBitsInEitherFormat) {
  // The golden files by hand: PBM rows of one byte, set pixels as 0 bits.
  write_bytes(file("block.pbm"), std::string("P4\n6 4\n\xFC\x9C\x9C\xFC", 11));
  EXPECT_TRUE(frame.matches_golden(file("block.pbm")));
  write_bytes(file("block.png"), encode_png(frame.bytes(), 6, 4, 1, {255, 255, 255}, {0, 0, 0}));
  EXPECT_TRUE(frame.matches_golden(file("block.png")));
  EXPECT_TRUE(fs::is_empty(dir / "out")) << "a pass writes no pictures";
}

TEST_F(Golden, FailsWithTheCountTheFirstPixelsAndThreePictures) {
  // The golden block sits one column further right: (1, 1) and (1, 2) are
  // set only in the frame, (3, 1) and (3, 2) only in the golden file.
  write_bytes(file("block.pbm"), std::string("P4\n6 4\n\xFC\xCC\xCC\xFC", 11));
  // The result is kept and not asserted on directly, because its message is examined below.
  // Differences are listed row by row, so (3, 1) comes before (1, 2).
  const testing::AssertionResult result = frame.matches_golden(file("block.pbm"));
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find("4 of 24 pixels differ from the golden file " + file("block.pbm") +
                         ", within columns 1-3 and rows 1-2; the first:\n"
                         "  (1, 1): set in the frame, clear in the golden file\n"
                         "  (3, 1): clear in the frame, set in the golden file\n"),
            std::string::npos)
      << message;
  for (const char* suffix : {"-expected.png", "-actual.png", "-diff.png"}) {
    EXPECT_NE(message.find(output(suffix)), std::string::npos) << message;
    EXPECT_TRUE(fs::exists(output(suffix))) << output(suffix);
  }
  // The diff, magnified 8 times (800 / 6 is above the cap): red where only
  // the frame is set, blue where only the golden file is, dimmed elsewhere.
  int w = 0;
  int h = 0;
  std::vector<unsigned char> rgb;
  std::string error;
  ASSERT_TRUE(read_png_rgb(output("-diff.png"), w, h, rgb, error)) << error;
  ASSERT_EQ(w, 48);
  ASSERT_EQ(h, 32);
  auto at = [&](int x, int y) {
    const unsigned char* p = rgb.data() + (y * w + x) * 3;
    return std::vector<int>({p[0], p[1], p[2]});
  };
  // The samples lie at different places in their 8 x 8 blocks: here the middle, then the last
  // corner, then the first corner. Together they show that a block is filled to its edges.
  EXPECT_EQ(at(1 * 8 + 4, 1 * 8 + 4), std::vector<int>({255, 40, 40}));
  EXPECT_EQ(at(3 * 8 + 7, 2 * 8 + 7), std::vector<int>({40, 120, 255}));
  EXPECT_EQ(at(2 * 8, 1 * 8), std::vector<int>({150, 150, 150})) << "set in both";
  EXPECT_EQ(at(0, 0), std::vector<int>({40, 40, 40})) << "clear in both";
  FrameImage actual;
  ASSERT_TRUE(read_frame_file(output("-actual.png"), actual, error)) << error;
  // The block covers pixels 8 to 23 both ways at this magnification: (8, 8) is its first corner,
  // (23, 23) its last, and (7, 7) lies just outside.
  EXPECT_TRUE(actual.pixel(8, 8) && !actual.pixel(7, 7) && actual.pixel(23, 23));
}

TEST_F(Golden, FailsOnAnotherSizeOrAMissingFile) {
  // One row of 8 pixels, all set, is a single zero byte, which the explicit length of 8 keeps in
  // the string.
  write_bytes(file("block.pbm"), std::string("P4\n8 1\n\x00", 8));
  testing::AssertionResult result = frame.matches_golden(file("block.pbm"));
  ASSERT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("the frame is 6 x 4, the golden file"),
            std::string::npos)
      << result.message();
  EXPECT_NE(std::string(result.message()).find("is 8 x 1"), std::string::npos);

  result = frame.matches_golden(file("none.pbm"));
  ASSERT_FALSE(result);
  EXPECT_NE(std::string(result.message())
                .find("does not exist; run the test with "
                      "PANEL_UPDATE_GOLDEN=1"),
            std::string::npos)
      << result.message();
  EXPECT_FALSE(frame.matches_golden(file("block.bmp")));
}

TEST_F(Golden, UpdatingWritesTheGoldenFileAndPasses) {
  write_bytes(file("block.pbm"), std::string("P4\n6 4\n\xFF\xFF\xFF\xFF", 11));
  setenv("PANEL_UPDATE_GOLDEN", "1", 1);
  // The old golden file is all clear and does not match, yet the call passes because it rewrites
  // the file. The second call also has to create the folders on the way.
  EXPECT_TRUE(frame.matches_golden(file("block.pbm")));
  EXPECT_TRUE(frame.matches_golden(file("new/folder/block.png")));
  unsetenv("PANEL_UPDATE_GOLDEN");
  EXPECT_EQ(read_bytes(file("block.pbm")), std::string("P4\n6 4\n\xFC\x9C\x9C\xFC", 11));
  // With updating off again these are real comparisons, so they show that the files just written
  // hold the frame.
  EXPECT_TRUE(frame.matches_golden(file("block.pbm")));
  EXPECT_TRUE(frame.matches_golden(file("new/folder/block.png")));
  // PANEL_UPDATE_GOLDEN=0 means off.
  setenv("PANEL_UPDATE_GOLDEN", "0", 1);
  // The extra pixel makes the frame differ from the golden file. If "0" counted as on, the file
  // would be rewritten and the call would pass.
  frame.renderer.set_pixel(5, 3, true);
  EXPECT_FALSE(frame.matches_golden(file("block.pbm")));
}

}  // namespace
