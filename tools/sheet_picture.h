// Pictures for people to look at, made from one-bit frames that the
// renderer drew: the font sheets and the shape gallery. A picture is
// painted in rectangles of colour and in the set pixels of a frame, then
// written as a PNG (with a palette, as it has only a few colours).
#ifndef TOOLS_SHEET_PICTURE_H
#define TOOLS_SHEET_PICTURE_H

#include <string>
#include <vector>

#include "frame_files/frame_files.h"

// A rectangle of w x h pixels with its top left pixel at (x, y).
struct SheetRect {
  int x, y, w, h;
};

class SheetPicture {
 public:
  // Every pixel `background`.
  SheetPicture(int width, int height, PanelRgb background);

  // The part of `r` inside the picture in `colour`.
  void fill(const SheetRect& r, PanelRgb colour);

  // Every set pixel of `frame`, a frame of the picture's size packed as a
  // frame buffer is, in `colour`.
  void paint_set_pixels(const unsigned char* frame, PanelRgb colour);

  std::string png() const;

 private:
  int width_;
  int height_;
  std::vector<unsigned char> rgb_;  // red, green, blue, row after row
};

// A font sheet: the frame's set pixels black on white paper, and the glyph
// cells `cells` on a pale tint beneath them, so that a glyph's blank
// columns and rows show as part of its cell.
std::string font_sheet_png(const unsigned char* frame, int width, int height,
                           const std::vector<SheetRect>& cells);

#endif  // TOOLS_SHEET_PICTURE_H
