// The glyph arrays of the built-in fonts: 96 glyphs of one column byte per
// pixel column, codes 32 to 127. Each array is packed at build time by
// tools/font_pack from the text art in fonts/<name>.font.
#ifndef FONTS_FONT_DATA_H
#define FONTS_FONT_DATA_H

extern const unsigned char font_5x5[96 * 6];
extern const unsigned char font_7linedigital[96 * 4];
extern const unsigned char font_acme_5_outlines[96 * 6];
extern const unsigned char font_aztech[96 * 6];
extern const unsigned char font_BMplain[96 * 6];
extern const unsigned char font_BMSPA[96 * 8];
extern const unsigned char font_Blokus[96 * 6];
extern const unsigned char font_bubblesstandard[96 * 7];
extern const unsigned char font_Commo_Monospaced[96 * 8];
extern const unsigned char font_crackers[96 * 6];
extern const unsigned char font_formplex12[96 * 8];
extern const unsigned char font_haiku[96 * 6];
extern const unsigned char font_HISKYF21[96 * 6];
extern const unsigned char font_homespun[96 * 7];
extern const unsigned char font_HUNTER[96 * 8];
extern const unsigned char font_m38[96 * 8];
extern const unsigned char font_Minimum[96 * 6];
extern const unsigned char font_Minimum_1[96 * 7];
extern const unsigned char font_pzim3x5[96 * 3];
extern const unsigned char font_Raumsond[96 * 5];
extern const unsigned char font_renew[96 * 7];
extern const unsigned char font_sloth[96 * 6];
extern const unsigned char font_SUPERDIG[96 * 6];
extern const unsigned char font_tama_mini02[96 * 5];
extern const unsigned char font_zxpix[96 * 6];

#endif  // FONTS_FONT_DATA_H
