// The README's pictures in docs/ are made by our programs: each is made
// afresh here and compared pixel by pixel with the committed file, which
// must also be stored with a palette. A picture that differs fails with the
// command that made it and where the new one is; after looking at it,
// PANEL_UPDATE_GOLDEN=1 writes the new pictures over docs/*.png.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame_files/frame_files.h"

namespace {

namespace fs = std::filesystem;

const std::string kOut = DOCS_CHECK_DIR;  // where the fresh pictures go
const std::string kDocs = PROJECT_SOURCE_DIR "/docs";
const char kUpdateCommand[] = "PANEL_UPDATE_GOLDEN=1 " DOCS_TEST_PATH;

struct DocsPicture {
  const char* file;                   // in docs/
  std::vector<std::string> commands;  // run in order; {out} is the fresh pictures' folder
  std::string made;                   // the picture they make, in {out}
  std::vector<std::string> needs;     // files from Debian packages, with the package
};

std::string expand(std::string text) {
  for (std::size_t at; (at = text.find("{out}")) != std::string::npos;) text.replace(at, 5, kOut);
  return text;
}

// The sheets of the ready-made fonts need the program that draws them,
// built only where the font packages are installed.
#ifndef TEXT_FONT_SHEET_PATH
#define TEXT_FONT_SHEET_PATH "/text_font_sheet-not-built"
#endif
const std::string kTextFontSheet =
    std::string(TEXT_FONT_SHEET_PATH) +
    " (built where Debian's fonts-dejavu-core and fonts-terminus-otb are installed)";

const char kCamera[] = "/usr/share/icons/Adwaita/512x512/devices/camera-web.png";
const char kFixedFonts[] = "/usr/share/fonts/X11/misc/";

const DocsPicture kPictures[] = {
    {"fonts.png", {FONT_SHEET_PATH " {out}/fonts.png"}, "fonts.png", {}},
    {"shapes.png", {SHAPE_GALLERY_PATH " {out}/shapes.png"}, "shapes.png", {}},
    {"dithers.png",
     {DITHER_SHEET_PATH " " + std::string(kCamera) + " {out}/dithers.png"},
     "dithers.png",
     {std::string(kCamera) + " (Debian: adwaita-icon-theme)"}},
    {"imported_fonts.png",
     {"pcf2bdf -o {out}/4x6.bdf " + std::string(kFixedFonts) + "4x6.pcf.gz",
      "pcf2bdf -o {out}/5x7.bdf " + std::string(kFixedFonts) + "5x7.pcf.gz",
      "pcf2bdf -o {out}/5x8.bdf " + std::string(kFixedFonts) + "5x8.pcf.gz",
      FONT_SHEET_PATH " --bdf {out}/4x6.bdf --bdf {out}/5x7.bdf --bdf {out}/5x8.bdf "
                      "{out}/imported_fonts.png"},
     "imported_fonts.png",
     {std::string(kFixedFonts) + "4x6.pcf.gz (Debian: xfonts-base)",
      "/usr/bin/pcf2bdf (Debian: pcf2bdf)"}},
    {"weather_station.png",
     {"mkdir -p {out}/weather", WEATHER_STATION_PATH " --frames 6 --out {out}/weather --scale 2"},
     "weather/frame-0006.png",
     {}},
    {"weather_accent.png",
     {"mkdir -p {out}/accent",
      WEATHER_STATION_PATH " --accent red --frames 6 --out {out}/accent --scale 2"},
     "accent/frame-0006.png",
     {}},
    {"weather_partial.png",
     {"mkdir -p {out}/partial", WEATHER_STATION_PATH
      " --frames 6 --out {out}/partial --scale 2 --refresh partial --show-windows > /dev/null"},
     "partial/frame-0006-shown.png",
     {}},
    // A panel mounted in portrait: the panel as it looks, turned as
    // mounted, while its frames stay in the controller's order.
    {"door_sign.png",
     {"mkdir -p {out}/portrait",
      DOOR_SIGN_PATH " --rotate 90 --frames 4 --out {out}/portrait --command 'book 17:00'"},
     "portrait/frame-0004-shown.png",
     {}},
    {"dejavu_sans.png",
     {TEXT_FONT_SHEET_PATH " {out}/dejavu_sans.png dejavu_sans_16 dejavu_sans_24 dejavu_sans_32 "
                           "dejavu_sans_48"},
     "dejavu_sans.png",
     {kTextFontSheet}},
    {"dejavu_sans_bold.png",
     {TEXT_FONT_SHEET_PATH " {out}/dejavu_sans_bold.png dejavu_sans_bold_16 dejavu_sans_bold_24 "
                           "dejavu_sans_bold_32 dejavu_sans_bold_48"},
     "dejavu_sans_bold.png",
     {kTextFontSheet}},
    {"terminus.png",
     {TEXT_FONT_SHEET_PATH " {out}/terminus.png terminus_16 terminus_24 terminus_32 "
                           "terminus_bold_16 terminus_bold_24 terminus_bold_32"},
     "terminus.png",
     {kTextFontSheet}},
    // The demo firmware's window with a line typed to it. The firmware's
    // frames are the host's demo frames bit for bit, a typed line included
    // (the firmware tests hold both cores to it), so the host's frame with
    // that line is the picture.
    {"firmware_window.png",
     {"mkdir -p {out}/firmware",
      DEMO_FRAMES_PATH " --frames 1 --out {out}/firmware --command 'hello from the M0+'"},
     "firmware/frame-0001.png",
     {}},
    // The window as drawn and inverted, each framed in grey: the headless
    // frames hold exactly the window's pixels (the window tests prove it).
    {"window.png",
     {"mkdir -p {out}/demo",
      DEMO_FRAMES_PATH " --frames 8 --out {out}/demo --command 'hello, panel'"},
     "",
     {}},
};

struct Rgb {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> bytes;
};

bool read_rgb(const std::string& path, Rgb& picture, std::string& error) {
  return read_png_rgb(path, picture.width, picture.height, picture.bytes, error);
}

// Frames 7 (as drawn) and 8 (inverted) side by side, each with a border of
// one grey pixel.
bool window_pair(Rgb& pair, std::string& error) {
  Rgb drawn;
  Rgb inverted;
  if (!read_rgb(kOut + "/demo/frame-0007.png", drawn, error) ||
      !read_rgb(kOut + "/demo/frame-0008.png", inverted, error)) {
    return false;
  }
  const int panel_w = drawn.width + 2;
  pair.width = 2 * panel_w;
  pair.height = drawn.height + 2;
  pair.bytes.assign(static_cast<std::size_t>(pair.width) * pair.height * 3, 153);
  for (int half = 0; half < 2; ++half) {
    const Rgb& frame = half == 0 ? drawn : inverted;
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const unsigned char* from =
            &frame.bytes[(static_cast<std::size_t>(y) * frame.width + x) * 3];
        unsigned char* to =
            &pair.bytes[(static_cast<std::size_t>(y + 1) * pair.width + half * panel_w + x + 1) *
                        3];
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
      }
    }
  }
  return true;
}

