// The picture packer, run as a user runs it on pictures the test writes:
// two-colour pictures in every format pack exactly and in both polarities,
// resizing averages in linear light and keeps the aspect, each dither
// gives a gradient the density it should have, and damaged or unknown files
// are refused without output.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/picture_bytes.h"
#include "tests/tool_folder_test.h"

namespace {

// A packed result: the light/dark picture as text art, '#' dark, '.' light.
struct Packed {
  // The tool's exit status. When it is not 0, pack() stops after the errors, and the fields below
  // keep their defaults.
  int status = -1;
  std::string errors;
  std::string header;
  // Width and height are read from the header, and are -1 when it lacks the constant looked for.
  int width = 0;
  int height = 0;
  // The array's elements in order, each from 0 to 255.
  std::vector<int> bytes;
};

class ImagePack : public ToolFolderTest {
 protected:
  // Runs the tool on a file in the test's folder and reads back the two files it writes. The
  // options go onto the command line unquoted, so that one string can hold several; a caller that
  // passes a path must quote it itself.
  Packed pack(const std::string& input, const std::string& options = "") const {
    const ToolRun r = run_tool(std::string(IMAGE_PACK_PATH) + " '" + path(input) + "' '" +
                               path("out") + "' " + options);
    Packed p;
    p.status = r.status;
    p.errors = r.errors;
    // A refused picture leaves no output to read, so parsing stops here and the caller judges
    // status and errors.
    if (p.status != 0) return p;
    p.header = read(path("out.h"));
    const std::string source = read(path("out.cpp"));
    // The constant's name is the array's name plus "_width". A run with --name therefore leaves
    // width and height at -1, and such a test has to look at the header text itself.
    p.width = number_after(p.header, "constexpr int out_width = ");
    p.height = number_after(p.header, "constexpr int out_height = ");
    // Starts behind the array's opening brace, so that nothing before it can be taken for an
    // element. If the brace is missing, the searches return npos and bytes stays empty.
    std::size_t at = source.find("] = {");
    const std::size_t end = source.find("};", at);
    // The loop ends at the first "0x" past the closing brace, or when there is none, since npos is
    // the largest size_t and so not below end.
    while ((at = source.find("0x", at)) < end) {
      p.bytes.push_back(std::stoi(source.substr(at + 2, 2), nullptr, 16));
      // Steps over "0x" and its two digits, which relies on each element being written with
      // exactly two.
      at += 4;
    }
    return p;
  }

  // atoi stops at the first character that is not a digit, here the semicolon after the constant.
  // A missing key gives -1, which cannot be confused with a real size.
  static int number_after(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size());
  }
};

// Reads a pixel by the rule the tool packs with: rows follow each other without padding, top bit
// first. At width 10, (0, 1) is bit 10, so byte 1 is shifted right by 5. There is no range check;
// the coordinates must lie inside the picture.
bool bit(const Packed& p, int x, int y) {
  const int i = y * p.width + x;
  return ((p.bytes[static_cast<std::size_t>(i / 8)] >> (7 - i % 8)) & 1) != 0;
}

// The packed bits as text art, one line per row: '1' and '0'.
std::string bits_of(const Packed& p) {
  std::string art;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) art += bit(p, x, y) ? '1' : '0';
    art += '\n';
  }
  return art;
}

// Gray bytes (0 black, 255 white) of a picture given as text art: '#'
// black, '.' white.
std::vector<unsigned char> gray_of(const std::string& art, int& w, int& h) {
  std::vector<unsigned char> gray;
  std::istringstream in(art);
  std::string row;
  // The caller's h is counted up from zero here. w is set from each row, so the rows must be
  // equally long, and it keeps its old value when the art is empty.
  h = 0;
  // The newline that ends the last row does not start another one, so three lines of art give h =
  // 3.
  while (std::getline(in, row)) {
    w = static_cast<int>(row.size());
    for (char c : row) gray.push_back(c == '#' ? 0 : 255);
    ++h;
  }
  return gray;
}

// The callback stb's writers hand their output to. It can be called many times for one picture, so
// the data is added to the string that context points to and never replaces it.
void append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
}

// A 10 x 3 picture that is not symmetric in any way, so that a mirrored or
// shifted result shows.
const char* const kTwoColours =
    "#.##...#.#\n"
    "..#.###..#\n"
    "##......##\n";

// The same pixels, light as 1.
const char* const kTwoColoursBits =
    "0100111010\n"
    "1101000110\n"
    "0011111100\n";

struct Format {
  const char* name;
  // All writers below share this signature, so one test body can run each of them. They expect w *
  // h gray bytes, row after row without padding.
  std::string (*encode)(const std::vector<unsigned char>& gray, int w, int h);
};

