/*
 * Turns a netpbm file held in memory into samples, and holds the size check and the format names
 * that pictures of other formats share. read_netpbm tests the two-byte signature, then hands the
 * bytes to a one-use NetpbmReader, whose read position moves over the header and, in the text
 * forms, on through the raster. The header is judged before the output picture is touched, and the
 * raster's length before memory is taken for it; one of four loops then fills the samples.
 * Failures come back as false, with the reason in the caller's string.
 */
#include "frame_files/netpbm.h"

#include <cstddef>
#include <cstdint>

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Numbers beyond this are only ever refused; saturating there keeps the
// arithmetic exact on any input.
constexpr long long kHuge = 1LL << 40;

// Keeps a view of the bytes and a reference to the limits, so both must outlive it. The
// constructor reads the second byte at once, so the bytes must already have passed is_netpbm.
class NetpbmReader {
 public:
  NetpbmReader(std::string_view bytes, const PictureLimits& limits)
      : bytes_(bytes), limits_(limits), kind_(bytes[1]) {}

  // reason_ is set first because fail() writes through it. Once the header is accepted the picture
  // is reset, so a fault in the raster leaves it changed, not as the caller passed it.
  bool read(DecodedPicture& picture, std::string& reason) {
    reason_ = &reason;
    const bool bitmap = kind_ == '1' || kind_ == '4';
    const bool colour = kind_ == '3' || kind_ == '6';
    const bool raw = kind_ >= '4';
    long long width = 0;
    long long height = 0;
    long long max_value = 1;
    if (!header_number("width", width) || !header_number("height", height)) return false;
    // Tested while the sides are still long long: the casts to int and the pixel count below rely
    // on the sides having been bounded here.
    if (!picture_size_allowed(width, height, limits_, reason)) return false;
    if (!bitmap) {
      if (!header_number("largest value", max_value)) return false;
      if (max_value < 1 || max_value > 65535) {
        return fail("the largest value is " + std::to_string(max_value) +
                    "; it must be 1 to 65535");
      }
    }
    // Just one character is passed over. The raster starts right after it, and its first byte may
    // happen to equal a space or '#', which skip_space() would swallow.
    if (raw) {
      if (at_ >= bytes_.size() || !is_space(bytes_[at_])) {
        return fail("the header does not end in one white space character");
      }
      ++at_;
    }
    picture = DecodedPicture();
    picture.format = bitmap   ? PictureFormat::kPbm
                     : colour ? PictureFormat::kPpm
                              : PictureFormat::kPgm;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.channels = colour ? 3 : 1;
    picture.max_value = static_cast<int>(max_value);
    const std::size_t count = picture.pixel_count() * static_cast<std::size_t>(picture.channels);
    // Every sample takes at least a byte, so a raster too short for its
    // header is refused before memory is taken for it.
    const std::size_t left = bytes_.size() - at_;
    if (raw) {
      // P4 is counted in rows of packed bits, the other raw forms in samples of one or two bytes:
      // a 10 x 2 P6 with largest value 1023 needs 2 * 60 = 120 bytes.
      const std::size_t needed =
          kind_ == '4' ? raster_bytes_of_bitmap(picture) : (max_value > 255 ? 2 : 1) * count;
      if (left < needed) {
        return fail("the raster is cut short: " + std::to_string(left) + " of " +
                    std::to_string(needed) + " bytes");
      }
    } else if (left < count) {
      return fail("the raster is cut short: " + std::to_string(left) + " bytes cannot hold " +
                  std::to_string(picture.pixel_count()) + " pixels");
    }
    // For the text forms the test above is only a floor, since spaces and comments count towards
    // it too, so their loops still watch for the end of the bytes. Bytes left over after the
    // raster are ignored.
    picture.samples.resize(count);
    switch (kind_) {
      case '1':
        return plain_bitmap(picture);
      case '4':
        return raw_bitmap(picture);
      case '2':
      case '3':
        return plain_samples(picture);
      default:
        return raw_samples(picture);
    }
  }