// Whether a PNG file stores its pixels as indices into a palette.
bool has_palette(const std::string& bytes) { return bytes.size() > 25 && bytes[25] == 3; }

std::string read_bytes(const std::string& path) {
  std::string bytes;
  std::string error;
  read_whole_file(path, bytes, error, 64u << 20);
  return bytes;
}

void PrintTo(const DocsPicture& p, std::ostream* os) { *os << p.file; }

class DocsPictures : public ::testing::TestWithParam<DocsPicture> {};

TEST_P(DocsPictures, AreWhatTheirCommandsMakeNow) {
  const DocsPicture& p = GetParam();
  for (const std::string& need : p.needs) {
    const std::string file = need.substr(0, need.find(' '));
    ASSERT_EQ(access(file.c_str(), R_OK), 0)
        << "docs/" << p.file << " is made from " << need << "; ./dev test installs it";
  }
  fs::create_directories(kOut);
  std::string commands;
  for (const std::string& command : p.commands) {
    commands += (commands.empty() ? "" : " && ") + expand(command);
    ASSERT_EQ(std::system(expand(command).c_str()), 0) << expand(command);
  }
  Rgb fresh;
  std::string error;
  const std::string fresh_path = p.made.empty() ? kOut + "/" + p.file : kOut + "/" + p.made;
  if (p.made.empty()) {
    ASSERT_TRUE(window_pair(fresh, error)) << error;
    ASSERT_TRUE(write_file_whole(
        fresh_path, encode_rgb_png(fresh.bytes.data(), fresh.width, fresh.height), error))
        << error;
  } else {
    ASSERT_TRUE(read_rgb(fresh_path, fresh, error)) << error;
  }
  const std::string committed_path = kDocs + "/" + p.file;
  Rgb committed;
  const bool readable = read_rgb(committed_path, committed, error);
  const bool palette = has_palette(read_bytes(committed_path));
  const bool same = readable && fresh.width == committed.width &&
                    fresh.height == committed.height && fresh.bytes == committed.bytes;
  const char* update = std::getenv("PANEL_UPDATE_GOLDEN");
  if (update != nullptr && update[0] != '\0' && std::string(update) != "0") {
    if (!same || !palette) {
      ASSERT_TRUE(write_file_whole(
          committed_path, encode_rgb_png(fresh.bytes.data(), fresh.width, fresh.height), error))
          << error;
      std::cout << "[ golden   ] wrote " << committed_path << "\n";
    }
    return;
  }
  const std::string rebuild = "; look at " + fresh_path +
                              " and, if it is right, rebuild docs/*.png with\n  " + kUpdateCommand;
  ASSERT_TRUE(readable) << error << rebuild;
  EXPECT_TRUE(palette) << "docs/" << p.file << " is not stored with a palette" << rebuild;
  ASSERT_EQ(std::make_pair(fresh.width, fresh.height),
            std::make_pair(committed.width, committed.height))
      << "docs/" << p.file << " is " << committed.width << " x " << committed.height << ", but `"
      << commands << "` makes " << fresh.width << " x " << fresh.height << rebuild;
  if (same) return;
  long differing = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < fresh.bytes.size(); i += 3) {
    if (fresh.bytes[i] != committed.bytes[i] || fresh.bytes[i + 1] != committed.bytes[i + 1] ||
        fresh.bytes[i + 2] != committed.bytes[i + 2]) {
      if (differing++ == 0) first = i / 3;
    }
  }
  ADD_FAILURE() << "docs/" << p.file << " differs from what `" << commands
                << "` makes now: " << differing << " of " << fresh.bytes.size() / 3
                << " pixels, the first at (" << first % fresh.width << ", " << first / fresh.width
                << ")" << rebuild;
}

INSTANTIATE_TEST_SUITE_P(Docs, DocsPictures, ::testing::ValuesIn(kPictures),
                         [](const auto& param_info) {
                           std::string name = param_info.param.file;
                           for (char& c : name) {
                             if (c == '.' || c == '_') c = '_';
                           }
                           return name;
                         });

}  // namespace
