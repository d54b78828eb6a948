// Our own reader of the netpbm formats, all six of them, with samples of 8
// and 16 bits: P1 and P4 (bitmaps, in which 1 is black), P2 and P5 (grey),
// P3 and P6 (colour), each plain (text) or raw (binary). It needs no
// library, so the build-time tools that read only netpbm build anywhere.
#ifndef FRAME_FILES_NETPBM_H
#define FRAME_FILES_NETPBM_H

#include <string>
#include <string_view>

#include "frame_files/decoded_picture.h"

// Whether `bytes` begins as a netpbm file: "P1" to "P6".
bool is_netpbm(std::string_view bytes);

// Decodes a netpbm file into `picture`: a bitmap as grey with largest value
// 1 (black 0, white 1), grey and colour with the file's largest value (1 to
// 65535). The header may hold '#' comments, and so may a plain raster.
// Refuses, saying why in `reason`: a header without its numbers, a size
// beyond `limits` (before anything is decoded), a raw header not ended by
// one white space, a raster cut short, a value above the largest value, a
// character that is not a number.
bool read_netpbm(std::string_view bytes, DecodedPicture& picture, std::string& reason,
                 const PictureLimits& limits = PictureLimits());

#endif  // FRAME_FILES_NETPBM_H