 private:
  bool fail(const std::string& reason) {
    *reason_ = reason;
    return false;
  }

  // Rows are padded to whole bytes: at width 10 and height 3 a row takes (10 + 7) / 8 = 2 bytes,
  // the raster 6.
  static std::size_t raster_bytes_of_bitmap(const DecodedPicture& p) {
    return (static_cast<std::size_t>(p.width) + 7) / 8 * static_cast<std::size_t>(p.height);
  }

  // Converts samples to whole pixels for the message: with 3 channels, 7 samples read of 12 are
  // reported as 2 of 4 pixels.
  bool cut_short_samples(const DecodedPicture& p, std::size_t needed, std::size_t done) {
    const std::size_t per_pixel = static_cast<std::size_t>(p.channels);
    return fail("the raster is cut short: " + std::to_string(done / per_pixel) + " of " +
                std::to_string(needed / per_pixel) + " pixels");
  }

  // White space and '#' comments, which run to the end of their line.
  void skip_space() {
    while (at_ < bytes_.size()) {
      if (bytes_[at_] == '#') {
        while (at_ < bytes_.size() && bytes_[at_] != '\n' && bytes_[at_] != '\r') ++at_;
      } else if (is_space(bytes_[at_])) {
        ++at_;
      } else {
        return;
      }
    }
  }

  // A decimal number at the read position, saturated at kHuge; false when
  // there is no digit there.
  bool number(long long& value) {
    if (at_ >= bytes_.size() || !is_digit(bytes_[at_])) return false;
    value = 0;
    while (at_ < bytes_.size() && is_digit(bytes_[at_])) {
      // Once value has reached kHuge, a further digit sets it to kHuge, so it stays under 1.1e13
      // however long the number is. The digits are still consumed, which leaves the read position
      // after the number.
      value = value < kHuge ? value * 10 + (bytes_[at_] - '0') : kHuge;
      ++at_;
    }
    return true;
  }

  // Needs the read position to be inside the bytes, so callers rule out the end of the file first.
  // The cast keeps the printed number within 0 to 255 where char is signed.
  std::string found() const {
    const char c = bytes_[at_];
    return c >= 32 && c < 127 ? std::string("'") + c + "'"
                              : "byte " + std::to_string(static_cast<unsigned char>(c));
  }

  bool header_number(const char* what, long long& value) {
    skip_space();
    if (number(value)) return true;
    if (at_ >= bytes_.size()) return fail(std::string("the file ends before the ") + what);
    return fail(std::string("expected the ") + what + ", a number, but found " + found());
  }

  bool plain_bitmap(DecodedPicture& p) {
    for (std::size_t i = 0; i < p.samples.size(); ++i) {
      // The bits may run together without spaces.
      skip_space();
      if (at_ >= bytes_.size()) return cut_short_samples(p, p.samples.size(), i);
      const char c = bytes_[at_++];
      if (c != '0' && c != '1') {
        // Steps back so that found() names the offending character and not the one after it, which
        // may lie past the end.
        --at_;
        return fail("pixel " + std::to_string(i + 1) + " is " + found() +
                    "; a P1 raster holds only 0 and 1");
      }
      p.samples[i] = c == '1' ? 0 : 1;
    }
    return true;
  }

  // Relies on read() having found room for all rows. The start of each row is computed afresh,
  // which passes over the padding bits of the row before.
  bool raw_bitmap(DecodedPicture& p) {
    const std::size_t row_bytes = (static_cast<std::size_t>(p.width) + 7) / 8;
    const auto* raster = reinterpret_cast<const unsigned char*>(bytes_.data() + at_);
    std::size_t i = 0;
    for (int y = 0; y < p.height; ++y) {
      const unsigned char* row = raster + static_cast<std::size_t>(y) * row_bytes;
      for (int x = 0; x < p.width; ++x) {
        // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by 7 - 2 = 5.
        const bool black = ((row[x / 8] >> (7 - x % 8)) & 1) != 0;
        p.samples[i++] = black ? 0 : 1;
      }
    }
    return true;
  }

