#include "frame_files/containers.h"

#include <array>
#include <cstring>

namespace {

constexpr const char* kCutShort = "the raster is cut short";

class Bytes {
 public:
  explicit Bytes(std::string_view bytes)
      : data_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()) {}
  std::size_t size() const { return size_; }
  // Whether `count` bytes from `at` lie in the file.
  bool has(std::size_t at, std::size_t count) const { return at <= size_ && count <= size_ - at; }
  unsigned byte(std::size_t at) const { return data_[at]; }
  unsigned le16(std::size_t at) const { return data_[at] | (unsigned{data_[at + 1]} << 8); }
  std::uint32_t le32(std::size_t at) const {
    return le16(at) | (std::uint32_t{le16(at + 2)} << 16);
  }
  unsigned be16(std::size_t at) const { return (unsigned{data_[at]} << 8) | data_[at + 1]; }
  std::uint32_t be32(std::size_t at) const {
    return (std::uint32_t{be16(at)} << 16) | be16(at + 2);
  }
  const unsigned char* at(std::size_t i) const { return data_ + i; }
  bool starts_with(const char* text) const {
    const std::size_t n = std::strlen(text);
    return size_ >= n && std::memcmp(data_, text, n) == 0;
  }

 private:
  const unsigned char* data_;
  std::size_t size_;
};

bool fail(std::string& reason, const std::string& why) {
  reason = why;
  return false;
}

bool inspect_png(const Bytes& b, ContainerInfo& info, std::string& reason) {
  std::size_t at = 8;
  bool header = false;
  bool data = false;
  for (;;) {
    if (!b.has(at, 12)) return fail(reason, kCutShort);
    const std::uint32_t length = b.be32(at);
    if (length > 0x7FFFFFFFu)
      return fail(reason, "the file is damaged: a chunk length is out of range");
    if (!b.has(at + 8, length + std::size_t{4})) return fail(reason, kCutShort);
    const std::string type(reinterpret_cast<const char*>(b.at(at + 4)), 4);
    if (crc32_of(b.at(at + 4), length + std::size_t{4}) != b.be32(at + 8 + length)) {
      return fail(reason, "the file is damaged: its " + type + " chunk fails its checksum");
    }
    if (!header) {
      if (type != "IHDR" || length != 13) {
        return fail(reason, "the file is damaged: it does not begin with its header (IHDR)");
      }
      info.width = b.be32(at + 8);
      info.height = b.be32(at + 12);
      info.size_known = true;
      info.sixteen_bits = b.byte(at + 16) == 16;
      header = true;
    } else if (type == "IDAT") {
      data = true;
    } else if (type == "IEND") {
      break;
    }
    at += 12 + std::size_t{length};
  }
  if (!data) return fail(reason, "the file is damaged: it holds no image data (IDAT)");
  return true;
}

