/*
 * Decodes a picture by trying the netpbm signature first and sending the rest through
 * inspect_container to the stb library. The container check supplies the format, size and sample
 * depth, which decide whether stb is called at all, which of its loaders runs and what its result
 * must match. Both routes fill the same DecodedPicture, and the reason for a refusal gains the
 * file's path only in read_picture_file.
 */
#include "frame_files/picture_file.h"

// The image library's declarations; its code is Debian's libstb, so that
// decoder fixes arrive with the system's updates.
#include <stb/stb_image.h>

#include <climits>

#include "frame_files/containers.h"
#include "frame_files/netpbm.h"
#include "frame_files/whole_files.h"

namespace {

bool fail(std::string& reason, const std::string& why) {
  reason = why;
  return false;
}

// Decodes a file that inspect_container found whole.
bool decode_with_stb(std::string_view bytes, const ContainerInfo& info, DecodedPicture& picture,
                     std::string& reason) {
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  // The cast holds because decode_picture refuses anything longer than INT_MAX first.
  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  // The final 0 asks stb for the file's own channel count instead of a conversion. The buffer
  // belongs to this function, and both ways out below release it with stbi_image_free.
  void* pixels =
      info.sixteen_bits
          ? static_cast<void*>(
                stbi_load_16_from_memory(data, length, &width, &height, &channels, 0))
          : static_cast<void*>(stbi_load_from_memory(data, length, &width, &height, &channels, 0));
  if (pixels == nullptr) {
    return fail(reason, std::string("the file is damaged (") + stbi_failure_reason() + ")");
  }
  if (width != info.width || height != info.height || channels < 1 || channels > 4) {
    stbi_image_free(pixels);
    return fail(reason, "the file is damaged: its header and its picture disagree on its size");
  }
  picture = DecodedPicture();
  picture.format = info.format;
  picture.width = width;
  picture.height = height;
  picture.channels = channels;
  picture.max_value = info.sixteen_bits ? 65535 : 255;
  const std::size_t count = picture.pixel_count() * static_cast<std::size_t>(channels);
  if (info.sixteen_bits) {
    const auto* samples = static_cast<const std::uint16_t*>(pixels);
    picture.samples.assign(samples, samples + count);
  } else {
    const auto* samples = static_cast<const stbi_uc*>(pixels);
    // Samples of 8 bits are widened to the picture's 16-bit type without scaling; max_value 255
    // tells readers their range.
    picture.samples.assign(samples, samples + count);
  }
  stbi_image_free(pixels);
  return true;
}

}  // namespace

bool decode_picture(std::string_view bytes, DecodedPicture& picture, std::string& reason,
                    const PictureLimits& limits) {
  if (bytes.empty()) return fail(reason, "the file is empty");
  if (is_netpbm(bytes)) return read_netpbm(bytes, picture, reason, limits);
  ContainerInfo info;
  std::string fault;
  // The fault is held apart from reason, so that a size refusal can be reported in its place.
  const bool whole = inspect_container(bytes, info, fault);
  // A size past the limits is the first thing to say, also of a file that
  // is cut short as well.
  if (info.size_known && !picture_size_allowed(info.width, info.height, limits, reason)) {
    return false;
  }
  if (!whole) return fail(reason, fault);
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    return fail(reason, "the file is larger than the decoder reads (2 GiB)");
  }
  return decode_with_stb(bytes, info, picture, reason);
}

bool read_picture_file(const std::string& path, DecodedPicture& picture, std::string& error,
                       const PictureLimits& limits) {
  std::string bytes;
  if (!read_whole_file(path, bytes, error, limits.max_file_bytes)) return false;
  std::string reason;
  if (!decode_picture(bytes, picture, reason, limits)) {
    // Only this branch adds the path, since read_whole_file has already put it in its own errors.
    error = path + ": " + reason;
    return false;
  }
  return true;
}
