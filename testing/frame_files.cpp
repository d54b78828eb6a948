/*
 * Reads and writes one-bit frames as PBM and PNG files. In memory the pixels are packed row after
 * row with no padding between rows, highest bit first, and the readers take a set bit as light.
 * read_frame_file loads the whole file, picks read_pbm or read_png by the leading bytes, and both
 * fill a FrameImage in that layout. The encoders return a file's bytes as a string, which
 * write_file_whole can then put on disk.
 */
#include "testing/frame_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

// The image library's declarations; its code is Debian's libstb, so that
// decoder fixes arrive with the system's updates.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace {

// Bit 0 is the highest bit of the first byte: i = 10 looks at byte 1, shifted right by 5.
bool bit_of(const unsigned char* bits, long i) { return ((bits[i / 8] >> (7 - i % 8)) & 1) != 0; }

// Only turns bits on, so the readers clear the whole vector before they call it.
void set_bit(std::vector<unsigned char>& bits, long i) {
  bits[static_cast<size_t>(i / 8)] |= static_cast<unsigned char>(0x80 >> (i % 8));
}

bool fail(std::string& error, const std::string& path, const std::string& reason) {
  error = path + ": " + reason;
  return false;
}

// Skips white space and '#' comments in a PBM header, then reads a number.
bool read_header_number(const std::string& data, size_t& at, long& value) {
  for (;;) {
    if (at < data.size() && data[at] == '#') {
      while (at < data.size() && data[at] != '\n') ++at;
    } else if (at < data.size() && std::isspace(static_cast<unsigned char>(data[at]))) {
      ++at;
    } else {
      break;
    }
  }
  if (at >= data.size() || !std::isdigit(static_cast<unsigned char>(data[at]))) return false;
  value = 0;
  while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at]))) {
    value = value * 10 + (data[at] - '0');
    // Checked after each digit, so a long run of digits stops here before value can overflow. Two
    // such numbers multiply to at most 10^12, which a 64-bit long holds.
    if (value > 1000000) return false;
    ++at;
  }
  return true;
}

// The largest picture read: far beyond any panel, small enough that a
// corrupt header cannot ask for gigabytes.
constexpr long kMaxPixels = 64L * 1024 * 1024;

bool read_pbm(const std::string& path, const std::string& data, FrameImage& image,
              std::string& error) {
  const bool binary = data[1] == '4';
  size_t at = 2;
  long w = 0;
  long h = 0;
  if (!read_header_number(data, at, w) || !read_header_number(data, at, h)) {
    return fail(error, path, "the PBM header has no width and height");
  }
  // read_header_number lets zero through, so it is caught here, and the size is settled before any
  // memory is taken for pixels.
  if (w <= 0 || h <= 0 || w * h > kMaxPixels) {
    return fail(error, path,
                "the PBM size " + std::to_string(w) + " x " + std::to_string(h) +
                    " is not a picture this reads");
  }
  image.width = static_cast<int>(w);
  image.height = static_cast<int>(h);
  // The frame does not pad its rows but a P4 file does: 10 x 3 pixels take 4 bytes here and 2
  // bytes a row, 6 in all, in the file.
  image.bits.assign(static_cast<size_t>((w * h + 7) / 8), 0);
  if (binary) {
    // Exactly one byte separates the header from the raster. Skipping more would eat pixels, since
    // a raster byte can have the value of a space or a newline.
    if (at >= data.size() || !std::isspace(static_cast<unsigned char>(data[at]))) {
      return fail(error, path, "the PBM header does not end in white space");
    }
    ++at;
    const long row_bytes = (w + 7) / 8;
    if (static_cast<long>(data.size() - at) < row_bytes * h) {
      return fail(error, path,
                  "the raster is cut short: " + std::to_string(data.size() - at) + " of " +
                      std::to_string(row_bytes * h) + " bytes");
    }
    for (long y = 0; y < h; ++y) {
      const unsigned char* row =
          reinterpret_cast<const unsigned char*>(data.data()) + at + y * row_bytes;
      for (long x = 0; x < w; ++x) {
        // PBM's 1 is black: a clear panel pixel.
        if (!bit_of(row, x)) set_bit(image.bits, y * w + x);
      }
    }
    return true;
  }
  long i = 0;
  // Digits may stand together or apart. The loop ends at the last pixel, so what follows it is not
  // looked at.
  for (; at < data.size() && i < w * h; ++at) {
    const char c = data[at];
    if (c == '#') {
      while (at < data.size() && data[at] != '\n') ++at;
    } else if (c == '0') {
      set_bit(image.bits, i++);
    } else if (c == '1') {
      ++i;
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      return fail(error, path, std::string("the raster holds '") + c + "', not 0 or 1");
    }
  }
  if (i < w * h) {
    return fail(error, path,
                "the raster is cut short: " + std::to_string(i) + " of " + std::to_string(w * h) +
                    " pixels");
  }
  return true;
}