// The last argument of the stb call is the distance between rows in bytes, which is w at one byte
// per pixel.
std::string png(const std::vector<unsigned char>& gray, int w, int h) {
  std::string out;
  stbi_write_png_to_func(append, &out, w, h, 1, gray.data(), w);
  return out;
}
std::string rgba_png(const std::vector<unsigned char>& gray, int w, int h) {
  std::vector<unsigned char> rgba;
  // Every pixel is opaque, so the alpha channel is present but must not change the result.
  for (unsigned char g : gray) rgba.insert(rgba.end(), {g, g, g, 255});
  std::string out;
  stbi_write_png_to_func(append, &out, w, h, 4, rgba.data(), 4 * w);
  return out;
}
std::string bmp(const std::vector<unsigned char>& gray, int w, int h) {
  std::string out;
  stbi_write_bmp_to_func(append, &out, w, h, 1, gray.data());
  return out;
}
// Whether stb run-length encodes is decided by its global stbi_write_tga_with_rle, which
// plain_tga() switches off for one call.
std::string tga(const std::vector<unsigned char>& gray, int w, int h) {
  std::string out;
  stbi_write_tga_to_func(append, &out, w, h, 1, gray.data());
  return out;
}
// 100 is the highest quality, yet the compression still loses detail, so the caller must not
// expect single pixels to come back exactly.
std::string jpeg(const std::vector<unsigned char>& gray, int w, int h) {
  std::string out;
  stbi_write_jpg_to_func(append, &out, w, h, 1, gray.data(), 100);
  return out;
}
// A GIF of two colours, black (0) and white (1). The LZW codes are all
// literals, with a clear code after every two, so that they stay 3 bits
// wide: enough for a writer of a few lines.
std::string gif(const std::vector<unsigned char>& gray, int w, int h) {
  std::string data;
  unsigned bits = 0;
  int count = 0;
  // Adds a 3-bit code above the bits still waiting and moves out each full byte, lowest bits
  // first. Clear, black, white are 4, 0, 1: together 0x44, with one zero bit left over for the
  // next byte.
  const auto emit = [&](unsigned code) {
    bits |= code << count;
    count += 3;
    while (count >= 8) {
      data += static_cast<char>(bits & 0xFF);
      bits >>= 8;
      count -= 8;
    }
  };
  for (std::size_t i = 0; i < gray.size(); ++i) {
    // The first literal after a clear adds no table entry and the second adds number 6. Without
    // further clears the table would fill up to 8 entries, and a decoder would then expect 4-bit
    // codes.
    if (i % 2 == 0) emit(4);  // clear
    emit(gray[i] == 0 ? 0 : 1);
  }
  emit(5);  // end
  // The last codes rarely end on a byte boundary; the remaining bits go out with zeros above them.
  if (count > 0) data += static_cast<char>(bits & 0xFF);
  // Low byte first, as GIF stores its sizes. v must lie between 0 and 65535.
  const auto le16 = [](int v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  };
  // The strings with zero bytes are given explicit lengths, since a plain literal would end at its
  // first zero. The final 2 is the LZW code size, which makes 4 the clear code and 5 the end code.
  std::string out = "GIF89a" + le16(w) + le16(h) + std::string("\x80\x00\x00", 3) +
                    std::string("\x00\x00\x00\xFF\xFF\xFF", 6) + "," + le16(0) + le16(0) + le16(w) +
                    le16(h) + std::string("\x00\x02", 2);
  // GIF data comes in blocks with their length in one byte in front, so a block holds at most 255
  // bytes. A block of length 0, added at the return, ends the data.
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::string block = data.substr(at, 255);
    out += static_cast<char>(block.size());
    out += block;
  }
  return out + std::string("\x00", 1) + ";";
}
std::string pbm_text(const std::vector<unsigned char>& gray, int w, int h) {
  std::string out = "P1\n# a comment\n" + std::to_string(w) + " " + std::to_string(h) + "\n";
  // In PBM a 1 is black, the reverse of the gray values. Only every third digit has a space before
  // it, so the reader must accept digits that touch as well as digits set apart.
  for (int i = 0; i < w * h; ++i) out += gray[i] == 0 ? (i % 3 ? "1" : " 1") : (i % 3 ? "0" : " 0");
  return out + "\n";
}
std::string pbm_binary(const std::vector<unsigned char>& gray, int w, int h) {
  std::string out = "P4\n" + std::to_string(w) + " " + std::to_string(h) + "\n";
  for (int y = 0; y < h; ++y) {
    // PBM pads every row to a whole byte, unlike the packed result: the 10 x 3 picture takes 2
    // bytes a row and 6 in all, where the tool's array takes 4.
    for (int b = 0; b < (w + 7) / 8; ++b) {
      int byte = 0;
      // The second condition stops at the row's end, so the padding bits stay 0 and no pixel of
      // the next row is read.
      for (int k = 0; k < 8 && b * 8 + k < w; ++k) {
        if (gray[y * w + b * 8 + k] == 0) byte |= 0x80 >> k;
      }
      out += static_cast<char>(byte);
    }
  }
  return out;
}
std::string pgm_text(const std::vector<unsigned char>& gray, int w, int h) {
  // The largest value is 15, not 255, so white arrives as 15 and passes the threshold only if the
  // reader scales by the maximum in the header.
  std::string out = "P2\n" + std::to_string(w) + " " + std::to_string(h) + "\n15\n";
  for (int i = 0; i < w * h; ++i) out += gray[i] == 0 ? "0 " : "15 ";
  return out;
}
std::string pgm_binary(const std::vector<unsigned char>& gray, int w, int h) {
  // Exactly one newline follows the maximum; the raster begins with the very next byte.
  return "P5\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" +
         std::string(gray.begin(), gray.end());
}
std::string ppm_binary(const std::vector<unsigned char>& gray, int w, int h) {
  // The header sits on one line with blanks between its fields, while the other netpbm writers
  // here use newlines.
  std::string out = "P6 " + std::to_string(w) + " " + std::to_string(h) + " 255\n";
  for (unsigned char g : gray) out += std::string(3, static_cast<char>(g));
  return out;
}

