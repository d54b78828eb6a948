/*
 * Converts between one-bit frames packed in memory and PBM or PNG files, and reads PNGs as plain
 * RGB bytes. Both PNG encoders reduce their input to a palette and one index per pixel, which one
 * shared routine packs, deflates and wraps in chunks; only a picture of more than 256 colours goes
 * to stb's writer instead. Decoding picks a reader by the leading bytes, fills a DecodedPicture,
 * and converts that to bits or RGB only once the reader has succeeded. The functions that take a
 * path load the whole file, call the in-memory decoder and put the path before its reason.
 */
#include "frame_files/frame_files.h"

#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "frame_files/containers.h"
#include "frame_files/netpbm.h"
#include "frame_files/picture_file.h"

// stb_image_write's deflate, which libstb exports for writers of their own
// (its header declares it only within the implementation). The result is
// released with free().
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len,
                                             int quality);

namespace {

// The highest bit of a byte is its first pixel: i = 10 reads byte 1 shifted right by 5. There is
// no bounds check, so callers keep i within the frame.
bool bit_of(const unsigned char* bits, long i) { return ((bits[i / 8] >> (7 - i % 8)) & 1) != 0; }

// Can only turn bits on, so the vector must already be sized and zeroed.
void set_bit(std::vector<unsigned char>& bits, std::size_t i) {
  bits[i / 8] = static_cast<unsigned char>(bits[i / 8] | (0x80 >> (i % 8)));
}

bool fail(std::string& reason, const std::string& why) {
  reason = why;
  return false;
}

// Most significant byte first, as PNG stores its integers: 320 becomes 00 00 01 40.
void put_u32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The length field counts the data alone, while the CRC covers type and data but not the length;
// hence the two are joined before the checksum. `type` must supply four characters.
void put_chunk(std::string& out, const char* type, const std::string& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  put_u32(out, crc32_of(reinterpret_cast<const unsigned char*>(typed.data()), typed.size()));
}

// A palette PNG of at most 256 colours: indices of 1, 2, 4 or 8 bits, the
// smallest that holds the palette, rows unfiltered (as is best for indexed
// pictures) and deflated by stb.
std::string encode_indexed_png(const std::vector<PanelRgb>& palette,
                               const std::vector<unsigned char>& indices, int width, int height) {
  // PNG allows no depths between these, so 3 colours take 2 bits and 17 take 8.
  const int depth = palette.size() <= 2    ? 1
                    : palette.size() <= 4  ? 2
                    : palette.size() <= 16 ? 4
                                           : 8;
  // Rounded up to whole bytes: 10 pixels of 2 bits are 20 bits, so 3 bytes.
  const std::size_t row_bytes = (static_cast<std::size_t>(width) * depth + 7) / 8;
  // Each row gets one extra leading byte, its filter type, where 0 means unfiltered. The zero fill
  // supplies that byte and the blank bits that the loop below ORs into.
  std::string raw(static_cast<std::size_t>(height) * (row_bytes + 1), '\0');
  const int per_byte = 8 / depth;
  for (int y = 0; y < height; ++y) {
    char* row = &raw[static_cast<std::size_t>(y) * (row_bytes + 1) + 1];
    const unsigned char* line = indices.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      // The leftmost pixel takes the highest bits: at depth 2, x = 5 lands in byte 1 with shift 4.
      // An index must be below 1 << depth or it would spill into its neighbours.
      const int shift = 8 - depth * (x % per_byte + 1);
      row[x / per_byte] = static_cast<char>(row[x / per_byte] | (line[x] << shift));
    }
  }
  int deflated_size = 0;
  unsigned char* deflated = stbi_zlib_compress(reinterpret_cast<unsigned char*>(raw.data()),
                                               static_cast<int>(raw.size()), &deflated_size, 8);
  // An empty string tells the caller that compression failed.
  if (deflated == nullptr) return "";
  std::string header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  header += static_cast<char>(depth);
  // The explicit length 4 matters: without it the string would end at the first zero byte and the
  // header would fall short of its 13 bytes.
  header += std::string("\x03\x00\x00\x00", 4);  // indexed colour, no interlace
  std::string colours;
  for (const PanelRgb& c : palette) {
    colours += static_cast<char>(c.r);
    colours += static_cast<char>(c.g);
    colours += static_cast<char>(c.b);
  }
  std::string out = "\x89PNG\r\n\x1a\n";
  // PNG wants the header first, the palette before the image data, and IEND last.
  put_chunk(out, "IHDR", header);
  put_chunk(out, "PLTE", colours);
  put_chunk(out, "IDAT",
            std::string(reinterpret_cast<const char*>(deflated),
                        static_cast<std::size_t>(deflated_size)));
  put_chunk(out, "IEND", "");
  std::free(deflated);
  return out;
}

