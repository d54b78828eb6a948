// Pictures of every format we read, decoded into their samples: PNG (8 and
// 16 bits, grey, colour, palette, alpha, interlaced), JPEG (baseline and
// progressive), BMP, GIF (its first frame), TGA (plain and run-length
// encoded), and PBM, PGM and PPM in both forms. The netpbm formats go
// through our own reader; the others through Debian's stb, but only once the
// file has been checked whole, so that a file cut short or a size past the
// limits is refused rather than decoded into invented pixels.
#ifndef FRAME_FILES_PICTURE_FILE_H
#define FRAME_FILES_PICTURE_FILE_H

#include <string>
#include <string_view>

#include "frame_files/decoded_picture.h"

// Decodes the file held in `bytes`. On a fault returns false with the reason
// in `reason`: "the file is empty", "not a picture of a format that is read (...)",
// "the raster is cut short", "the picture is W x H pixels; ...", "the file
// is damaged: ...".
bool decode_picture(std::string_view bytes, DecodedPicture& picture, std::string& reason,
                    const PictureLimits& limits = PictureLimits());

// Reads and decodes the file at `path`; on a fault `error` holds
// "<path>: <reason>".
bool read_picture_file(const std::string& path, DecodedPicture& picture, std::string& error,
                       const PictureLimits& limits = PictureLimits());

#endif  // FRAME_FILES_PICTURE_FILE_H