class TwoColours : public ImagePack, public ::testing::WithParamInterface<Format> {};

// Runs the tool twice on the same file, without and with --invert. The second run writes to the
// same output names, which does no harm because pack() has already read the first result into
// light.
TEST_P(TwoColours, PackExactlyWithLightAsOneAndDarkAsOneWhenInverted) {
  int w = 0;
  int h = 0;
  std::vector<unsigned char> gray = gray_of(kTwoColours, w, h);
  std::string encoded;
  if (std::string(GetParam().name) == "Jpeg") {
    // JPEG works in 8 x 8 blocks: each art pixel becomes a block, so that
    // the picture survives the compression, and is shrunk back.
    std::vector<unsigned char> big;
    for (int y = 0; y < h * 8; ++y)
      for (int x = 0; x < w * 8; ++x) big.push_back(gray[(y / 8) * w + x / 8]);
    // The enlarged picture is 80 x 24; --size 10x3 then averages each 8 x 8 block back into one
    // pixel.
    encoded = GetParam().encode(big, w * 8, h * 8);
  } else {
    encoded = GetParam().encode(gray, w, h);
  }
  // The name has no extension, so the tool has to recognise the format by its content.
  write("in", encoded);
  const std::string size = std::string(GetParam().name) == "Jpeg" ? "--size 10x3" : "";
  const Packed light = pack("in", size);
  ASSERT_EQ(light.status, 0) << light.errors;
  EXPECT_EQ(light.width, 10);
  EXPECT_EQ(light.height, 3);
  // This must stop the test on failure, because bit() indexes the array unchecked and the next
  // lines read up to byte 3.
  ASSERT_EQ(light.bytes.size(), 4u);  // 30 bits
  EXPECT_EQ(bits_of(light), kTwoColoursBits);
  EXPECT_EQ(light.bytes[3] & 0x03, 0);  // the spare bits stay clear
  EXPECT_NE(light.header.find("A 1 bit is a light pixel, a 0 bit a dark one."), std::string::npos);
  EXPECT_NE(light.header.find("constexpr bool out_dark_bit = false;"), std::string::npos);

  const Packed dark = pack("in", size + " --invert");
  ASSERT_EQ(dark.status, 0) << dark.errors;
  std::string inverted = kTwoColoursBits;
  // Swaps the digits and leaves the newlines, so the text still compares row by row.
  for (char& c : inverted) c = c == '1' ? '0' : c == '0' ? '1' : c;
  EXPECT_EQ(bits_of(dark), inverted);
  EXPECT_NE(dark.header.find("A 1 bit is a dark pixel, a 0 bit a light one."), std::string::npos);
  EXPECT_NE(dark.header.find("constexpr bool out_dark_bit = true;"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TwoColours,
    ::testing::Values(Format{"Png", png}, Format{"PngWithAlpha", rgba_png}, Format{"Bmp", bmp},
                      Format{"Gif", gif}, Format{"Tga", tga}, Format{"Jpeg", jpeg},
                      Format{"PbmText", pbm_text}, Format{"PbmBinary", pbm_binary},
                      Format{"PgmText", pgm_text}, Format{"PgmBinary", pgm_binary},
                      Format{"PpmBinary", ppm_binary}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Transparency is blended over white in linear light. Half-transparent black becomes about 0.5, a
// stored gray near 187 and so above the default threshold of 128; blending the stored values would
// give 127, which is dark.
TEST_F(ImagePack, TransparentPixelsArePaper) {
  // Black, transparent black, half-transparent black (linear 0.5: light).
  const unsigned char rgba[] = {0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 128};
  std::string out;
  stbi_write_png_to_func(append, &out, 3, 1, 4, rgba, 12);
  write("in.png", out);
  const Packed p = pack("in.png");
  ASSERT_EQ(p.status, 0) << p.errors;
  EXPECT_EQ(bits_of(p), "011\n");
}

TEST_F(ImagePack, TheThresholdIsAGrayValueAsStored) {
  // Gray values 0, 99, 100, 101, 255.
  const unsigned char gray[] = {0, 99, 100, 101, 255};
  std::string out;
  stbi_write_png_to_func(append, &out, 5, 1, 1, gray, 5);
  write("in.png", out);
  Packed p = pack("in.png", "--threshold 100");
  ASSERT_EQ(p.status, 0) << p.errors;
  // The threshold itself counts as light: 99 is dark, 100 and 101 are light.
  EXPECT_EQ(bits_of(p), "00111\n");
  p = pack("in.png");  // 128 by default
  EXPECT_EQ(bits_of(p), "00001\n");
  // At 0 no value lies below the threshold, so even black comes out light.
  p = pack("in.png", "--threshold 0");
  EXPECT_EQ(bits_of(p), "11111\n");
}

// Columns of one-pixel black and white stripes average to half the light,
// linear 0.5, which is sRGB gray 187.5: light at threshold 187, dark at 188.
// An average of the stored values (127.5) would be dark at 128 already.
TEST_F(ImagePack, ResizingAveragesTheAreaInLinearLight) {
  std::vector<unsigned char> gray;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) gray.push_back(x % 2 == 0 ? 0 : 255);
  write("stripes.png", png(gray, 8, 4));
  // Each result pixel covers 2 x 2 source pixels, one black column and one white. Asking at 187
  // and at 188 pins the average between two neighbouring gray values.
  Packed p = pack("stripes.png", "--size 4x2 --threshold 187");
  ASSERT_EQ(p.status, 0) << p.errors;
  EXPECT_EQ(bits_of(p), "1111\n1111\n");
  p = pack("stripes.png", "--size 4x2 --threshold 188");
  EXPECT_EQ(bits_of(p), "0000\n0000\n");

  // 2 x 2 blocks shrink to single pixels exactly.
  int w = 0;
  int h = 0;
  const std::vector<unsigned char> blocks = gray_of(
      "##..##\n"
      "##..##\n"
      "..##..\n"
      "..##..\n",
      w, h);
  write("blocks.png", png(blocks, w, h));
  // The blocks line up with the result's pixels, so nothing black is averaged with white, and any
  // shift in the sampling would blur the pattern.
  p = pack("blocks.png", "--size 3x2");
  ASSERT_EQ(p.status, 0) << p.errors;
  EXPECT_EQ(bits_of(p), "010\n101\n");
}

struct SizeCase {
  const char* name;
  // Goes onto the command line as it is; an empty string asks for no resizing.
  const char* option;
  int width, height;  // expected from a 64 x 32 picture
};

class ImagePackSizes : public ImagePack, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ImagePackSizes, KeepTheAspectUnlessBothSidesAreGiven) {
  // The content is plain white because only the sizes and the number of bytes are looked at.
  write("wide.png", png(std::vector<unsigned char>(64 * 32, 255), 64, 32));
  const Packed p = pack("wide.png", GetParam().option);
  ASSERT_EQ(p.status, 0) << p.errors;
  EXPECT_EQ(p.width, GetParam().width);
  EXPECT_EQ(p.height, GetParam().height);
  // Partial bytes count as whole ones: 30 x 30 is 900 bits and takes 113 bytes.
  EXPECT_EQ(p.bytes.size(), static_cast<std::size_t>((p.width * p.height + 7) / 8));
}

// --fit uses the smaller of the two scales, and enlarges too. For 400x30 these are 6.25 and
// 0.9375, which gives 60 x 30. In --size a 0 stands for the side to derive: 20x0 from 64 x 32
// gives a height of 10.
INSTANTIATE_TEST_SUITE_P(Sizes, ImagePackSizes,
                         ::testing::Values(SizeCase{"Unchanged", "", 64, 32},
                                           SizeCase{"FitNarrowBox", "--fit 40x40", 40, 20},
                                           SizeCase{"FitFlatBox", "--fit 400x30", 60, 30},
                                           SizeCase{"FitLarger", "--fit 400x300", 400, 200},
                                           SizeCase{"SizeExact", "--size 30x30", 30, 30},
                                           SizeCase{"SizeHeightFromAspect", "--size 20x0", 20, 10},
                                           SizeCase{"SizeWidthFromAspect", "--size 0x5", 10, 5}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

struct DitherCase {
  const char* name;
  const char* option;
  bool linear;       // keeps linear brightness; otherwise the stored gray
  // Inclusive band numbers from 0 to 7. Bands outside them are still checked for growing brighter
  // from one to the next.
  int first, last;   // bands held to the brightness
  double tolerance;  // for the light share of each of them
};

class ImagePackDither : public ImagePack, public ::testing::WithParamInterface<DitherCase> {};

double linear(double srgb) {
  return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
}

// A gradient from black to white, 256 columns by 64 rows. In each band of
// 32 columns the share of light pixels matches the band's mean brightness:
// in linear light, which is what the eye averages on the panel, or for
// Atkinson's lighter look the mean stored gray value.
TEST_P(ImagePackDither, GivesAGradientItsBrightness) {
  const DitherCase& c = GetParam();
  std::vector<unsigned char> gray;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 256; ++x) gray.push_back(static_cast<unsigned char>(x));
  write("gradient.png", png(gray, 256, 64));
  const Packed p = pack("gradient.png", c.option);
  ASSERT_EQ(p.status, 0) << p.errors;
  // Below any possible share, so the first band passes the comparison even if it has no light
  // pixel.
  double previous = -1;
  for (int band = 0; band < 8; ++band) {
    double expected = 0;
    int lit = 0;
    for (int x = band * 32; x < band * 32 + 32; ++x) {
      // Dividing each column by 32 makes the sum the band's mean. For band 4, columns 128 to 159,
      // that is about 0.56 in stored gray but about 0.28 in linear light.
      expected += (c.linear ? linear(x / 255.0) : x / 255.0) / 32;
      for (int y = 0; y < 64; ++y) lit += bit(p, x, y);
    }
    // A band has 2048 pixels, so a tolerance of 0.01 allows about 20 of them either way.
    const double share = lit / (32.0 * 64.0);
    if (band >= c.first && band <= c.last) {
      EXPECT_NEAR(share, expected, c.tolerance)
          << "columns " << band * 32 << " to " << band * 32 + 31;
    }
    // Applies to every band and is strict: two neighbouring bands of equal share fail.
    EXPECT_GT(share, previous) << "columns " << band * 32 << " to " << band * 32 + 31;
    previous = share;
  }
  // Black stays black and white stays white, whatever the dither.
  for (int y = 0; y < 64; ++y) {
    EXPECT_FALSE(bit(p, 0, y)) << y;
    EXPECT_TRUE(bit(p, 255, y)) << y;
  }
}

// Atkinson appears twice on the same picture: loosely over bands 1 to 6, then tightly over 3 and
// 4, since a single tolerance would be too strict for the outer bands or too lax for the middle.
INSTANTIATE_TEST_SUITE_P(
    Dithers, ImagePackDither,
    ::testing::Values(DitherCase{"FloydSteinberg", "--dither floyd-steinberg", true, 0, 7, 0.01},
                      DitherCase{"Ordered", "--dither ordered", true, 0, 7, 0.01},
                      // Atkinson passes on only three quarters of the error:
                      // the darkest and the lightest band go almost to
                      // black and white, the bands next to them are
                      // stretched towards those, the middle keeps its gray.
                      DitherCase{"Atkinson", "--dither atkinson", false, 1, 6, 0.1},
                      DitherCase{"AtkinsonMiddle", "--dither atkinson", false, 3, 4, 0.03}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ImagePack, WithoutDitherAGradientSplitsAtTheThreshold) {
  std::vector<unsigned char> gray;
  for (int x = 0; x < 256; ++x) gray.push_back(static_cast<unsigned char>(x));
  write("gradient.png", png(gray, 256, 1));
  const Packed p = pack("gradient.png");
  ASSERT_EQ(p.status, 0) << p.errors;
  // The gray value equals the column number, so the default threshold of 128 must show as an edge
  // exactly between columns 127 and 128.
  for (int x = 0; x < 256; ++x) EXPECT_EQ(bit(p, x, 0), x >= 128) << x;
}

// A raw netpbm file with 16-bit samples, most significant byte first.
std::string netpbm16(char kind, int w, int h, const std::vector<unsigned>& samples) {
  // A maximum above 255 is what tells a netpbm reader that each sample takes two bytes. Kind '5'
  // needs one sample per pixel and '6' needs three.
  std::string out =
      std::string("P") + kind + "\n" + std::to_string(w) + " " + std::to_string(h) + "\n65535\n";
  for (unsigned v : samples) {
    // 32895 is written as 80 7F and 32896 as 80 80, so a reader that dropped the second byte could
    // not tell them apart.
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v & 0xFF);
  }
  return out;
}

// Gray 128 of 255 is 32896 of 65535: 32895 is dark at the default
// threshold and 32896 light, though both have the high byte 128.
TEST_F(ImagePack, SixteenBitNetpbmIsReadExactly) {
  write("grey.pgm", netpbm16('5', 4, 1, {0, 32895, 32896, 65535}));
  Packed p = pack("grey.pgm");
  ASSERT_EQ(p.status, 0) << p.errors;
  EXPECT_EQ(bits_of(p), "0011\n");

  // The third pixel is just below the threshold in all three channels, so it must come out dark
  // like the black one.
  write("colour.ppm", netpbm16('6', 3, 1, {65535, 65535, 65535, 0, 0, 0, 32895, 32895, 32895}));
  p = pack("colour.ppm");
  ASSERT_EQ(p.status, 0) << p.errors;
  EXPECT_EQ(bits_of(p), "100\n");

  // A ramp of 64 x 48, dithered: its light share is its mean brightness.
  std::vector<unsigned> ramp;
  double expected = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      // The product is at most 63 * 65535 = 4128705, well within an int. The division drops less
      // than one step of 65535, too little to matter for the mean.
      ramp.push_back(static_cast<unsigned>(x * 65535 / 63));
      // Each pixel adds its share of the mean over all 3072 pixels, so expected can be compared
      // directly with the light share below.
      expected += linear(x / 63.0) / (64 * 48);
    }
  }
  write("ramp.pgm", netpbm16('5', 64, 48, ramp));
  p = pack("ramp.pgm", "--dither floyd-steinberg");
  ASSERT_EQ(p.status, 0) << p.errors;
  int lit = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) lit += bit(p, x, y);
  EXPECT_NEAR(lit / (64.0 * 48.0), expected, 0.01);
}

