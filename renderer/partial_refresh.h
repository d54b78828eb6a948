// Partial refresh of a panel: the part of a frame that changed between two
// frames, and that part's pixels in the layout a panel controller's window
// write takes. <renderer/low_level_render.h> includes this header.
//
// A controller addresses its memory in byte columns: column c holds the
// pixels 8c to 8c + 7 of every row, the leftmost in the most significant
// bit. So a window's left edge is a multiple of 8, and its width one too,
// except where the window ends at the right edge of a panel whose width is
// not a multiple of 8: the last byte column of such a panel is narrower.
//
//   const PanelRect r = changed_rect(shown, next, 400, 300);
//   if (r.w > 0) {
//     static unsigned char bytes[400 * 300 / 8];
//     copy_window_bytes(next, 400, 300, r, bytes);
//     send_window_to_panel(r.x, r.y, r.w, r.h, bytes);
//   }
//
// Frames are packed as the renderer packs them (see low_level_render.h):
// before and after must each hold (width * height + 7) / 8 bytes. Nothing
// here allocates, and only the standard library is used.
#ifndef RENDERER_PARTIAL_REFRESH_H
#define RENDERER_PARTIAL_REFRESH_H

#include <cstddef>

// Columns x to x + w - 1 and rows y to y + h - 1; empty when w or h is 0 or
// below.
struct PanelRect {
  int x;
  int y;
  int w;
  int h;
};

constexpr bool operator==(const PanelRect& a, const PanelRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
constexpr bool operator!=(const PanelRect& a, const PanelRect& b) { return !(a == b); }

// The smallest rectangle that holds every pixel in which the two
// width x height frames differ, widened to whole byte columns: x is rounded
// down to a multiple of 8, the right edge up to one, and then cut at the
// frame's right edge. {0, 0, 0, 0} when no pixel differs, and for a frame
// with no pixels. The spare bits after the last pixel are not compared.
PanelRect changed_rect(const unsigned char* before, const unsigned char* after, int width,
                       int height);

// The window a controller would be given for `rect` on a width x height
// frame: the part of `rect` inside the frame, widened to whole byte columns
// as changed_rect widens, and cut at the frame's right edge. {0, 0, 0, 0}
// when no pixel of `rect` lies in the frame. A rectangle from changed_rect
// comes back unchanged.
PanelRect window_rect(PanelRect rect, int width, int height);

// The number of bytes copy_window_bytes writes for `rect`: window_rect's
// height times its row length, (w + 7) / 8 bytes.
std::size_t window_byte_count(PanelRect rect, int width, int height);

// Copies the pixels of window_rect(rect, width, height) out of `frame` into
// `out`, one row after another from the top, each row starting on a byte of
// its own, the leftmost pixel of each byte in its most significant bit, as a
// controller's window write takes them: byte j of a row holds the pixels of
// byte column x / 8 + j. The frame's own rows run on without a gap when its
// width is not a multiple of 8; here every row is realigned to start on a
// byte, and the bits of the last byte of a row that lie past the frame's
// right edge are 0. `out` must hold window_byte_count(rect, width, height)
// bytes; returns that number. Nothing outside the frame is read.
std::size_t copy_window_bytes(const unsigned char* frame, int width, int height, PanelRect rect,
                              unsigned char* out);

#endif  // RENDERER_PARTIAL_REFRESH_H
