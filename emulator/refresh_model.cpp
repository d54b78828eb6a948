/*
 * Turns packed one-bit frames into the pictures an e-paper panel goes through, and pictures into
 * colour pixels. Each call to show compares the new planes with the stored previous ones, picks a
 * kind of refresh, updates the lasting picture with its ghosts and fills one reused Refresh with
 * the stages to play. The stored planes are replaced only at the end, because both the comparison
 * and the inverted flash read the old frame. render_shown works on a finished picture and needs
 * nothing from the model.
 */
#include "emulator/refresh_model.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned char kInkBits = 0x03;

// Packs one pixel, for example set ink over an accent ghost at level 3: 1 | 2 << 2 | 3 << 4 = 57.
// The level must stay within 0 to 3 to fit its two bits.
unsigned char cell_of(PanelInk ink, PanelInk ghost, int level) {
  return static_cast<unsigned char>(static_cast<int>(ink) | static_cast<int>(ghost) << 2 |
                                    level << 4);
}

// Pixels run from the highest bit down and rows follow each other without padding, so a row may
// begin inside a byte; pixel 10 is bit 5 of byte 1.
bool bit(const unsigned char* plane, std::size_t i) {
  return ((plane[i / 8] >> (7 - i % 8)) & 1) != 0;
}

std::size_t byte_count(int width, int height) {
  return (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 7) / 8;
}

// The smallest rectangle holding both; either may be empty.
PanelRect joined(PanelRect a, PanelRect b) {
  // An empty rectangle is dropped before the corners are compared, since its position could
  // otherwise stretch the result.
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.w, b.x + b.w);
  const int bottom = std::max(a.y + a.h, b.y + b.h);
  return {left, top, right - left, bottom - top};
}

}  // namespace

ShownImage::ShownImage(int image_width, int image_height)
    : width(image_width),
      height(image_height),
      cells(static_cast<std::size_t>(image_width) * static_cast<std::size_t>(image_height),
            cell_of(PanelInk::kClear, PanelInk::kClear, 0)) {}

// The caller keeps x and y inside the image, as nothing is checked here.
PanelInk ShownImage::ink(int x, int y) const {
  return static_cast<PanelInk>(cells[static_cast<std::size_t>(y) * width + x] & kInkBits);
}

PanelInk ShownImage::ghost(int x, int y) const {
  return static_cast<PanelInk>((cells[static_cast<std::size_t>(y) * width + x] >> 2) & kInkBits);
}

int ShownImage::ghost_level(int x, int y) const {
  return (cells[static_cast<std::size_t>(y) * width + x] >> 4) & 0x03;
}

void ShownImage::set(int x, int y, PanelInk ink, PanelInk ghost, int level) {
  cells[static_cast<std::size_t>(y) * width + x] = cell_of(ink, ghost, level);
}

const char* refresh_kind_name(RefreshKind kind) {
  switch (kind) {
    case RefreshKind::kInstant:
      return "instant";
    case RefreshKind::kFull:
      return "full";
    case RefreshKind::kPartial:
      return "partial";
    case RefreshKind::kNone:
      break;
  }
  return "none";
}

// accent_before and no_accent take their size from plane_before, so that member must stay declared
// ahead of them. Without an initial plane the zeroed planes already agree with an image of clear
// pixels.
RefreshModel::RefreshModel(int panel_width, int panel_height, int tick_ms,
                           const RefreshOptions& refresh_options, const unsigned char* initial)
    : width(panel_width),
      height(panel_height),
      tick_period(tick_ms),
      options(refresh_options),
      plane_before(byte_count(panel_width, panel_height), 0),
      accent_before(plane_before.size(), 0),
      no_accent(plane_before.size(), 0),
      image(panel_width, panel_height),
      next_tick(tick_ms) {
  if (initial != nullptr) {
    std::memcpy(plane_before.data(), initial, plane_before.size());
    draw_frame(image, plane_before.data(), nullptr);
  }
}