TEST_F(ImagePack, ThePreviewShowsTheResultDarkAsBlack) {
  int w = 0;
  int h = 0;
  const std::vector<unsigned char> gray = gray_of(kTwoColours, w, h);
  write("in.png", png(gray, w, h));
  // --invert makes dark pixels 1 in the array, but the preview must still show them black: it
  // depicts the picture, not the bits.
  const Packed p = pack("in.png", "--invert --preview '" + path("preview.png") + "'");
  ASSERT_EQ(p.status, 0) << p.errors;
  int pw = 0;
  int ph = 0;
  int channels = 0;
  // The last argument asks for one gray byte per pixel whatever the file holds; channels receives
  // the file's own count. The memory belongs to stb and is released with stbi_image_free after the
  // art is built.
  unsigned char* preview = stbi_load(path("preview.png").c_str(), &pw, &ph, &channels, 1);
  ASSERT_NE(preview, nullptr);
  std::string art;
  for (int y = 0; y < ph; ++y) {
    // Only an exact 0 counts as dark, so a preview in dark grays would not match.
    for (int x = 0; x < pw; ++x) art += preview[y * pw + x] == 0 ? '#' : '.';
    art += '\n';
  }
  stbi_image_free(preview);
  EXPECT_EQ(art, kTwoColours);
}