// Callback for stb's writer; `context` is the string that collects the output.
void append_to_string(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

// The grey level of a PNG pixel with its alpha counted over black, as 0 to
// 255: red, green and blue weighted 77 : 150 : 29, 16-bit samples taken
// by their high byte.
int grey_over_black(const DecodedPicture& p, std::size_t i) {
  const int c = p.channels;
  unsigned grey = p.sample(i, 0);
  // The weights add up to 256, so the shift by 8 keeps full white at full scale: 255 * 256 >> 8 is
  // 255.
  if (c >= 3) grey = (p.sample(i, 0) * 77u + p.sample(i, 1) * 150u + p.sample(i, 2) * 29u) >> 8;
  unsigned alpha = c == 2 || c == 4 ? p.sample(i, c - 1) : static_cast<unsigned>(p.max_value);
  if (p.max_value > 255) {
    grey >>= 8;
    alpha >>= 8;
  }
  // Grey 200 at alpha 128 gives 25600 / 255 = 100, which falls below the threshold of 128 and
  // reads as a clear pixel.
  return static_cast<int>(grey * alpha / 255);
}

bool is_png(std::string_view bytes) {
  return bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

// Greymaps and pixmaps (P5, P6 and their text forms) do not match, so decode_frame_file refuses
// them.
bool is_pbm(std::string_view bytes) {
  return bytes.size() >= 2 && bytes[0] == 'P' && (bytes[1] == '4' || bytes[1] == '1');
}

}  // namespace

// Rows have no padding, so without the bounds check x = 10 in a frame 10 wide would read the first
// pixel of the next row.
bool FrameImage::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  return bit_of(bits.data(), static_cast<long>(y) * width + x);
}

void FrameImage::set_pixel(int x, int y, bool set) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const long i = static_cast<long>(y) * width + x;
  const auto mask = static_cast<unsigned char>(0x80 >> (i % 8));
  unsigned char& byte = bits[static_cast<size_t>(i / 8)];
  // The other seven bits are kept; some may belong to the neighbouring row.
  byte = static_cast<unsigned char>(set ? byte | mask : byte & ~mask);
}

std::string encode_pbm(const unsigned char* bits, int width, int height) {
  std::string out = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
  const size_t header = out.size();
  const long row_bytes = (width + 7) / 8;
  // Zero is PBM's white, so set pixels and row padding are already right and the loop writes only
  // the clear ones. A 10 x 2 frame holds 3 bytes, but takes 4 here.
  out.resize(header + static_cast<size_t>(row_bytes * height), '\0');
  for (long y = 0; y < height; ++y) {
    for (long x = 0; x < width; ++x) {
      if (bit_of(bits, y * width + x)) continue;
      char& byte = out[header + static_cast<size_t>(y * row_bytes + x / 8)];
      byte = static_cast<char>(byte | (0x80 >> (x % 8)));
    }
  }
  return out;
}

std::string encode_png(const unsigned char* bits, int width, int height, int scale, PanelRgb set,
                       PanelRgb clear) {
  if (scale < 1) scale = 1;
  const int out_width = width * scale;
  const int out_height = height * scale;
  std::vector<unsigned char> indices(static_cast<std::size_t>(out_width) * out_height);
  for (int y = 0; y < out_height; ++y) {
    unsigned char* row = indices.data() + static_cast<std::size_t>(y) * out_width;
    for (int x = 0; x < out_width; ++x) {
      // Integer division repeats each source pixel: at scale 3, output columns 6 to 8 all read
      // column 2.
      row[x] = bit_of(bits, static_cast<long>(y / scale) * width + x / scale) ? 1 : 0;
    }
  }
  // The palette order must match the indices above: 0 is clear, 1 is set.
  return encode_indexed_png({clear, set}, indices, out_width, out_height);
}

