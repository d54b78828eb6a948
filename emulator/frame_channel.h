// The frames a firmware running on an emulated core sends to the window,
// as both ends read and write them. Each frame is a 12-byte header, then
// the frame buffer's (width x height + 7) / 8 bytes in the renderer's
// packing:
//
//   bytes 0-3   the magic "PNLF"
//   bytes 4-7   the sequence number, 1 for the first frame, then one more
//               for each frame (wrapping from 2^32 - 1 to 0)
//   bytes 8-9   the width in pixels
//   bytes 10-11 the height in pixels
//
// every number little-endian, as both cores store them. The window starts
// the firmware with the argument "--panel-frames=PATH" on its semihosting
// command line, PATH being the host file the frames are written to.
//
// Plain C++ with no library, so that a firmware can include it as well.
#ifndef EMULATOR_FRAME_CHANNEL_H
#define EMULATOR_FRAME_CHANNEL_H

#include <stdint.h>

constexpr int kFrameHeaderBytes = 12;
constexpr unsigned char kFrameMagic[4] = {'P', 'N', 'L', 'F'};
// The largest width or height a header can state.
constexpr int kFrameMaxSide = 0xFFFF;
// What precedes the frames' host path on the firmware's command line.
constexpr char kFrameChannelArgument[] = "--panel-frames=";

struct FrameHeader {
  uint32_t sequence = 0;
  int width = 0;
  int height = 0;
};

// The bytes of a frame of width x height pixels, after its header.
constexpr long frame_payload_bytes(int width, int height) {
  return (static_cast<long>(width) * height + 7) / 8;
}

// Writes the header's 12 bytes; width and height are taken modulo 2^16.
inline void encode_frame_header(const FrameHeader& header, unsigned char* out) {
  for (int i = 0; i < 4; ++i) out[i] = kFrameMagic[i];
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<unsigned char>(header.sequence >> (8 * i));
  out[8] = static_cast<unsigned char>(header.width);
  out[9] = static_cast<unsigned char>(header.width >> 8);
  out[10] = static_cast<unsigned char>(header.height);
  out[11] = static_cast<unsigned char>(header.height >> 8);
}

// Reads 12 bytes; false, with `header` untouched, when the magic is wrong.
inline bool decode_frame_header(const unsigned char* in, FrameHeader& header) {
  for (int i = 0; i < 4; ++i) {
    if (in[i] != kFrameMagic[i]) return false;
  }
  uint32_t sequence = 0;
  for (int i = 0; i < 4; ++i) sequence |= static_cast<uint32_t>(in[4 + i]) << (8 * i);
  header.sequence = sequence;
  header.width = in[8] | (in[9] << 8);
  header.height = in[10] | (in[11] << 8);
  return true;
}

#endif  // EMULATOR_FRAME_CHANNEL_H