TEST_F(ImagePack, TheSourceIncludesItsHeaderAndDefinesTheArrayWithExternalLinkage) {
  int w = 0;
  int h = 0;
  const std::vector<unsigned char> gray = gray_of(kTwoColours, w, h);
  write("in.png", png(gray, w, h));
  // --name changes the array and its constants, while the files keep the name given as output. The
  // header is therefore searched as text, as p.width is not filled in under another name.
  const Packed p = pack("in.png", "--name logo");
  ASSERT_EQ(p.status, 0) << p.errors;
  const std::string source = read(path("out.cpp"));
  // The include is needed for linking: in C++ a const array at namespace scope is private to its
  // source file unless an extern declaration, here the header's, has been seen first.
  EXPECT_NE(source.find("#include \"out.h\"\n"), std::string::npos) << source;
  EXPECT_NE(source.find("const unsigned char logo[4] = {"), std::string::npos) << source;
  EXPECT_NE(p.header.find("extern const unsigned char logo[4];"), std::string::npos) << p.header;
  EXPECT_NE(p.header.find("constexpr int logo_width = 10;"), std::string::npos) << p.header;
}

struct BadInput {
  const char* name;
  // A std::string, not a C string, because many of these pictures contain zero bytes.
  std::string bytes;
  std::string options;
  // 1 when the file is at fault, 2 when the options are.
  int status;
  // A piece of the expected message, searched for anywhere in the error output.
  const char* said;
};

