// Turns a one-bit PBM picture into a C++ header holding it as a packed
// bitmap with internal linkage, for the program's own picture:
//
//   pbm_pack INPUT.pbm NAME OUTPUT.h
//
// PBM marks dark pixels with 1; the packed bitmap marks the light ones, so
// that a picture's background is its 1 bits and its dark shapes its 0 bits.
// Rows follow one another without padding, most significant bit first.
#include <iostream>
#include <string>
#include <vector>

#include "frame_files/netpbm.h"
#include "frame_files/whole_files.h"
#include "tools/bitmap_source.h"
#include "tools/tool_support.h"

namespace {

constexpr const char* kUsage = "usage: pbm_pack INPUT.pbm NAME OUTPUT.h\n";

bool read_pbm(const std::string& path, DecodedPicture& picture) {
  const PictureLimits limits;
  std::string bytes;
  std::string error;
  if (!read_whole_file(path, bytes, error, limits.max_file_bytes)) {
    std::cerr << error << "\n";
    return false;
  }
  std::string reason;
  if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '1' && bytes[1] != '4')) {
    reason = "not a PBM file (P1 or P4)";
  } else if (read_netpbm(bytes, picture, reason, limits)) {
    return true;
  }
  std::cerr << path << ": " << reason << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (asks_for_help(argc, argv, kUsage)) return 0;
  if (argc != 4) return usage_error(kUsage);
  const std::string path = argv[1];
  BitmapSource bitmap;
  bitmap.name = argv[2];
  if (!is_cpp_name(bitmap.name)) {
    std::cerr << "pbm_pack: the array's name '" << bitmap.name << "' must be a C++ name\n";
    return 2;
  }
  DecodedPicture picture;
  if (!read_pbm(path, picture)) return 1;
  std::vector<bool> light(picture.samples.size());
  for (std::size_t i = 0; i < light.size(); ++i) light[i] = picture.samples[i] != 0;
  bitmap.width = picture.width;
  bitmap.height = picture.height;
  bitmap.bytes = pack_bitmap(light, false);
  bitmap.picture = base_name(path);
  std::string error;
  if (!write_files_whole({{argv[3], bitmap_private_header(bitmap)}}, {path}, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  return 0;
}