void RefreshModel::draw_frame(ShownImage& out, const unsigned char* plane,
                              const unsigned char* accent) const {
  std::size_t i = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x, ++i) {
      PanelInk ink = bit(plane, i) ? PanelInk::kSet : PanelInk::kClear;
      if (accent != nullptr && bit(accent, i)) ink = PanelInk::kAccent;
      out.set(x, y, ink, PanelInk::kClear, 0);
    }
  }
}

void RefreshModel::take_partial(const unsigned char* plane, const unsigned char* accent,
                                PanelRect window) {
  // Pixels outside the window are the same in both frames, so they keep
  // their ink and their ghost.
  for (int y = window.y; y < window.y + window.h; ++y) {
    for (int x = window.x; x < window.x + window.w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      PanelInk ink = bit(plane, i) ? PanelInk::kSet : PanelInk::kClear;
      if (bit(accent, i)) ink = PanelInk::kAccent;
      const PanelInk old = image.ink(x, y);
      if (ink == old) continue;
      // A pixel going clear, set, accent ends as accent with a set ghost at level 2: only the
      // latest old ink is kept, while the level counts on through the changes.
      image.set(x, y, ink, old, std::min(image.ghost_level(x, y) + 1, kMaxGhostLevel));
    }
  }
}

const Refresh& RefreshModel::show(const unsigned char* plane, const unsigned char* accent) {
  // An all-zero plane stands in for a missing accent, so a frame that drops its accent still
  // counts as changed where that ink was.
  if (accent == nullptr) accent = no_accent.data();
  Refresh& r = last;
  r.tick = ++ticks;
  r.start_ms = next_tick;
  r.stages.clear();
  const PanelRect changed = joined(changed_rect(plane_before.data(), plane, width, height),
                                   changed_rect(accent_before.data(), accent, width, height));
  if (changed.w <= 0) {
    r.kind = RefreshKind::kNone;
    r.window = {0, 0, 0, 0};
    r.ms = 0;
  } else {
    ++refreshes;
    switch (options.mode) {
      case RefreshMode::kInstant:
        r.kind = RefreshKind::kInstant;
        break;
      case RefreshMode::kFull:
        r.kind = RefreshKind::kFull;
        break;
      case RefreshMode::kPartial:
        // refreshes was already raised for this tick, so with full_every 3 the 3rd, 6th and 9th
        // are full. Testing full_every > 0 first also avoids a division by zero.
        r.kind = options.full_every > 0 && refreshes % options.full_every == 0
                     ? RefreshKind::kFull
                     : RefreshKind::kPartial;
        break;
    }
    if (r.kind == RefreshKind::kFull) {
      r.window = {0, 0, width, height};
      r.ms = options.refresh_ms;
      // The old image inverted: its black and white plane alone, since the
      // flash drives every pixel black or white.
      ShownImage flash(width, height);
      std::size_t i = 0;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, ++i) {
          flash.set(x, y, bit(plane_before.data(), i) ? PanelInk::kClear : PanelInk::kSet,
                    PanelInk::kClear, 0);
        }
      }
      // push_back copies the picture, so flash can be refilled for the next stage. With refresh_ms
      // 2000 the stages start at 0, 500, 1000 and 1500.
      r.stages.push_back({0, flash, {0, 0, 0, 0}});
      std::fill(flash.cells.begin(), flash.cells.end(),
                cell_of(PanelInk::kClear, PanelInk::kClear, 0));
      r.stages.push_back({r.ms / 4, flash, {0, 0, 0, 0}});
      std::fill(flash.cells.begin(), flash.cells.end(),
                cell_of(PanelInk::kSet, PanelInk::kClear, 0));
      r.stages.push_back({r.ms / 2, flash, {0, 0, 0, 0}});
      draw_frame(image, plane, accent);
      r.stages.push_back({r.ms * 3 / 4, image, {0, 0, 0, 0}});
    } else if (r.kind == RefreshKind::kPartial) {
      r.window = changed;
      r.ms = options.partial_ms;
      // Updates image before the stages copy it: both stages show the finished picture and differ
      // only in the outline, which goes when the refresh ends.
      take_partial(plane, accent, changed);
      if (options.show_windows) {
        r.stages.push_back({0, image, changed});
        r.stages.push_back({r.ms, image, {0, 0, 0, 0}});
      } else {
        r.stages.push_back({0, image, {0, 0, 0, 0}});
      }
    } else {
      r.window = changed;
      r.ms = 0;
      draw_frame(image, plane, accent);
      r.stages.push_back({0, image, {0, 0, 0, 0}});
    }
  }
  busy += r.ms;
  // With a 100 ms tick and a 300 ms refresh the next tick comes 300 ms after this one.
  next_tick = r.start_ms + std::max(tick_period, r.ms);
  std::memcpy(plane_before.data(), plane, plane_before.size());
  std::memcpy(accent_before.data(), accent, accent_before.size());
  return r;
}

