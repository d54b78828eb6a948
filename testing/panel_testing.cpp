#include "testing/panel_testing.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
// Accent ink in the pictures of a mismatch, whatever its colour on the
// panel.
constexpr PanelRgb kAccentRed = {200, 30, 30};

// One plane's bit at (x, y); a null plane has none set.
bool plane_pixel(const unsigned char* plane, int width, int height, int x, int y) {
  return plane != nullptr && frame_pixel(plane, width, height, x, y);
}

// A frame's two planes, or a golden file's, as a mismatch's pictures need
// them; `accent` may be null.
struct Planes {
  const unsigned char* frame;
  const unsigned char* accent;
};

// A picture of w x h pixels magnified `scale` times, each pixel a block in
// the colour `colour_of` gives it.
std::string magnified_png(int w, int h, int scale,
                          const std::function<PanelRgb(int x, int y)>& colour_of) {
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3 * scale * scale);
  const long row_length = static_cast<long>(w) * scale * 3;
  for (int y = 0; y < h * scale; ++y) {
    for (int x = 0; x < w * scale; ++x) {
      const PanelRgb c = colour_of(x / scale, y / scale);
      unsigned char* p = rgb.data() + y * row_length + x * 3;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  }
  return encode_rgb_png(rgb.data(), w * scale, h * scale);
}

// The frame or golden file as it looks, magnified: accent over white and
// black.
std::string encode_look(Planes planes, int w, int h, int scale) {
  if (planes.accent == nullptr) return encode_png(planes.frame, w, h, scale, kWhite, kBlack);
  return magnified_png(w, h, scale, [&](int x, int y) {
    return plane_pixel(planes.accent, w, h, x, y)  ? kAccentRed
           : frame_pixel(planes.frame, w, h, x, y) ? kWhite
                                                   : kBlack;
  });
}

// The difference: pixels both agree on, dimmed; set only in the frame, red;
// set only in the golden file, blue; accent ink only in the frame,
// magenta; only in the golden file, green. Where the accent differs, that
// is what shows.
std::string encode_difference(Planes actual, Planes golden, int w, int h, int scale) {
  return magnified_png(w, h, scale, [&](int x, int y) {
    const bool set = frame_pixel(actual.frame, w, h, x, y);
    const bool expected = frame_pixel(golden.frame, w, h, x, y);
    const bool accent = plane_pixel(actual.accent, w, h, x, y);
    const bool expected_accent = plane_pixel(golden.accent, w, h, x, y);
    PanelRgb c = set ? PanelRgb{150, 150, 150} : PanelRgb{40, 40, 40};
    if (accent && expected_accent) c = {150, 70, 70};
    if (set && !expected) c = {255, 40, 40};
    if (!set && expected) c = {40, 120, 255};
    if (accent && !expected_accent) c = {255, 60, 255};
    if (!accent && expected_accent) c = {60, 200, 80};
    return c;
  });
}

std::string write_picture(const std::string& path, const std::string& bytes) {
  std::string error;
  if (!write_file_whole(path, bytes, error)) return "(could not be written: " + error + ")";
  return path;
}

bool has_ink(const unsigned char* plane, int width, int height) {
  if (plane == nullptr) return false;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (frame_pixel(plane, width, height, x, y)) return true;
    }
  }
  return false;
}

// The plane with every bit flipped: an accent file shows accent ink dark,
// and the frame files' encoders and reader take a set bit as light.
std::vector<unsigned char> flipped(const unsigned char* plane, int width, int height) {
  std::vector<unsigned char> out(plane, plane + (static_cast<long>(width) * height + 7) / 8);
  for (unsigned char& b : out) b = static_cast<unsigned char>(~b);
  return out;
}

std::string encode_golden(const unsigned char* plane, int width, int height, bool as_pbm) {
  return as_pbm ? encode_pbm(plane, width, height)
                : encode_png(plane, width, height, 1, kWhite, kBlack);
}

// Writes the frame as the golden files, in the format their name says:
// the accent plane's when it has ink, and none left over when it has none.
testing::AssertionResult update_golden(Planes planes, int width, int height,
                                       const std::string& golden_path, bool as_pbm) {
  const std::filesystem::path parent = std::filesystem::path(golden_path).parent_path();
  std::error_code ignored;
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  std::string error;
  if (!write_file_whole(golden_path, encode_golden(planes.frame, width, height, as_pbm), error)) {
    return testing::AssertionFailure() << "PANEL_UPDATE_GOLDEN is set, but " << error;
  }
  std::cout << "[ golden   ] wrote " << golden_path << "\n";
  const std::string accent_path = accent_golden_path(golden_path);
  if (has_ink(planes.accent, width, height)) {
    const std::vector<unsigned char> dark = flipped(planes.accent, width, height);
    if (!write_file_whole(accent_path, encode_golden(dark.data(), width, height, as_pbm), error)) {
      return testing::AssertionFailure() << "PANEL_UPDATE_GOLDEN is set, but " << error;
    }
    std::cout << "[ golden   ] wrote " << accent_path << "\n";
  } else if (std::filesystem::exists(accent_path)) {
    if (!std::filesystem::remove(accent_path, ignored) || ignored) {
      return testing::AssertionFailure() << "PANEL_UPDATE_GOLDEN is set, but " << accent_path
                                         << " cannot be removed (" << ignored.message() << ")";
    }
    std::cout << "[ golden   ] removed " << accent_path << ", the frame has no accent ink\n";
  }
  return testing::AssertionSuccess() << "wrote " << golden_path;
}