// GoogleTest calls this to describe a parameter in its messages; the name is enough, where the
// picture's bytes would be unreadable.
void PrintTo(const BadInput& b, std::ostream* os) { *os << b.name; }

class ImagePackRefuses : public ImagePack, public ::testing::WithParamInterface<BadInput> {};

TEST_P(ImagePackRefuses, WithAReasonAndWritesNothing) {
  const BadInput& b = GetParam();
  write("in", b.bytes);
  // A preview is requested as well, so that its absence after a refusal means something.
  const Packed p = pack("in", b.options + " --preview '" + path("preview.png") + "'");
  EXPECT_EQ(p.status, b.status);
  EXPECT_NE(p.errors.find(b.said), std::string::npos) << p.errors;
  // The .tmp names are on the list so that a half-finished output left behind also fails the test.
  for (const char* file : {"out.h", "out.cpp", "preview.png", "out.h.tmp", "out.cpp.tmp"}) {
    EXPECT_FALSE(exists(file)) << file;
  }
}

// The first half of a 64 x 64 picture in a format: the decoder would
// invent the rest.
std::string first_half(std::string (*encode)(const std::vector<unsigned char>&, int, int)) {
  std::vector<unsigned char> gray(64 * 64);
  // The values keep changing, so the compressing formats cannot reduce the picture to almost
  // nothing and half the file still ends inside the pixel data.
  for (std::size_t i = 0; i < gray.size(); ++i) gray[i] = static_cast<unsigned char>(i * 7);
  const std::string whole = encode(gray, 64, 64);
  // For the binary PGM the whole is a 13-byte header and 4096 pixels, 4109 bytes. Half of that is
  // 2054, which leaves the 2041 raster bytes its error message names; the PPM's 6137 of 12288
  // comes about the same way.
  return whole.substr(0, whole.size() / 2);
}

