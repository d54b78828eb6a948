#include "testing/panel_testing.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace {

bool updating_goldens() {
  const char* value = std::getenv("PANEL_UPDATE_GOLDEN");
  return value != nullptr && value[0] != '\0' && std::string(value) != "0";
}

std::string lower_extension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// "Suite.Test" of the running test, safe as part of a file name.
std::string test_label() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string label = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name()
                                      : std::string("no_test");
  for (char& c : label) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
  }
  return label;
}

// Mismatch pictures are magnified so that single pixels can be seen: a
// panel-sized frame about twice, a tiny test frame up to eight times.
int view_scale(int width, int height) {
  return std::clamp(800 / std::max({width, height, 1}), 1, 8);
}

constexpr PanelRgb kWhite = {255, 255, 255};
constexpr PanelRgb kBlack = {0, 0, 0};

// The difference: pixels both agree on, dimmed; set only in the frame, red;
// set only in the golden file, blue.
std::string encode_difference(const unsigned char* frame, const FrameImage& golden, int scale) {
  const int w = golden.width;
  const int h = golden.height;
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3 * scale * scale);
  const long row_length = static_cast<long>(w) * scale * 3;
  for (int y = 0; y < h * scale; ++y) {
    for (int x = 0; x < w * scale; ++x) {
      const bool actual = frame_pixel(frame, w, h, x / scale, y / scale);
      const bool expected = golden.pixel(x / scale, y / scale);
      PanelRgb c = actual ? PanelRgb{150, 150, 150} : PanelRgb{40, 40, 40};
      if (actual && !expected) c = {255, 40, 40};
      if (!actual && expected) c = {40, 120, 255};
      unsigned char* p = rgb.data() + y * row_length + x * 3;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  }
  return encode_rgb_png(rgb.data(), w * scale, h * scale);
}

std::string write_picture(const std::string& path, const std::string& bytes) {
  std::string error;
  if (!write_file_whole(path, bytes, error)) return "(could not be written: " + error + ")";
  return path;
}

}  // namespace

bool frame_pixel(const unsigned char* frame, int width, int height, int x, int y) {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  const long i = static_cast<long>(y) * width + x;
  return ((frame[i / 8] >> (7 - i % 8)) & 1) != 0;
}

std::string frame_picture(const unsigned char* frame, int width, int height) {
  std::string out;
  out.reserve(static_cast<size_t>(width + 1) * std::max(height, 0));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out += frame_pixel(frame, width, height, x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

bool frame_from_picture(const std::string& art, FrameImage& image, std::string& error) {
  std::vector<std::string> rows;
  std::istringstream lines(art);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  if (rows.empty() || rows[0].empty()) {
    error = "line 1: the picture has no pixels";
    return false;
  }
  const size_t width = rows[0].size();
  for (size_t y = 0; y < rows.size(); ++y) {
    if (rows[y].size() != width) {
      error = "line " + std::to_string(y + 1) + ": " + std::to_string(rows[y].size()) +
              " pixels, the first line has " + std::to_string(width);
      return false;
    }
    const size_t bad = rows[y].find_first_not_of("#.");
    if (bad != std::string::npos) {
      error = "line " + std::to_string(y + 1) + ", column " + std::to_string(bad + 1) + ": '" +
              rows[y][bad] + "' is neither '#' (set) nor '.' (clear)";
      return false;
    }
  }
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(rows.size());
  image.bits.assign((width * rows.size() + 7) / 8, 0);
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < width; ++x) {
      if (rows[y][x] != '#') continue;
      const size_t i = y * width + x;
      image.bits[i / 8] = static_cast<unsigned char>(image.bits[i / 8] | (0x80 >> (i % 8)));
    }
  }
  return true;
}

std::string panel_test_output_dir() {
  const char* chosen = std::getenv("PANEL_TEST_OUTPUT_DIR");
  if (chosen != nullptr && chosen[0] != '\0') return chosen;
  // --gtest_output=xml:DIR/ or xml:DIR/report.xml: beside the report.
  const std::string output = testing::GTEST_FLAG(output);
  const size_t colon = output.find(':');
  if (colon != std::string::npos && colon + 1 < output.size()) {
    const std::filesystem::path report = output.substr(colon + 1);
    const std::filesystem::path dir = output.back() == '/' ? report : report.parent_path();
    if (!dir.empty()) return dir.string();
  }
  return "panel-test-output";
}

