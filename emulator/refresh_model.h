// How an e-paper panel shows each new frame, apart from any window so that
// it can be tested exactly: frames go in, one per tick, and out come the
// pictures the panel shows while it refreshes and after, the time that
// takes, and a row of the refresh log.
//
// The ways of refreshing (RefreshMode):
// - instant: the frame is shown at once and takes no time; the window's
//   way when no other is asked for.
// - full: the old image inverted, then all black, all white, and the new
//   image, each for a quarter of refresh_ms; it clears every ghost.
// - partial: only changed_rect of the old and the new frame is redrawn,
//   over partial_ms, with no flash. Every pixel that a partial refresh
//   changes keeps a faint ghost of the value it had before, one shade
//   stronger with each further change (at most kMaxGhostLevel shades),
//   until a full refresh clears it. With full_every N, every Nth refresh is
//   a full one instead.
//
// A tick whose frame shows nothing new starts no refresh. Time runs as on a
// board whose firmware draws a frame every tick_ms and waits for the panel:
// the first tick comes tick_ms after the start, and each next one tick_ms
// after the one before, but never before the refresh of the one before has
// ended.
//
// A frame is one plane, packed like the renderer's frame buffer (1 set,
// shown white; 0 clear, shown black), and optionally an accent plane of the
// same size in which 1 is accent ink (red or yellow) and wins over both.
#ifndef EMULATOR_REFRESH_MODEL_H
#define EMULATOR_REFRESH_MODEL_H

#include <array>
#include <string>
#include <vector>

#include "renderer/partial_refresh.h"

enum class RefreshMode { kInstant, kFull, kPartial };

struct RefreshOptions {
  RefreshMode mode = RefreshMode::kInstant;
  int refresh_ms = 2000;      // a full refresh, its flashes included
  int partial_ms = 300;       // a partial refresh
  int full_every = 0;         // partial mode, above 0: refreshes N, 2N, ... are full
  bool show_windows = false;  // partial refreshes outline their window while they run
};

// What a pixel of the panel shows.
enum class PanelInk : unsigned char { kClear = 0, kSet = 1, kAccent = 2 };

// Shades of ghost a pixel can gather: the first change since a full
// refresh leaves one, each further change one more, up to this many.
constexpr int kMaxGhostLevel = 3;

// A picture of the panel as it looks: the ink of every pixel and the ghost
// it carries, row by row from the top.
struct ShownImage {
  int width = 0;
  int height = 0;
  // One byte per pixel: the ink in bits 0-1, the ghost's ink in bits 2-3,
  // the ghost's level in bits 4-5.
  std::vector<unsigned char> cells;

  ShownImage() = default;
  // Every pixel clear, without a ghost.
  ShownImage(int image_width, int image_height);

  PanelInk ink(int x, int y) const;
  // The value the pixel had before its last change; a ghost level of 0
  // means there is no ghost to see.
  PanelInk ghost(int x, int y) const;
  int ghost_level(int x, int y) const;
  void set(int x, int y, PanelInk ink, PanelInk ghost, int level);
};

enum class RefreshKind { kNone, kInstant, kFull, kPartial };

// "none", "instant", "full" or "partial", as the refresh log writes it.
const char* refresh_kind_name(RefreshKind kind);

// One picture of a refresh: shown from start_ms after the refresh began
// until the next stage starts; the last one stays until the next refresh.
struct RefreshStage {
  int start_ms = 0;
  ShownImage image;
  PanelRect outline = {0, 0, 0, 0};  // drawn over the image unless empty
};

// What one tick's frame made the panel do.
struct Refresh {
  int tick = 0;            // 1 for the first frame
  long long start_ms = 0;  // when the tick came, counted from the start
  RefreshKind kind = RefreshKind::kNone;
  // The part redrawn: the whole panel for a full refresh, the changed_rect
  // of the two frames (both planes) otherwise; empty for kNone.
  PanelRect window = {0, 0, 0, 0};
  int ms = 0;  // how long the panel is busy
  // Empty for kNone: the panel goes on showing what it showed.
  std::vector<RefreshStage> stages;
};

class RefreshModel {
 public:
  // A width x height panel refreshed as `options` say, a frame drawn every
  // tick_ms. It starts showing `initial` (one plane; null: every pixel
  // clear), without accent.
  RefreshModel(int width, int height, int tick_ms, const RefreshOptions& options,
               const unsigned char* initial = nullptr);

  // The next tick's frame: `plane` and, unless null, `accent`, each
  // (width * height + 7) / 8 bytes. Returns what the panel does with it,
  // valid until the next call.
  const Refresh& show(const unsigned char* plane, const unsigned char* accent);

  // What the panel shows once the last refresh has ended.
  const ShownImage& shown() const { return image; }
  // Refreshes so far (ticks that showed nothing new are not counted).
  int refresh_count() const { return refreshes; }
  // Time spent refreshing so far.
  long long busy_ms() const { return busy; }
  // Time from the start to the end of the last tick, when the next is due.
  long long elapsed_ms() const { return next_tick; }

 private:
  void draw_frame(ShownImage& out, const unsigned char* plane, const unsigned char* accent) const;
  void take_partial(const unsigned char* plane, const unsigned char* accent, PanelRect window);

  int width;
  int height;
  int tick_period;
  RefreshOptions options;
  std::vector<unsigned char> plane_before;
  std::vector<unsigned char> accent_before;
  std::vector<unsigned char> no_accent;
  ShownImage image;
  Refresh last;
  int ticks = 0;
  int refreshes = 0;
  long long busy = 0;
  long long next_tick;
};

// The refresh log as CSV: this header line, then one row per tick.
std::string refresh_log_header();  // "tick,kind,x,y,w,h,ms\n"
std::string refresh_log_row(const Refresh& refresh);

// busy as a share of elapsed in whole percent, rounded to the nearest; 0
// before any time has passed.
int refresh_share_percent(long long busy_ms, long long elapsed_ms);

// The colours of a shown image: red, green and blue of each ink, and of the
// outline of a partial window.
struct ShownPalette {
  std::array<unsigned char, 3> set;
  std::array<unsigned char, 3> clear;
  std::array<unsigned char, 3> accent;
  std::array<unsigned char, 3> outline;
};

// The image as colours, `channels` bytes per pixel (3: red, green, blue; 4:
// and alpha 255), row by row. A ghost of level n mixes n eighths of its
// ink's colour into the pixel's own, rounded to the nearest. The border
// pixels of `outline` (the part inside the image), unless it is empty, are
// in the outline colour.
void render_shown(const ShownImage& image, const ShownPalette& palette, PanelRect outline,
                  int channels, unsigned char* out);

#endif  // EMULATOR_REFRESH_MODEL_H