// A colour JPEG of 16 x 16 with stb's tables (DC 0, AC 0, DC 1, AC 1, in
// one DHT segment) changed by `change` at the offset of table `table`'s
// class-and-number byte.
std::string jpeg_with_table(int table, void (*change)(std::string& jpeg, std::size_t at)) {
  std::vector<unsigned char> rgb(16 * 16 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 13);
  std::string out;
  stbi_write_jpg_to_func(append, &out, 16, 16, 3, rgb.data(), 90);
  // Moves past the two marker bytes and the segment's two length bytes to the first table's
  // class-and-number byte.
  std::size_t at = out.find("\xFF\xC4") + 4;
  for (int k = 0; k < table; ++k) {
    // The 16 bytes after that byte tell how many codes there are of each length, and their sum is
    // the number of value bytes that follow. A table is thus 1 + 16 + values bytes long, and the
    // next one begins right behind it.
    std::size_t values = 0;
    for (int length = 1; length <= 16; ++length)
      values += static_cast<unsigned char>(out[at + length]);
    at += 17 + values;
  }
  // The file keeps its length, so only the table is wrong. Renumbering table 3 to 0x13 leaves the
  // scan asking for a table that nobody defined; a count of 3 for one-bit codes is impossible, as
  // one bit has room for two.
  change(out, at);
  return out;
}

// A GIF's LZW data holds only black and white here.
std::string two_colour_gif(const std::vector<unsigned char>& gray, int w, int h) {
  std::vector<unsigned char> bw;
  // gif() treats every value but 0 as white, so without this split the gradient from first_half()
  // would be almost entirely white.
  for (unsigned char g : gray) bw.push_back(g < 128 ? 0 : 255);
  return gif(bw, w, h);
}

std::string plain_tga(const std::vector<unsigned char>& gray, int w, int h) {
  // The flag is a global of stb, so it is put back to 1 after the call; otherwise every later
  // tga() would be written without run lengths too.
  stbi_write_tga_with_rle = 0;
  std::string out = tga(gray, w, h);
  stbi_write_tga_with_rle = 1;
  return out;
}

