/*
 * Cuts a byte stream into frames with two fill counters: bytes go to the header until its 12 are
 * in, then to the payload until that is full, and then both counters return to zero. A header is
 * checked before any of its payload is taken. The text of the first failure doubles as the stop
 * flag, since feed and finish return false once it is set.
 */
#include "emulator/frame_reader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The four bytes that stood where the magic belongs, readable.
std::string describe_magic(const unsigned char* bytes) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    if (std::isprint(bytes[i])) {
      text += static_cast<char>(bytes[i]);
    } else {
      static const char kHex[] = "0123456789abcdef";
      text += "\\x";
      text += kHex[bytes[i] >> 4];
      text += kHex[bytes[i] & 0xF];
    }
  }
  return text;
}

}  // namespace

FrameReader::FrameReader(int panel_width, int panel_height)
    : width(panel_width),
      height(panel_height),
      payload_bytes(static_cast<size_t>(frame_payload_bytes(panel_width, panel_height))),
      payload(payload_bytes) {}

bool FrameReader::check_header() {
  // frame_count covers finished frames only, so the frame being checked is the next one.
  const std::string frame = "frame " + std::to_string(frame_count + 1);
  if (!decode_frame_header(header_bytes, header)) {
    failure = frame + " does not start with the frame magic \"PNLF\" but with \"" +
              describe_magic(header_bytes) + "\"";
    return false;
  }
  // The payload buffer is sized once for the panel, so a frame of another size has to stop here,
  // before its bytes are split by the wrong length.
  if (header.width != width || header.height != height) {
    failure = frame + " is " + std::to_string(header.width) + " x " +
              std::to_string(header.height) + " pixels, but the panel is " + std::to_string(width) +
              " x " + std::to_string(height);
    return false;
  }
  // Unsigned, so that the count wraps from 2^32 - 1 to 0 as the sender's does.
  const uint32_t expected = frame_count + 1;
  if (header.sequence != expected) {
    failure = frame + " has the sequence number " + std::to_string(header.sequence) + ", not " +
              std::to_string(expected) + ": frames were lost or came out of order";
    return false;
  }
  return true;
}

bool FrameReader::feed(const unsigned char* bytes, size_t count, const FrameHandler& on_frame) {
  if (!failure.empty()) return false;
  while (count > 0) {
    if (header_filled < sizeof header_bytes) {
      const size_t take = std::min(count, sizeof header_bytes - header_filled);
      std::memcpy(header_bytes + header_filled, bytes, take);
      header_filled += take;
      bytes += take;
      count -= take;
      if (header_filled < sizeof header_bytes) break;
      if (!check_header()) return false;
    }
    const size_t take = std::min(count, payload_bytes - payload_filled);
    std::memcpy(payload.data() + payload_filled, bytes, take);
    payload_filled += take;
    bytes += take;
    count -= take;
    if (payload_filled == payload_bytes) {
      // Counted and reset before the handler runs, so frames_read() called from it already
      // includes this frame.
      ++frame_count;
      header_filled = 0;
      payload_filled = 0;
      if (on_frame) on_frame(header, payload.data());
    }
  }
  return true;
}

bool FrameReader::finish() {
  if (!failure.empty()) return false;
  // header_filled stays at 12 while the payload arrives, so zero means the channel stopped between
  // two frames or before the first.
  if (header_filled == 0) return true;
  // For a 400 x 300 panel, a channel that ends 100 bytes into the payload is reported as 112 of
  // 15012 bytes.
  const size_t got = header_filled + payload_filled;
  failure = "the frame channel ended inside frame " + std::to_string(frame_count + 1) + " (" +
            std::to_string(got) + " of " + std::to_string(kFrameHeaderBytes + payload_bytes) +
            " bytes)";
  return false;
}