std::string encode_rgb_png(const unsigned char* rgb, int width, int height) {
  std::vector<PanelRgb> palette;
  std::unordered_map<std::uint32_t, unsigned char> index_of;
  const std::size_t count = static_cast<std::size_t>(width) * height;
  std::vector<unsigned char> indices(count);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* p = rgb + 3 * i;
    const std::uint32_t key = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    auto found = index_of.find(key);
    if (found == index_of.end()) {
      // Reached only by a colour not yet in the full palette, so exactly 256 colours still get an
      // indexed file.
      if (palette.size() == 256) {
        // Too many colours for a palette: true colour, stb's own writer.
        std::string out;
        stbi_write_png_to_func(append_to_string, &out, width, height, 3, rgb, width * 3);
        return out;
      }
      // The size is taken before the push, so it is the new colour's own position, at most 255.
      found = index_of.emplace(key, static_cast<unsigned char>(palette.size())).first;
      palette.push_back(PanelRgb{p[0], p[1], p[2]});
    }
    indices[i] = found->second;
  }
  return encode_indexed_png(palette, indices, width, height);
}

bool decode_frame_file(std::string_view bytes, FrameImage& image, std::string& reason,
                       const PictureLimits& limits) {
  DecodedPicture picture;
  if (is_pbm(bytes)) {
    if (!read_netpbm(bytes, picture, reason, limits)) return false;
  } else if (is_png(bytes)) {
    if (!decode_picture(bytes, picture, reason, limits)) return false;
  } else {
    return fail(reason, "neither a PBM (P4 or P1) nor a PNG file");
  }
  image.width = picture.width;
  image.height = picture.height;
  // Zeroing drops any earlier frame and leaves the spare bits of the last byte clear, which
  // FrameImage's comparison relies on because it compares whole bytes.
  image.bits.assign((picture.pixel_count() + 7) / 8, 0);
  const bool bitmap = picture.format == PictureFormat::kPbm;
  for (std::size_t i = 0; i < picture.pixel_count(); ++i) {
    // In a bitmap white (PBM's 0) is a set pixel.
    const bool set = bitmap ? picture.samples[i] != 0 : grey_over_black(picture, i) >= 128;
    if (set) set_bit(image.bits, i);
  }
  return true;
}

bool read_frame_file(const std::string& path, FrameImage& image, std::string& error) {
  std::string bytes;
  // A failed read leaves its own message in `error`; the path is added here only to decoding
  // failures.
  if (!read_whole_file(path, bytes, error, PictureLimits().max_file_bytes)) return false;
  std::string reason;
  if (!decode_frame_file(bytes, image, reason)) {
    error = path + ": " + reason;
    return false;
  }
  return true;
}

// Alpha is dropped rather than blended, so a transparent pixel keeps its stored colour, unlike in
// decode_frame_file. The outputs are written only after decoding succeeds.
bool decode_png_rgb(std::string_view bytes, int& width, int& height,
                    std::vector<unsigned char>& rgb, std::string& reason,
                    const PictureLimits& limits) {
  if (!is_png(bytes)) return fail(reason, "not a PNG file");
  DecodedPicture p;
  if (!decode_picture(bytes, p, reason, limits)) return false;
  width = p.width;
  height = p.height;
  rgb.resize(p.pixel_count() * 3);
  // Samples of 16 bits keep their high byte: 0x1234 becomes 0x12.
  const int shift = p.max_value > 255 ? 8 : 0;
  for (std::size_t i = 0; i < p.pixel_count(); ++i) {
    for (int k = 0; k < 3; ++k) {
      // Grey, with or without alpha, stands for all three.
      const int channel = p.channels >= 3 ? k : 0;
      rgb[3 * i + static_cast<std::size_t>(k)] =
          static_cast<unsigned char>(p.sample(i, channel) >> shift);
    }
  }
  return true;
}

bool read_png_rgb(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgb,
                  std::string& error) {
  std::string bytes;
  if (!read_whole_file(path, bytes, error, PictureLimits().max_file_bytes)) return false;
  std::string reason;
  if (!decode_png_rgb(bytes, width, height, rgb, reason)) {
    error = path + ": " + reason;
    return false;
  }
  return true;
}
