// Fuzzes the frame-file readers behind golden tests with arbitrary files:
// frames from PBM and PNG, a PNG's colours, and our netpbm reader in all six
// forms. Any input must end in a refusal with a reason or in a frame that
// comes back bit for bit when written as PBM and as PNG and read again; the
// sanitizers, built in (stb's code too, in this build), catch the rest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "frame_files/frame_files.h"
#include "frame_files/netpbm.h"
#include "fuzz/fuzz_pictures.h"

namespace {

void check_frame(std::string_view bytes) {
  FrameImage frame;
  std::string reason;
  if (!decode_frame_file(bytes, frame, reason, fuzz_limits())) {
    if (reason.empty()) std::abort();
    return;
  }
  const std::size_t pixels = static_cast<std::size_t>(frame.width) * frame.height;
  if (frame.width < 1 || frame.height < 1 || frame.bits.size() != (pixels + 7) / 8) std::abort();
  for (const std::string& again :
       {encode_pbm(frame.bits.data(), frame.width, frame.height),
        encode_png(frame.bits.data(), frame.width, frame.height, 1, {255, 255, 255}, {0, 0, 0})}) {
    FrameImage back;
    if (!decode_frame_file(again, back, reason, fuzz_limits())) std::abort();
    if (back.width != frame.width || back.height != frame.height) std::abort();
    for (std::size_t i = 0; i < pixels; ++i) {
      if (((back.bits[i / 8] ^ frame.bits[i / 8]) >> (7 - i % 8) & 1) != 0) std::abort();
    }
  }
}

void check_colours(std::string_view bytes) {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  std::string reason;
  if (!decode_png_rgb(bytes, width, height, rgb, reason, fuzz_limits())) {
    if (reason.empty()) std::abort();
    return;
  }
  if (rgb.size() != static_cast<std::size_t>(width) * height * 3) std::abort();
}

void check_netpbm(std::string_view bytes) {
  DecodedPicture picture;
  std::string reason;
  if (!read_netpbm(bytes, picture, reason, fuzz_limits())) {
    if (reason.empty()) std::abort();
    return;
  }
  check_decoded_picture(picture);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check_frame(bytes);
  check_colours(bytes);
  check_netpbm(bytes);
  return 0;
}