  bool plain_samples(DecodedPicture& p) {
    for (std::size_t i = 0; i < p.samples.size(); ++i) {
      skip_space();
      long long v = 0;
      if (at_ >= bytes_.size()) return cut_short_samples(p, p.samples.size(), i);
      if (!number(v)) {
        return fail("expected a number for pixel " + std::to_string(i / p.channels + 1) +
                    ", but found " + found());
      }
      // Compared before the cast to 16 bits, which would turn 65537 into 1.
      if (v > p.max_value) return above_largest(p, i);
      p.samples[i] = static_cast<std::uint16_t>(v);
    }
    return true;
  }

  // Indexes without testing for the end, because read() has already counted the same one or two
  // bytes a sample.
  bool raw_samples(DecodedPicture& p) {
    const bool wide = p.max_value > 255;
    const auto* raster = reinterpret_cast<const unsigned char*>(bytes_.data() + at_);
    for (std::size_t i = 0; i < p.samples.size(); ++i) {
      // Two-byte samples come most significant byte first.
      const unsigned v = wide ? (unsigned{raster[2 * i]} << 8) | raster[2 * i + 1] : raster[i];
      if (v > static_cast<unsigned>(p.max_value)) return above_largest(p, i);
      p.samples[i] = static_cast<std::uint16_t>(v);
    }
    return true;
  }

  // Samples count from 0 and pixels from 1: sample 7 of a colour picture is in pixel 7 / 3 + 1 =
  // 3.
  bool above_largest(const DecodedPicture& p, std::size_t sample) {
    return fail("pixel " + std::to_string(sample / p.channels + 1) +
                " is above the largest value " + std::to_string(p.max_value));
  }

  std::string_view bytes_;
  const PictureLimits& limits_;
  const char kind_;
  std::size_t at_ = 2;
  std::string* reason_ = nullptr;
};

}  // namespace

// A value that matches no case gives an empty string, so the result is never null.
const char* picture_format_name(PictureFormat format) {
  switch (format) {
    case PictureFormat::kPng:
      return "PNG";
    case PictureFormat::kJpeg:
      return "JPEG";
    case PictureFormat::kGif:
      return "GIF";
    case PictureFormat::kBmp:
      return "BMP";
    case PictureFormat::kTga:
      return "TGA";
    case PictureFormat::kPbm:
      return "PBM";
    case PictureFormat::kPgm:
      return "PGM";
    case PictureFormat::kPpm:
      return "PPM";
  }
  return "";
}

bool picture_size_allowed(long long width, long long height, const PictureLimits& limits,
                          std::string& reason) {
  if (width < 1 || height < 1) {
    reason = "the picture has no pixels (" + std::to_string(width) + " x " +
             std::to_string(height) + ")";
    return false;
  }
  // Dividing avoids a product of the sides that might overflow, and height is at least 1 by now.
  // With 262144 pixels allowed and height 1000 the quotient is 262, so width 262 passes and 263 is
  // refused.
  if (width > limits.max_side || height > limits.max_side || width > limits.max_pixels / height) {
    reason = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels; pictures of at most " + std::to_string(limits.max_side) +
             " pixels a side and " + std::to_string(limits.max_pixels) + " pixels in all are read";
    return false;
  }
  return true;
}

bool is_netpbm(std::string_view bytes) {
  return bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6';
}

bool read_netpbm(std::string_view bytes, DecodedPicture& picture, std::string& reason,
                 const PictureLimits& limits) {
  if (!is_netpbm(bytes)) {
    reason = "not a netpbm file (P1 to P6)";
    return false;
  }
  NetpbmReader reader(bytes, limits);
  return reader.read(picture, reason);
}
