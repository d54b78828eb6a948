#include "emulator/headless_frames.h"

#include <cstdio>
#include <vector>

#include "emulator/mounted.h"
#include "emulator/refresh_playback.h"

namespace {

// `rgb` (width x height, three bytes a pixel) with each pixel a scale x
// scale block.
std::vector<unsigned char> magnified(const std::vector<unsigned char>& rgb, int width, int height,
                                     int scale) {
  if (scale == 1) return rgb;
  const size_t out_width = static_cast<size_t>(width) * static_cast<size_t>(scale);
  std::vector<unsigned char> out(out_width * static_cast<size_t>(height) * scale * 3);
  for (size_t y = 0; y < static_cast<size_t>(height) * scale; ++y) {
    const unsigned char* from = rgb.data() + (y / scale) * static_cast<size_t>(width) * 3;
    unsigned char* to = out.data() + y * out_width * 3;
    for (size_t x = 0; x < out_width; ++x) {
      const unsigned char* p = from + (x / scale) * 3;
      to[3 * x] = p[0];
      to[3 * x + 1] = p[1];
      to[3 * x + 2] = p[2];
    }
  }
  return out;
}

bool bit(const unsigned char* plane, size_t i) { return ((plane[i / 8] >> (7 - i % 8)) & 1) != 0; }

}  // namespace

HeadlessFrames::HeadlessFrames(int panel_width, int panel_height, const WindowOptions& chosen,
                               PanelAccent accent, const unsigned char* initial)
    : width(panel_width),
      height(panel_height),
      options(chosen),
      with_accent(accent != PanelAccent::kNone),
      palette(shown_palette(chosen.colors, accent)),
      model(panel_width, panel_height, chosen.tick_ms, chosen.refresh, initial),
      log(refresh_log_header()) {}

bool HeadlessFrames::write(int n, const unsigned char* plane, const unsigned char* accent,
                           std::string& error) {
  char stem[32];
  std::snprintf(stem, sizeof stem, "/frame-%04d", n);
  const std::string base = options.out_dir + stem;
  // The tick's files are written as one set: all of them or none.
  std::vector<OutputFile> files;
  files.push_back({base + ".pbm", encode_pbm(plane, width, height)});
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (!with_accent) {
    const PanelRgb on = set_pixel_rgb(options.colors);
    const PanelRgb off = clear_pixel_rgb(options.colors);
    files.push_back({base + ".png", encode_png(plane, width, height, options.scale, on, off)});
  } else {
    // The accent plane as its own PBM, accent ink as PBM's 1 (black):
    // encode_pbm writes a clear bit as 1, so it is given the plane's
    // inverse.
    std::vector<unsigned char> inverse(accent, accent + (pixels + 7) / 8);
    for (unsigned char& b : inverse) b = static_cast<unsigned char>(~b);
    files.push_back({base + "-accent.pbm", encode_pbm(inverse.data(), width, height)});
    std::vector<unsigned char> rgb(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) {
      const std::array<unsigned char, 3>& c = bit(accent, i)  ? palette.accent
                                              : bit(plane, i) ? palette.set
                                                              : palette.clear;
      rgb[3 * i] = c[0];
      rgb[3 * i + 1] = c[1];
      rgb[3 * i + 2] = c[2];
    }
    const std::vector<unsigned char> big = magnified(rgb, width, height, options.scale);
    files.push_back(
        {base + ".png", encode_rgb_png(big.data(), width * options.scale, height * options.scale)});
  }
  if (played() || options.rotate != 0) {
    // The panel as it looks: as the refresh has left it, or the frame
    // itself when none is played, then turned as the panel is mounted.
    std::vector<unsigned char> rgb(pixels * 3);
    if (played()) {
      const Refresh& r = model.show(plane, accent);
      log += refresh_log_row(r);
      full_count += r.kind == RefreshKind::kFull;
      partial_count += r.kind == RefreshKind::kPartial;
      // The window outlines a partial window while it is redrawn; a picture
      // taken once the refresh has ended keeps the outline, or it would
      // never be seen.
      const bool outlined = options.refresh.show_windows && r.kind == RefreshKind::kPartial;
      render_shown(model.shown(), palette, outlined ? r.window : PanelRect{0, 0, 0, 0}, 3,
                   rgb.data());
    } else {
      for (size_t i = 0; i < pixels; ++i) {
        const std::array<unsigned char, 3>& c = accent != nullptr && bit(accent, i) ? palette.accent
                                                : bit(plane, i)                     ? palette.set
                                                                                    : palette.clear;
        rgb[3 * i] = c[0];
        rgb[3 * i + 1] = c[1];
        rgb[3 * i + 2] = c[2];
      }
    }
    const int shown_width = mounted_width(width, height, options.rotate);
    const int shown_height = mounted_height(width, height, options.rotate);
    if (options.rotate != 0) {
      std::vector<unsigned char> turned(rgb.size());
      turn_to_mounted(rgb.data(), width, height, 3, options.rotate, turned.data());
      rgb.swap(turned);
    }
    const std::vector<unsigned char> big = magnified(rgb, shown_width, shown_height, options.scale);
    files.push_back({base + "-shown.png", encode_rgb_png(big.data(), shown_width * options.scale,
                                                         shown_height * options.scale)});
  }
  return write_files_whole(files, {}, error);
}

bool HeadlessFrames::finish(std::string& error) {
  if (!played()) return true;
  return write_file_whole(options.out_dir + "/refresh-log.csv", log, error);
}

std::string HeadlessFrames::summary() const {
  if (!played()) return "";
  const int count = model.refresh_count();
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(model.elapsed_ms()) / 1000);
  return std::to_string(count) + (count == 1 ? " refresh (" : " refreshes (") +
         std::to_string(full_count) + " full, " + std::to_string(partial_count) +
         " partial) over " + seconds + " s, " +
         std::to_string(refresh_share_percent(model.busy_ms(), model.elapsed_ms())) +
         "% of the time refreshing";
}
