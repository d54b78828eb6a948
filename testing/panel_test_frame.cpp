/*
 * Gives drawing tests a frame between guard bytes, and turns frames into text art and back. A
 * PanelTestFrame allocates a main and an accent plane and hands each to its own renderer; after
 * drawing, the test reads pixels, text or hex and asks whether the guards still hold. Rows are
 * packed without padding, so one may start in the middle of a byte.
 */
#include "testing/panel_test_frame.h"

#include <algorithm>
#include <sstream>

namespace {

// The bytes of `storage`, a plane between guard bytes, outside the plane.
bool guards_hold(const std::vector<unsigned char>& storage) {
  const auto guard = static_cast<std::size_t>(PanelTestFrame::kGuardBytes);
  const auto is_guard = [](unsigned char b) { return b == PanelTestFrame::kGuardValue; };
  return std::all_of(storage.begin(), storage.begin() + guard, is_guard) &&
         std::all_of(storage.end() - guard, storage.end(), is_guard);
}

// A plane of `bytes` bytes, each `value`, between guard bytes.
std::vector<unsigned char> guarded_plane(int bytes, unsigned char value) {
  // Everything starts as guard bytes and only the middle is overwritten, so 4 plane bytes give 132
  // in all.
  std::vector<unsigned char> storage(
      static_cast<std::size_t>(bytes + 2 * PanelTestFrame::kGuardBytes),
      PanelTestFrame::kGuardValue);
  std::fill_n(storage.begin() + PanelTestFrame::kGuardBytes, bytes, value);
  return storage;
}

}  // namespace

bool frame_pixel(const unsigned char* frame, int width, int height, int x, int y) {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  // At width 10, pixel (1, 1) is bit 11: byte 1, shifted right by 4.
  const long i = static_cast<long>(y) * width + x;
  return ((frame[i / 8] >> (7 - i % 8)) & 1) != 0;
}

std::string frame_picture(const unsigned char* frame, int width, int height) {
  std::string out;
  out.reserve(static_cast<size_t>(width + 1) * std::max(height, 0));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out += frame_pixel(frame, width, height, x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

bool frame_from_picture(const std::string& art, FrameImage& image, std::string& error) {
  std::vector<std::string> rows;
  std::istringstream lines(art);
  // getline drops the newline, so one at the very end adds no row, while a blank line after the
  // first becomes an empty row and fails the width check.
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  if (rows.empty() || rows[0].empty()) {
    error = "line 1: the picture has no pixels";
    return false;
  }
  const size_t width = rows[0].size();
  // Every row is checked before image is touched, so bad art leaves it as it was.
  for (size_t y = 0; y < rows.size(); ++y) {
    if (rows[y].size() != width) {
      error = "line " + std::to_string(y + 1) + ": " + std::to_string(rows[y].size()) +
              " pixels, the first line has " + std::to_string(width);
      return false;
    }
    const size_t bad = rows[y].find_first_not_of("#.");
    if (bad != std::string::npos) {
      error = "line " + std::to_string(y + 1) + ", column " + std::to_string(bad + 1) + ": '" +
              rows[y][bad] + "' is neither '#' (set) nor '.' (clear)";
      return false;
    }
  }
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(rows.size());
  image.bits.assign((width * rows.size() + 7) / 8, 0);
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < width; ++x) {
      if (rows[y][x] == '#') image.set_pixel(static_cast<int>(x), static_cast<int>(y), true);
    }
  }
  return true;
}

// Members are built in the order the class declares them, and the renderers take pointers into the
// two storages, so those must stay declared first. With filled, the spare bits of the last byte
// are set too.
PanelTestFrame::PanelTestFrame(int frame_width, int frame_height, bool filled)
    : width(frame_width),
      height(frame_height),
      storage(guarded_plane(byte_count(frame_width, frame_height), filled ? 0xFF : 0x00)),
      accent_storage(guarded_plane(byte_count(frame_width, frame_height), 0x00)),
      renderer(bytes(), frame_width, frame_height),
      accent(accent_bytes(), frame_width, frame_height) {}

int PanelTestFrame::byte_count(int frame_width, int frame_height) {
  // Multiplied as long long so that the product does not overflow an int; 10 x 3 pixels give 37 /
  // 8 = 4 bytes.
  return static_cast<int>((static_cast<long long>(frame_width) * frame_height + 7) / 8);
}

std::string PanelTestFrame::hex() const {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < byte_count(width, height); ++i) {
    if (i > 0) out += ' ';
    out += digits[bytes()[i] >> 4];
    out += digits[bytes()[i] & 15];
  }
  return out;
}

int PanelTestFrame::set_pixel_count() const {
  int n = 0;
  for (int y = 0; y < height; ++y) {
    // Goes by pixels, so spare bits do not count: a filled 3 x 3 frame gives 9 though its 2 bytes
    // hold 16 set bits.
    for (int x = 0; x < width; ++x) n += pixel(x, y) ? 1 : 0;
  }
  return n;
}

bool PanelTestFrame::guards_intact() const {
  return guards_hold(storage) && guards_hold(accent_storage);
}