// Some sizes are chosen to pass the size limits and reach the raster check. 8192 x 8192 is exactly
// the permitted 67108864 pixels, and 2560 x 13873 is below both limits, while its twelve bytes
// describe only 128 + 128 + 1 pixels. The 16 x 2 PBM needs four bytes and has three.
INSTANTIATE_TEST_SUITE_P(
    Faults, ImagePackRefuses,
    ::testing::Values(
        BadInput{"Empty", "", "", 1, "in: the file is empty"},
        BadInput{"Text", "hello, not a picture\n", "", 1,
                 "in: not a picture of a format that is read (PNG, JPEG, BMP, GIF, TGA, PBM, PGM "
                 "or PPM)"},
        BadInput{"PngCutShort", first_half(png), "", 1, "in: the raster is cut short"},
        BadInput{"JpegCutShort", first_half(jpeg), "", 1, "in: the raster is cut short"},
        BadInput{"BmpCutShort", first_half(bmp), "", 1, "in: the raster is cut short"},
        BadInput{"GifCutShort", first_half(two_colour_gif), "", 1, "in: the raster is cut short"},
        BadInput{"TgaCutShort", first_half(plain_tga), "", 1, "in: the raster is cut short"},
        BadInput{"TgaRunLengthCutShort", first_half(tga), "", 1, "in: the raster is cut short"},
        BadInput{"PgmBinaryCutShort", first_half(pgm_binary), "", 1,
                 "in: the raster is cut short: 2041 of 4096 bytes"},
        BadInput{"PpmBinaryCutShort", first_half(ppm_binary), "", 1,
                 "in: the raster is cut short: 6137 of 12288 bytes"},
        BadInput{"TgaHeaderAlone", tga_header(2, 8192, 8192, 24), "", 1,
                 "in: the raster is cut short"},
        BadInput{"TgaRunLengthTooShortForItsSize",
                 tga_header(10, 2560, 13873, 24) +
                     std::string("\xFF\x01\x02\x03\xFF\x01\x02\x03\x00\x05\x06\x07", 12),
                 "", 1, "in: the raster is cut short"},
        BadInput{"JpegScanWithAnUndefinedTable",
                 jpeg_with_table(3, [](std::string& j, std::size_t at) { j[at] = 0x13; }), "", 1,
                 "in: the file is damaged: a scan uses a table that is not defined"},
        BadInput{"JpegHuffmanCodesBeyondTheirLengths",
                 jpeg_with_table(0, [](std::string& j, std::size_t at) { j[at + 1] = 3; }), "", 1,
                 "in: the file is damaged: a Huffman table is out of range"},
        BadInput{"BmpWithoutPixels",
                 std::string("BM\x36\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18) +
                     std::string(8, '\0') + std::string("\x01\0\x18\0", 4) + std::string(24, '\0'),
                 "", 1, "in: the picture has no pixels (0 x 0)"},
        BadInput{"PngTooLarge", png_claiming(60000, 60000), "", 1,
                 "in: the picture is 60000 x 60000 pixels; pictures of at most 16384 pixels a side "
                 "and 67108864 pixels in all are read"},
        BadInput{"PgmTooLarge", "P5\n20000 20000\n255\n", "", 1,
                 "in: the picture is 20000 x 20000 pixels"},
        BadInput{"PbmCutShort", "P4\n16 2\n\x01\x02\x03", "", 1, "in: the raster is cut short"},
        BadInput{"PbmStrayCharacter", "P1\n2 1\n0 2\n", "", 1,
                 "in: pixel 2 is '2'; a P1 raster holds only 0 and 1"},
        BadInput{"PgmValueAboveMaximum", "P2\n2 1\n15\n0 16\n", "", 1,
                 "in: pixel 2 is above the largest value 15"},
        BadInput{"PgmNoSize", "P2\n# only a comment\n", "", 1,
                 "in: the file ends before the width"},
        BadInput{"PbmNoPixels", "P1\n0 4\n", "", 1, "in: the picture has no pixels"},
        BadInput{"ThresholdWithDither", "P1\n1 1\n0\n", "--dither atkinson --threshold 9", 2,
                 "--threshold applies only with --dither none"},
        BadInput{"UnknownDither", "P1\n1 1\n0\n", "--dither random", 2,
                 "--dither takes none, floyd-steinberg, atkinson or ordered"},
        BadInput{"BadSize", "P1\n1 1\n0\n", "--fit 40x0", 2, "--fit takes WIDTHxHEIGHT"},
        BadInput{"BadName", "P1\n1 1\n0\n", "--name 2nd", 2, "the array's name '2nd' must be"},
        BadInput{"KeywordAsName", "P1\n1 1\n0\n", "--name int", 2,
                 "the array's name 'int' must be a C++ name (letters, digits, '_', not starting "
                 "with a digit, and not a keyword)"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// No file is written first, so the tool fails on opening its input; the message must give both the
// file's name and the system's reason.
TEST_F(ImagePack, AMissingFileIsNamed) {
  const Packed p = pack("nowhere.png");
  EXPECT_EQ(p.status, 1);
  EXPECT_NE(p.errors.find("nowhere.png: cannot be opened (No such file or directory)"),
            std::string::npos)
      << p.errors;
}

}  // namespace