namespace {

// Writes the frame as the golden file, in the format its name says.
testing::AssertionResult update_golden(const unsigned char* frame, int width, int height,
                                       const std::string& golden_path, bool as_pbm) {
  const std::filesystem::path parent = std::filesystem::path(golden_path).parent_path();
  std::error_code ignored;
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  const std::string bytes = as_pbm ? encode_pbm(frame, width, height)
                                   : encode_png(frame, width, height, 1, kWhite, kBlack);
  std::string error;
  if (!write_file_whole(golden_path, bytes, error)) {
    return testing::AssertionFailure() << "PANEL_UPDATE_GOLDEN is set, but " << error;
  }
  std::cout << "[ golden   ] wrote " << golden_path << "\n";
  return testing::AssertionSuccess() << "wrote " << golden_path;
}

// Where a frame and a golden frame of the same size differ.
struct Difference {
  long count = 0;
  int left = 0, top = 0, right = -1, bottom = -1;  // the box of the differing pixels
  std::string first;                               // the first eight, one per line
};

Difference difference(const unsigned char* frame, const FrameImage& golden) {
  Difference d;
  d.left = golden.width;
  d.top = golden.height;
  std::ostringstream first;
  for (int y = 0; y < golden.height; ++y) {
    for (int x = 0; x < golden.width; ++x) {
      const bool actual = frame_pixel(frame, golden.width, golden.height, x, y);
      if (actual == golden.pixel(x, y)) continue;
      if (d.count < 8) {
        first << "\n  (" << x << ", " << y << "): " << (actual ? "set" : "clear")
              << " in the frame, " << (actual ? "clear" : "set") << " in the golden file";
      }
      ++d.count;
      d.left = std::min(d.left, x);
      d.right = std::max(d.right, x);
      d.top = std::min(d.top, y);
      d.bottom = std::max(d.bottom, y);
    }
  }
  d.first = first.str();
  return d;
}

// The pictures of a mismatch, written beside each other as `stem`-*.png.
class MismatchPictures {
 public:
  MismatchPictures(const unsigned char* frame, int width, int height,
                   const std::string& golden_path)
      : frame_(frame), width_(width), height_(height), scale_(view_scale(width, height)) {
    const std::string dir = panel_test_output_dir();
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    stem_ = dir + "/" + test_label() + "-" + std::filesystem::path(golden_path).stem().string();
  }

  std::string actual() const {
    return write_picture(stem_ + "-actual.png",
                         encode_png(frame_, width_, height_, scale_, kWhite, kBlack));
  }
  std::string expected(const FrameImage& golden) const {
    return write_picture(stem_ + "-expected.png",
                         encode_png(golden.bits.data(), width_, height_, scale_, kWhite, kBlack));
  }
  std::string diff(const FrameImage& golden) const {
    return write_picture(stem_ + "-diff.png", encode_difference(frame_, golden, scale_));
  }

 private:
  const unsigned char* frame_;
  int width_;
  int height_;
  int scale_;
  std::string stem_;
};

}  // namespace

testing::AssertionResult matches_golden(const unsigned char* frame, int width, int height,
                                        const std::string& golden_path) {
  const std::string ext = lower_extension(golden_path);
  if (ext != ".pbm" && ext != ".png") {
    return testing::AssertionFailure()
           << golden_path << ": a golden file is a .pbm or a .png, by its name";
  }
  if (updating_goldens()) return update_golden(frame, width, height, golden_path, ext == ".pbm");

  const MismatchPictures pictures(frame, width, height, golden_path);
  if (!std::filesystem::exists(golden_path)) {
    return testing::AssertionFailure()
           << "the golden file " << golden_path
           << " does not exist; run the test with PANEL_UPDATE_GOLDEN=1 to write it from this "
              "frame (the frame is in "
           << pictures.actual() << ")";
  }
  FrameImage golden;
  std::string error;
  if (!read_frame_file(golden_path, golden, error)) {
    return testing::AssertionFailure() << "the golden file cannot be read: " << error;
  }
  if (golden.width != width || golden.height != height) {
    return testing::AssertionFailure()
           << "the frame is " << width << " x " << height << ", the golden file " << golden_path
           << " is " << golden.width << " x " << golden.height << " (the frame is in "
           << pictures.actual() << ")";
  }
  const Difference d = difference(frame, golden);
  if (d.count == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << d.count << " of " << static_cast<long>(width) * height
         << " pixels differ from the golden file " << golden_path << ", within columns " << d.left
         << "-" << d.right << " and rows " << d.top << "-" << d.bottom << "; the first:" << d.first
         << "\n  expected: " << pictures.expected(golden) << "\n  actual:   " << pictures.actual()
         << "\n  diff:     " << pictures.diff(golden)
         << " (red: set only in the frame, blue: set only in the golden file)"
         << "\n  PANEL_UPDATE_GOLDEN=1 makes this frame the golden one.";
}

PanelTestFrame::PanelTestFrame(int frame_width, int frame_height)
    : width(frame_width),
      height(frame_height),
      storage(static_cast<size_t>((static_cast<long>(frame_width) * frame_height + 7) / 8), 0),
      renderer(storage.data(), frame_width, frame_height) {}
