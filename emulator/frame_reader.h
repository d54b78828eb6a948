// Reads the frames a firmware sends over its frame channel
// (emulator/frame_channel.h) from the channel's bytes as they arrive, in
// pieces of any size, and checks each header: the magic, the panel's size,
// and sequence numbers that count up by one from 1.
#ifndef EMULATOR_FRAME_READER_H
#define EMULATOR_FRAME_READER_H

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "emulator/frame_channel.h"

class FrameReader {
 public:
  // Called with each whole frame, (width x height + 7) / 8 bytes, valid for
  // the call only.
  using FrameHandler = std::function<void(const FrameHeader& header, const unsigned char* frame)>;

  // Frames must be `width` x `height` pixels, the panel's size.
  FrameReader(int width, int height);

  // Takes the next `count` bytes of the channel and hands on every frame
  // they complete. Returns false at the first bad header, and from then
  // on; error() says what was wrong.
  bool feed(const unsigned char* bytes, size_t count, const FrameHandler& on_frame);

  // The channel has ended: false when it ended inside a frame.
  bool finish();

  // One line, for the first failure; empty while there is none.
  const std::string& error() const { return failure; }

  // Whole frames read so far.
  uint32_t frames_read() const { return frame_count; }

 private:
  bool check_header();

  int width;
  int height;
  size_t payload_bytes;
  unsigned char header_bytes[kFrameHeaderBytes] = {};
  size_t header_filled = 0;
  FrameHeader header;
  std::vector<unsigned char> payload;
  size_t payload_filled = 0;
  uint32_t frame_count = 0;
  std::string failure;
};

#endif  // EMULATOR_FRAME_READER_H
