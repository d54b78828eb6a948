// The e-paper refresh model played in the window: each tick's frame goes
// in, and the pictures of its refresh come out as RGBA pixels, each at its
// moment after the tick, for the window to upload.
#ifndef EMULATOR_REFRESH_PLAYBACK_H
#define EMULATOR_REFRESH_PLAYBACK_H

#include <string>
#include <vector>

#include "emulator/refresh_model.h"
#include "emulator/window.h"

// The colours of the panel as the window and the headless pictures show
// it: `colors` for set and clear, `accent` for accent ink (red when the
// panel has none, which then never shows), and the outline of
// --show-windows.
ShownPalette shown_palette(PanelColors colors, PanelAccent accent);

class RefreshPlayback {
 public:
  // A width x height panel showing `initial` (null: clear), refreshed as
  // `options` say, a frame every tick_ms.
  RefreshPlayback(int width, int height, int tick_ms, const RefreshOptions& options,
                  const ShownPalette& palette, const unsigned char* initial);

  // The frame of the tick that has just come: its refresh starts now.
  // `accent` may be null.
  void show(const unsigned char* plane, const unsigned char* accent);

  // Brings the picture to `ms` after the last tick (before any tick: the
  // panel as it starts). True when it changed since the last call, and
  // rgba() then holds the new one; the first call is always true.
  bool advance(long long ms);
  // Four bytes a pixel, row by row, alpha 255.
  const unsigned char* rgba() const { return pixels.data(); }

  // How long after the last tick the next one is due: the tick period,
  // or the refresh when it takes longer, since firmware waits for a busy
  // panel.
  int period_ms() const;

  int refresh_count() const { return model.refresh_count(); }
  // The share of the time spent refreshing so far, in whole percent.
  int share_percent() const;

 private:
  void render(const ShownImage& image, PanelRect outline);

  RefreshModel model;
  ShownPalette palette;
  int tick_period;
  std::vector<unsigned char> pixels;
  const Refresh* last = nullptr;
  int stage = -1;  // of last's stages, the one shown; -1 none yet
  bool started = false;
};

// The window's title with the refreshes so far: "<title>: 1 refresh, 25%
// of the time refreshing".
std::string refresh_title(const std::string& title, int refreshes, int share_percent);

#endif  // EMULATOR_REFRESH_PLAYBACK_H
