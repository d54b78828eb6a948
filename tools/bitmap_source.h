// The one way a picture becomes a packed bitmap in C++, for image_pack and
// pbm_pack. A bitmap has the panel's packing: row after row without
// padding, the leftmost pixel of a byte in its most significant bit. Its 1
// bits are the light pixels, as in the frame buffer, unless the dark ones
// are asked for (image_pack --invert); the generated header says which.
#ifndef TOOLS_BITMAP_SOURCE_H
#define TOOLS_BITMAP_SOURCE_H

#include <string>
#include <vector>

// `light` holds one flag per pixel, row after row.
std::vector<unsigned char> pack_bitmap(const std::vector<bool>& light, bool ones_are_dark);

struct BitmapSource {
  std::string name;  // the array's, a C++ name
  int width = 0;
  int height = 0;
  bool ones_are_dark = false;
  std::vector<unsigned char> bytes;  // from pack_bitmap
  std::string picture;               // the file it was made from, for the first line
  std::string how;                   // image_pack: how it was made ("64 x 48, dither none, ...")
};

// image_pack's pair of files: a header that declares NAME, NAME_width,
// NAME_height and NAME_dark_bit, and a source, including `header_file`,
// that defines NAME.
std::string bitmap_header(const BitmapSource& bitmap);
std::string bitmap_definition(const BitmapSource& bitmap, const std::string& header_file);

// pbm_pack's single header for the program's own picture: the array with
// internal linkage, and kNameWidth and kNameHeight (NAME in camel case).
std::string bitmap_private_header(const BitmapSource& bitmap);

#endif  // TOOLS_BITMAP_SOURCE_H
