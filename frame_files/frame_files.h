// Panel frames as image files: binary PBM, which keeps the bits as they
// are, and PNG, which people open. Both read back into the frame buffer's
// packing, so a file can be compared with a frame bit for bit. PNG files are
// written with a palette whenever a picture has at most 256 colours, which
// every frame and every picture of ours has.
#ifndef FRAME_FILES_FRAME_FILES_H
#define FRAME_FILES_FRAME_FILES_H

#include <string>
#include <string_view>
#include <vector>

#include "frame_files/decoded_picture.h"
#include "frame_files/whole_files.h"

// One colour as red, green and blue.
struct PanelRgb {
  unsigned char r, g, b;
};

// A frame held in memory, such as one read from a file: width x height
// pixels packed like a frame buffer (row after row without padding, most
// significant bit first, 1 a set pixel), the spare bits of the last byte
// clear.
struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> bits;

  // Whether pixel (x, y) is set; false outside the frame.
  bool pixel(int x, int y) const;
  // Sets or clears pixel (x, y); a pixel outside the frame is left alone.
  void set_pixel(int x, int y, bool set);

  // The same size and the same pixels.
  bool operator==(const FrameImage& other) const {
    return width == other.width && height == other.height && bits == other.bits;
  }
  bool operator!=(const FrameImage& other) const { return !(*this == other); }
};

// Binary PBM (P4). PBM's 1 is black, so a set pixel is written as 0; each
// row starts on a byte of its own, as the format wants.
std::string encode_pbm(const unsigned char* bits, int width, int height);

// A PNG of the frame magnified `scale` times, each pixel a block in `set`
// or `clear`.
std::string encode_png(const unsigned char* bits, int width, int height, int scale, PanelRgb set,
                       PanelRgb clear);

// A PNG of `width` x `height` pixels of three bytes each (red, green, blue),
// row after row: for pictures that are not frames, such as a difference.
std::string encode_rgb_png(const unsigned char* rgb, int width, int height);

// Reads a PBM (P4 or P1) or a PNG, chosen by its content. In a PNG a pixel
// is set when its grey level (alpha counted over black) is 128 or more. On
// failure returns false and puts "<path>: <reason>" in `error`.
bool read_frame_file(const std::string& path, FrameImage& image, std::string& error);

// The same for a file held in `bytes`, within `limits`; on failure `reason`
// says why.
bool decode_frame_file(std::string_view bytes, FrameImage& image, std::string& reason,
                       const PictureLimits& limits = PictureLimits());

// Reads a PNG's colours as they are, three bytes (red, green, blue) per
// pixel row after row, for pictures whose colours matter, such as a
// difference or a frame in a chosen palette. Anything but a whole PNG
// within the limits that frames are read with is refused.
bool read_png_rgb(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgb,
                  std::string& error);

// The same for a file held in `bytes`, within `limits`; on failure `reason`
// says why.
bool decode_png_rgb(std::string_view bytes, int& width, int& height,
                    std::vector<unsigned char>& rgb, std::string& reason,
                    const PictureLimits& limits = PictureLimits());

#endif  // FRAME_FILES_FRAME_FILES_H