bool read_png(const std::string& path, const std::string& data, FrameImage& image,
              std::string& error) {
  int w = 0;
  int h = 0;
  int channels = 0;
  // Asks for the size first, so that a huge picture is turned away before the decoder allocates
  // its pixels.
  if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(data.data()),
                             static_cast<int>(data.size()), &w, &h, &channels)) {
    return fail(error, path, std::string("not a PNG this reads (") + stbi_failure_reason() + ")");
  }
  if (w <= 0 || h <= 0 || static_cast<long>(w) * h > kMaxPixels) {
    return fail(error, path, "the PNG is too large to be a panel frame");
  }
  // Grey and alpha: a transparent pixel counts as black, the panel's clear.
  stbi_uc* grey = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(data.data()),
                                        static_cast<int>(data.size()), &w, &h, &channels, 2);
  if (grey == nullptr) {
    return fail(error, path,
                std::string("the PNG cannot be decoded (") + stbi_failure_reason() + ")");
  }
  image.width = w;
  image.height = h;
  image.bits.assign(static_cast<size_t>((static_cast<long>(w) * h + 7) / 8), 0);
  for (long i = 0; i < static_cast<long>(w) * h; ++i) {
    // Two bytes a pixel, grey then alpha. Grey 200 with alpha 255 gives 200 and is set; with alpha
    // 128 it gives 100 and stays clear.
    if (grey[2 * i] * grey[2 * i + 1] / 255 >= 128) set_bit(image.bits, i);
  }
  stbi_image_free(grey);
  return true;
}

void append_to_string(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<size_t>(size));
}

}  // namespace

bool FrameImage::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  return bit_of(bits.data(), static_cast<long>(y) * width + x);
}

std::string encode_pbm(const unsigned char* bits, int width, int height) {
  std::string out = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
  const size_t header = out.size();
  const long row_bytes = (width + 7) / 8;
  // Zero bits are white in PBM, so only the clear pixels are written below, and the spare bits at
  // the end of a row stay 0.
  out.resize(header + static_cast<size_t>(row_bytes * height), '\0');
  for (long y = 0; y < height; ++y) {
    for (long x = 0; x < width; ++x) {
      if (bit_of(bits, y * width + x)) continue;
      // The frame's index and the file's can part ways after the first row: at width 10, pixel (9,
      // 1) is bit 19 of the frame but lies in raster byte 3 under mask 0x40.
      char& byte = out[header + static_cast<size_t>(y * row_bytes + x / 8)];
      byte = static_cast<char>(byte | (0x80 >> (x % 8)));
    }
  }
  return out;
}

std::string encode_png(const unsigned char* bits, int width, int height, int scale, PanelRgb set,
                       PanelRgb clear) {
  if (scale < 1) scale = 1;
  const long out_width = static_cast<long>(width) * scale;
  const long out_height = static_cast<long>(height) * scale;
  std::vector<unsigned char> rgb(static_cast<size_t>(out_width * out_height * 3));
  for (long y = 0; y < out_height; ++y) {
    unsigned char* row = rgb.data() + y * out_width * 3;
    for (long x = 0; x < out_width; ++x) {
      // Integer division repeats each pixel as a scale x scale block: at scale 3, output columns 6
      // to 8 all show column 2.
      const PanelRgb c = bit_of(bits, (y / scale) * width + x / scale) ? set : clear;
      row[3 * x] = c.r;
      row[3 * x + 1] = c.g;
      row[3 * x + 2] = c.b;
    }
  }
  return encode_rgb_png(rgb.data(), static_cast<int>(out_width), static_cast<int>(out_height));
}

std::string encode_rgb_png(const unsigned char* rgb, int width, int height) {
  std::string out;
  // The last argument is the distance between rows in bytes, so rgb must hold its rows with no
  // gaps.
  stbi_write_png_to_func(append_to_string, &out, width, height, 3, rgb, width * 3);
  return out;
}

bool read_frame_file(const std::string& path, FrameImage& image, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(error, path, std::string("cannot be opened (") + std::strerror(errno) + ")");
  std::stringstream content;
  content << in.rdbuf();
  const std::string data = content.str();
  // The content decides the format, not the file's name. An empty file matches neither test and
  // ends at the last message.
  if (data.size() >= 2 && data[0] == 'P' && (data[1] == '4' || data[1] == '1')) {
    return read_pbm(path, data, image, error);
  }
  if (data.size() >= 8 && data.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    return read_png(path, data, image, error);
  }
  return fail(error, path, "neither a PBM (P4 or P1) nor a PNG file");
}

bool read_png_rgb(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgb,
                  std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(error, path, std::string("cannot be opened (") + std::strerror(errno) + ")");
  std::stringstream content;
  content << in.rdbuf();
  const std::string data = content.str();
  int channels = 0;
  stbi_uc* pixels =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(data.data()),
                            static_cast<int>(data.size()), &width, &height, &channels, 3);
  if (pixels == nullptr) {
    return fail(error, path, std::string("not a PNG this reads (") + stbi_failure_reason() + ")");
  }
  // Copied out because the decoder's buffer is freed next; 3 channels were asked for, so grey
  // files come out as RGB too.
  rgb.assign(pixels, pixels + static_cast<size_t>(width) * height * 3);
  stbi_image_free(pixels);
  return true;
}

// Writes a temporary file beside the target and renames it over the target, so that path holds
// either its old content or the new, not a half-written mix. Sharing a directory keeps both on one
// file system, which rename needs.
bool write_file_whole(const std::string& path, const std::string& bytes, std::string& error) {
  std::string temp = path + ".tmp-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0)
    return fail(error, path, std::string("cannot be written (") + std::strerror(errno) + ")");
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take only part of the bytes, so done moves on by what it took; a call interrupted
    // by a signal is repeated.
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // close and unlink can change errno, so the cause is kept before they run.
      const int saved = errno;
      close(fd);
      unlink(temp.c_str());
      return fail(error, path, std::string("cannot be written (") + std::strerror(saved) + ")");
    }
    done += static_cast<size_t>(put);
  }
  // mkstemp makes the file private; a frame is an ordinary file.
  fchmod(fd, 0644);
  // close can report a write error that came late; then the rename is skipped and the old file
  // stays.
  if (close(fd) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
    const int saved = errno;
    unlink(temp.c_str());
    return fail(error, path, std::string("cannot be written (") + std::strerror(saved) + ")");
  }
  return true;
}
