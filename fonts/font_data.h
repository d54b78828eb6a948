// The glyph arrays of the built-in fonts: 96 glyphs of one column byte per
// pixel column, codes 32 to 127, font_<name>[96 * width] for each font of
// fonts/builtin_font_list.h. Each array is packed at build time by
// tools/font_pack from the text art in fonts/<name>.font.
#ifndef FONTS_FONT_DATA_H
#define FONTS_FONT_DATA_H

#include "fonts/builtin_font_list.h"

#define PANEL_DECLARE_GLYPHS(name, width) extern const unsigned char font_##name[96 * width];
PANEL_BUILTIN_FONTS(PANEL_DECLARE_GLYPHS)
#undef PANEL_DECLARE_GLYPHS

#endif  // FONTS_FONT_DATA_H