// Where a frame and a golden frame of the same size differ, in either
// plane.
struct Difference {
  long count = 0;
  int left = 0, top = 0, right = -1, bottom = -1;  // the box of the differing pixels
  std::string first;                               // the first eight, one per line
};

Difference difference(Planes actual, Planes expected, int width, int height) {
  Difference d;
  d.left = width;
  d.top = height;
  std::ostringstream first;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool set = frame_pixel(actual.frame, width, height, x, y);
      const bool expected_set = frame_pixel(expected.frame, width, height, x, y);
      const bool ink = plane_pixel(actual.accent, width, height, x, y);
      const bool expected_ink = plane_pixel(expected.accent, width, height, x, y);
      if (set == expected_set && ink == expected_ink) continue;
      if (d.count < 8 && ink != expected_ink) {
        first << "\n  (" << x << ", " << y << "): " << (ink ? "accent ink" : "no accent ink")
              << " in the frame, " << (ink ? "none" : "accent ink") << " in the golden file";
      } else if (d.count < 8) {
        first << "\n  (" << x << ", " << y << "): " << (set ? "set" : "clear") << " in the frame, "
              << (set ? "clear" : "set") << " in the golden file";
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
  MismatchPictures(Planes frame, int width, int height, const std::string& golden_path)
      : frame_(frame), width_(width), height_(height), scale_(view_scale(width, height)) {
    const std::string dir = panel_test_output_dir();
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    stem_ = dir + "/" + test_label() + "-" + std::filesystem::path(golden_path).stem().string();
  }

  std::string actual() const {
    return write_picture(stem_ + "-actual.png", encode_look(frame_, width_, height_, scale_));
  }
  std::string expected(Planes golden) const {
    return write_picture(stem_ + "-expected.png", encode_look(golden, width_, height_, scale_));
  }
  std::string diff(Planes golden) const {
    return write_picture(stem_ + "-diff.png",
                         encode_difference(frame_, golden, width_, height_, scale_));
  }

 private:
  Planes frame_;
  int width_;
  int height_;
  int scale_;
  std::string stem_;
};

}  // namespace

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

std::string accent_golden_path(const std::string& golden_path) {
  const std::filesystem::path path(golden_path);
  const std::string name = path.stem().string() + "-accent" + path.extension().string();
  return (path.parent_path() / name).string();
}

testing::AssertionResult matches_golden(const unsigned char* frame, int width, int height,
                                        const std::string& golden_path) {
  return matches_golden(frame, nullptr, width, height, golden_path);
}

testing::AssertionResult matches_golden(const unsigned char* frame, const unsigned char* accent,
                                        int width, int height, const std::string& golden_path) {
  const std::string ext = lower_extension(golden_path);
  if (ext != ".pbm" && ext != ".png") {
    return testing::AssertionFailure()
           << golden_path << ": a golden file is a .pbm or a .png, by its name";
  }
  // A plane without ink is shown as none, so that the pictures of a
  // black and white frame stay in black and white.
  const Planes actual = {frame, has_ink(accent, width, height) ? accent : nullptr};
  if (updating_goldens()) return update_golden(actual, width, height, golden_path, ext == ".pbm");

  const MismatchPictures pictures(actual, width, height, golden_path);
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
  // The accent's golden file, read with its dark ink flipped into set bits.
  const std::string accent_path = accent_golden_path(golden_path);
  FrameImage golden_accent;
  const bool accent_file = std::filesystem::exists(accent_path);
  if (accent_file) {
    if (!read_frame_file(accent_path, golden_accent, error)) {
      return testing::AssertionFailure() << "the accent's golden file cannot be read: " << error;
    }
    if (golden_accent.width != width || golden_accent.height != height) {
      return testing::AssertionFailure()
             << "the frame is " << width << " x " << height << ", the accent's golden file "
             << accent_path << " is " << golden_accent.width << " x " << golden_accent.height
             << " (the frame is in " << pictures.actual() << ")";
    }
    golden_accent.bits = flipped(golden_accent.bits.data(), width, height);
  }
  const Planes expected = {golden.bits.data(),
                           accent_file && has_ink(golden_accent.bits.data(), width, height)
                               ? golden_accent.bits.data()
                               : nullptr};
  const Difference d = difference(actual, expected, width, height);
  if (d.count == 0) return testing::AssertionSuccess();
  const bool three_colours = actual.accent != nullptr || expected.accent != nullptr;
  return testing::AssertionFailure()
         << d.count << " of " << static_cast<long>(width) * height
         << " pixels differ from the golden file " << golden_path
         << (three_colours ? " and " + accent_path : std::string()) << ", within columns " << d.left
         << "-" << d.right << " and rows " << d.top << "-" << d.bottom << "; the first:" << d.first
         << "\n  expected: " << pictures.expected(expected) << "\n  actual:   " << pictures.actual()
         << "\n  diff:     " << pictures.diff(expected)
         << " (red: set only in the frame, blue: set only in the golden file"
         << (three_colours ? "; magenta: accent ink only in the frame, green: only in the golden "
                             "file"
                           : "")
         << ")"
         << "\n  PANEL_UPDATE_GOLDEN=1 makes this frame the golden one.";
}

testing::AssertionResult PanelTestFrame::matches_golden(const std::string& golden_path) const {
  return ::matches_golden(bytes(), accent_bytes(), width, height, golden_path);
}