// Start-of-frame markers: C0 to CF but for C4 (Huffman tables), C8
// (reserved) and CC (arithmetic conditioning).
bool is_start_of_frame(unsigned marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The tables a JPEG has defined so far, and the frame's components: the
// decoder reads a table a scan names whether or not it was ever defined,
// so each scan is checked against them.
struct JpegTables {
  bool huffman[2][4] = {};  // [class: 0 DC, 1 AC][number]
  bool quantization[4] = {};
  unsigned component_quantization[4] = {};
  unsigned components = 0;
};

// The Huffman tables of a DHT segment from `at` to `end`: each of class 0
// or 1 and number 0 to 3, its codes fitting the code space of their lengths
// (so at most 256 of them), its values within the segment.
bool read_huffman_tables(const Bytes& b, std::size_t at, std::size_t end, JpegTables& tables) {
  while (at < end) {
    if (end - at < 17) return false;
    const unsigned kind = b.byte(at);
    if ((kind >> 4) > 1 || (kind & 15) > 3) return false;
    long free_codes = 1;
    std::size_t count = 0;
    for (std::size_t length = 1; length <= 16; ++length) {
      const unsigned codes = b.byte(at + length);
      free_codes = free_codes * 2 - codes;
      if (free_codes < 0) return false;
      count += codes;
    }
    at += 17;
    if (count > 256 || end - at < count) return false;
    at += count;
    tables.huffman[kind >> 4][kind & 15] = true;
  }
  return true;
}

// The quantization tables of a DQT segment: 64 values of 8 or 16 bits each.
bool read_quantization_tables(const Bytes& b, std::size_t at, std::size_t end, JpegTables& tables) {
  while (at < end) {
    const unsigned kind = b.byte(at++);
    const std::size_t size = (kind >> 4) == 0 ? 64 : (kind >> 4) == 1 ? 128 : 0;
    if (size == 0 || (kind & 15) > 3 || end - at < size) return false;
    at += size;
    tables.quantization[kind & 15] = true;
  }
  return true;
}

// The frame header's components and the quantization table each uses; `at`
// is the segment's length field.
bool read_frame_components(const Bytes& b, std::size_t at, std::size_t end, JpegTables& tables) {
  const unsigned count = b.byte(at + 7);
  if (count < 1 || count > 4 || end - at < 8 + 3 * std::size_t{count}) return false;
  tables.components = count;
  for (unsigned k = 0; k < count; ++k) {
    tables.component_quantization[k] = b.byte(at + 8 + 3 * k + 2);
  }
  return true;
}

// A scan header (`at` its length field): every table it decodes with is
// defined. A DC scan (Ss 0) decodes with its DC tables unless it refines
// (Ah not 0); a scan that reaches beyond the DC coefficient (Se above 0)
// with its AC tables; all with the frame's quantization tables.
bool scan_tables_defined(const Bytes& b, std::size_t at, std::size_t end,
                         const JpegTables& tables) {
  if (end - at < 3) return false;
  const unsigned count = b.byte(at + 2);
  if (end - at < 6 + 2 * std::size_t{count}) return false;
  const std::size_t after = at + 3 + 2 * std::size_t{count};
  const unsigned first = b.byte(after);
  const unsigned last = b.byte(after + 1);
  const unsigned refines = b.byte(after + 2) >> 4;
  for (unsigned k = 0; k < tables.components; ++k) {
    const unsigned q = tables.component_quantization[k];
    if (q > 3 || !tables.quantization[q]) return false;
  }
  for (unsigned k = 0; k < count; ++k) {
    const unsigned dc = b.byte(at + 4 + 2 * k) >> 4;
    const unsigned ac = b.byte(at + 4 + 2 * k) & 15;
    if (first == 0 && refines == 0 && (dc > 3 || !tables.huffman[0][dc])) return false;
    if (last > 0 && (ac > 3 || !tables.huffman[1][ac])) return false;
  }
  return true;
}

bool inspect_jpeg(const Bytes& b, ContainerInfo& info, std::string& reason) {
  std::size_t at = 2;
  bool frame = false;
  JpegTables tables;
  for (;;) {
    if (!b.has(at, 1)) return fail(reason, kCutShort);
    if (b.byte(at) != 0xFF) {
      return fail(reason, "the file is damaged: no marker at byte " + std::to_string(at));
    }
    while (b.has(at, 1) && b.byte(at) == 0xFF) ++at;  // fill bytes
    if (!b.has(at, 1)) return fail(reason, kCutShort);
    const unsigned marker = b.byte(at++);
    if (marker == 0xD9) break;                                           // end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // stand alone
    if (!b.has(at, 2)) return fail(reason, kCutShort);
    const unsigned length = b.be16(at);
    if (length < 2) return fail(reason, "the file is damaged: a segment length is out of range");
    if (!b.has(at, length)) return fail(reason, kCutShort);
    if (marker == 0xC4 && !read_huffman_tables(b, at + 2, at + length, tables)) {
      return fail(reason, "the file is damaged: a Huffman table is out of range");
    }
    if (marker == 0xDB && !read_quantization_tables(b, at + 2, at + length, tables)) {
      return fail(reason, "the file is damaged: a quantization table is out of range");
    }
    if (is_start_of_frame(marker)) {
      if (length < 8 || !read_frame_components(b, at, at + length, tables)) {
        return fail(reason, "the file is damaged: its frame header is out of range");
      }
      info.height = b.be16(at + 3);
      info.width = b.be16(at + 5);
      info.size_known = true;
      frame = true;
    }
    if (marker == 0xDA) {
      if (!frame) return fail(reason, "the file is damaged: a scan comes before the frame header");
      if (!scan_tables_defined(b, at, at + length, tables)) {
        return fail(reason, "the file is damaged: a scan uses a table that is not defined");
      }
    }
    at += length;
    if (marker == 0xDA) {
      // The entropy-coded data runs to the next marker; in it a 0xFF is
      // always followed by 0x00 (a stuffed byte) or a restart marker.
      for (;;) {
        const void* ff = std::memchr(b.at(at), 0xFF, b.size() - at);
        if (ff == nullptr) return fail(reason, kCutShort);
        at = static_cast<std::size_t>(static_cast<const unsigned char*>(ff) - b.at(0));
        if (!b.has(at, 2)) return fail(reason, kCutShort);
        const unsigned next = b.byte(at + 1);
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
          at += 2;
          continue;
        }
        break;
      }
    }
  }
  if (!frame) return fail(reason, "the file is damaged: it has no frame header");
  return true;
}

