/*
 * Plays the stages of the model's latest refresh into one RGBA buffer. show hands a frame to the
 * model and forgets which stage was on display; advance, called with the time since that tick,
 * then picks the stage due and renders it only if it is a later one. last points at the Refresh
 * inside the model, which the next show overwrites.
 */
#include "emulator/refresh_playback.h"

#include <algorithm>

namespace {

std::array<unsigned char, 3> rgb_of(PanelRgb c) { return {c.r, c.g, c.b}; }

}  // namespace

ShownPalette shown_palette(PanelColors colors, PanelAccent accent) {
  // The values are positional and must follow the field order of ShownPalette: set, clear, accent,
  // outline.
  return {rgb_of(set_pixel_rgb(colors)), rgb_of(clear_pixel_rgb(colors)),
          rgb_of(accent_pixel_rgb(accent == PanelAccent::kNone ? PanelAccent::kRed : accent)),
          rgb_of(refresh_outline_rgb())};
}

RefreshPlayback::RefreshPlayback(int width, int height, int tick_ms, const RefreshOptions& options,
                                 const ShownPalette& colours, const unsigned char* initial)
    : model(width, height, tick_ms, options, initial),
      palette(colours),
      tick_period(tick_ms),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {}

void RefreshPlayback::render(const ShownImage& image, PanelRect outline) {
  render_shown(image, palette, outline, 4, pixels.data());
}

void RefreshPlayback::show(const unsigned char* plane, const unsigned char* accent) {
  last = &model.show(plane, accent);
  stage = -1;
}

bool RefreshPlayback::advance(long long ms) {
  if (last == nullptr) {
    if (started) return false;
    started = true;
    render(model.shown(), {0, 0, 0, 0});
    return true;
  }
  // The last stage that has begun; a tick that shows nothing new has none,
  // and the panel goes on showing what it showed.
  int due = -1;
  for (size_t i = 0; i < last->stages.size(); ++i) {
    // Stages are stored by rising start, so the last match wins: with starts 0, 500, 1000 and
    // 1500, 1200 ms gives stage 2, even if stage 1 was never shown.
    if (last->stages[i].start_ms <= ms) due = static_cast<int>(i);
  }
  if (due <= stage) return false;
  stage = due;
  const RefreshStage& s = last->stages[static_cast<size_t>(due)];
  render(s.image, s.outline);
  started = true;
  return true;
}

int RefreshPlayback::period_ms() const {
  return last == nullptr ? tick_period : std::max(tick_period, last->ms);
}

int RefreshPlayback::share_percent() const {
  return refresh_share_percent(model.busy_ms(), model.elapsed_ms());
}

std::string refresh_title(const std::string& title, int refreshes, int share_percent) {
  return title + ": " + std::to_string(refreshes) +
         (refreshes == 1 ? " refresh, " : " refreshes, ") + std::to_string(share_percent) +
         "% of the time refreshing";
}