std::string refresh_log_header() { return "tick,kind,x,y,w,h,ms\n"; }

std::string refresh_log_row(const Refresh& refresh) {
  return std::to_string(refresh.tick) + "," + refresh_kind_name(refresh.kind) + "," +
         std::to_string(refresh.window.x) + "," + std::to_string(refresh.window.y) + "," +
         std::to_string(refresh.window.w) + "," + std::to_string(refresh.window.h) + "," +
         std::to_string(refresh.ms) + "\n";
}

// Adding half the divisor rounds to the nearest: 300 of 1600 ms is 61600 / 3200 = 19, for an exact
// 18.75.
int refresh_share_percent(long long busy_ms, long long elapsed_ms) {
  if (elapsed_ms <= 0) return 0;
  return static_cast<int>((busy_ms * 200 + elapsed_ms) / (elapsed_ms * 2));
}

void render_shown(const ShownImage& image, const ShownPalette& palette, PanelRect outline,
                  int channels, unsigned char* out) {
  // The colour of every possible cell, worked out once: 64 cells, three
  // bytes each.
  unsigned char colour_of[64][3] = {};
  // The order must follow the numeric values of PanelInk, which index this array.
  const std::array<unsigned char, 3>* inks[3] = {&palette.clear, &palette.set, &palette.accent};
  for (int cell = 0; cell < 64; ++cell) {
    const int ink = cell & kInkBits;
    const int ghost = (cell >> 2) & kInkBits;
    const int level = cell >> 4;
    // Two bits can also hold 3, which is no ink and would index past the array; such cells stay
    // black.
    if (ink > 2 || ghost > 2) continue;
    for (int c = 0; c < 3; ++c) {
      const int own = (*inks[ink])[c];
      const int old = (*inks[ghost])[c];
      // At level 3, own 255 over old 0 gives (1275 + 4) / 8 = 159; at level 0 the own colour comes
      // out unchanged.
      colour_of[cell][c] = static_cast<unsigned char>((own * (8 - level) + old * level + 4) / 8);
    }
  }
  const std::size_t pixels = image.cells.size();
  for (std::size_t i = 0; i < pixels; ++i) {
    unsigned char* p = out + i * static_cast<std::size_t>(channels);
    std::memcpy(p, colour_of[image.cells[i] & 0x3F], 3);
    if (channels == 4) p[3] = 255;
  }
  if (outline.w <= 0 || outline.h <= 0) return;
  // In 64 bits: the far edges of a rectangle near the int limits.
  const long long left = outline.x;
  const long long top = outline.y;
  const long long right = left + outline.w - 1;
  const long long bottom = top + outline.h - 1;
  // Checks each point because a whole edge may lie outside the image even though the loops are
  // clamped; such an edge is left undrawn, not moved to the border.
  auto paint = [&](long long x, long long y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                          static_cast<std::size_t>(x);
    std::memcpy(out + i * static_cast<std::size_t>(channels), palette.outline.data(), 3);
  };
  for (long long x = std::max(left, 0LL); x <= std::min(right, image.width - 1LL); ++x) {
    paint(x, top);
    paint(x, bottom);
  }
  for (long long y = std::max(top, 0LL); y <= std::min(bottom, image.height - 1LL); ++y) {
    paint(left, y);
    paint(right, y);
  }
}