// Skips a run of GIF sub-blocks, up to and with the empty one that ends it.
bool skip_sub_blocks(const Bytes& b, std::size_t& at) {
  for (;;) {
    if (!b.has(at, 1)) return false;
    const unsigned n = b.byte(at++);
    if (n == 0) return true;
    if (!b.has(at, n)) return false;
    at += n;
  }
}

bool inspect_gif(const Bytes& b, ContainerInfo& info, std::string& reason) {
  if (!b.has(0, 13)) return fail(reason, kCutShort);
  info.width = b.le16(6);
  info.height = b.le16(8);
  info.size_known = true;
  std::size_t at = 13;
  const unsigned flags = b.byte(10);
  if ((flags & 0x80) != 0) at += std::size_t{3} << ((flags & 7) + 1);  // the global colour table
  // Blocks up to the end of the first picture, which is all that is read.
  for (;;) {
    if (!b.has(at, 1)) return fail(reason, kCutShort);
    const unsigned block = b.byte(at++);
    if (block == 0x21) {  // an extension: its label, then sub-blocks
      ++at;
      if (!skip_sub_blocks(b, at)) return fail(reason, kCutShort);
    } else if (block == 0x2C) {  // the picture: its descriptor, a colour table, the data
      if (!b.has(at, 9)) return fail(reason, kCutShort);
      const unsigned local = b.byte(at + 8);
      at += 9;
      if ((local & 0x80) != 0) at += std::size_t{3} << ((local & 7) + 1);
      ++at;  // the LZW code size
      if (!skip_sub_blocks(b, at)) return fail(reason, kCutShort);
      return true;
    } else if (block == 0x3B) {
      return fail(reason, "the file is damaged: it ends without a picture");
    } else {
      return fail(reason,
                  "the file is damaged: an unknown block at byte " + std::to_string(at - 1));
    }
  }
}

bool inspect_bmp(const Bytes& b, ContainerInfo& info, std::string& reason) {
  if (!b.has(0, 18)) return fail(reason, kCutShort);
  const std::uint32_t offset = b.le32(10);
  const std::uint32_t header = b.le32(14);
  long long width = 0;
  long long height = 0;
  unsigned bits = 0;
  std::uint32_t compression = 0;
  if (header == 12) {
    if (!b.has(0, 26)) return fail(reason, kCutShort);
    width = b.le16(18);
    height = b.le16(20);
    bits = b.le16(24);
  } else if (header >= 40) {
    if (!b.has(0, 34)) return fail(reason, kCutShort);
    width = static_cast<std::int32_t>(b.le32(18));
    height = static_cast<std::int32_t>(b.le32(22));
    bits = b.le16(28);
    compression = b.le32(30);
  } else {
    return fail(reason, "the file is damaged: an unknown BMP header of " + std::to_string(header) +
                            " bytes");
  }
  if (height < 0) height = -height;  // rows from the top
  info.width = width;
  info.height = height;
  info.size_known = true;
  // Uncompressed, with or without bit fields; the compressed kinds are not read.
  if (compression != 0 && compression != 3 && compression != 6) {
    return fail(reason, "a compressed BMP (compression " + std::to_string(compression) +
                            "), which is not read; save it uncompressed");
  }
  if (width < 1 || bits == 0 || bits > 32) return true;  // the decoder says what is wrong
  const unsigned long long row = (static_cast<unsigned long long>(width) * bits + 31) / 32 * 4;
  if (offset > b.size() || row * static_cast<unsigned long long>(height) > b.size() - offset) {
    return fail(reason, kCutShort);
  }
  return true;
}

// TGA has no signature: a header whose fields make sense is taken as one.
bool looks_like_tga(const Bytes& b) {
  if (!b.has(0, 18)) return false;
  const unsigned map_type = b.byte(1);
  const unsigned type = b.byte(2);
  const unsigned bits = b.byte(16);
  if (map_type > 1) return false;
  switch (type) {
    case 1:
    case 9:  // colour-mapped
      return map_type == 1 && (bits == 8 || bits == 16);
    case 2:
    case 10:  // true colour
      return bits == 15 || bits == 16 || bits == 24 || bits == 32;
    case 3:
    case 11:  // grey
      return bits == 8 || bits == 16;
    default:
      return false;
  }
}

bool inspect_tga(const Bytes& b, ContainerInfo& info, std::string& reason) {
  info.width = b.le16(12);
  info.height = b.le16(14);
  info.size_known = true;
  const unsigned map_bits = b.byte(7);
  std::size_t at = 18 + b.byte(0);
  if (b.byte(1) == 1) at += std::size_t{b.le16(5)} * ((map_bits + 7) / 8);
  const std::size_t pixel_bytes = (b.byte(16) + 7u) / 8;
  const unsigned long long pixels = static_cast<unsigned long long>(info.width) * info.height;
  if (b.byte(2) < 9) {
    if (!b.has(at, 0) || pixels * pixel_bytes > b.size() - at) return fail(reason, kCutShort);
    return true;
  }
  // Run-length packets: a count, then one pixel repeated or that many pixels.
  for (unsigned long long done = 0; done < pixels;) {
    if (!b.has(at, 1)) return fail(reason, kCutShort);
    const unsigned packet = b.byte(at++);
    const unsigned count = (packet & 0x7F) + 1;
    const std::size_t length = (packet & 0x80) != 0 ? pixel_bytes : count * pixel_bytes;
    if (!b.has(at, length)) return fail(reason, kCutShort);
    at += length;
    done += count;
  }
  return true;
}

}  // namespace

std::uint32_t crc32_of(const unsigned char* bytes, std::size_t length, std::uint32_t crc) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < length; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

bool inspect_container(std::string_view bytes, ContainerInfo& info, std::string& reason) {
  const Bytes b(bytes);
  info = ContainerInfo();
  if (b.starts_with("\x89PNG\r\n\x1a\n")) {
    info.format = PictureFormat::kPng;
    return inspect_png(b, info, reason);
  }
  if (b.starts_with("\xFF\xD8")) {
    info.format = PictureFormat::kJpeg;
    return inspect_jpeg(b, info, reason);
  }
  if (b.starts_with("GIF87a") || b.starts_with("GIF89a")) {
    info.format = PictureFormat::kGif;
    return inspect_gif(b, info, reason);
  }
  if (b.starts_with("BM")) {
    info.format = PictureFormat::kBmp;
    return inspect_bmp(b, info, reason);
  }
  if (looks_like_tga(b)) {
    info.format = PictureFormat::kTga;
    return inspect_tga(b, info, reason);
  }
  return fail(reason,
              "not a picture of a format that is read (PNG, JPEG, BMP, GIF, TGA, PBM, PGM or PPM)");
}
