// What every footprint program shares: a small frame, and inputs that the
// compiler cannot see through, so that no call is folded away and every
// operation a program names is linked in whole.
#ifndef FIRMWARE_FOOTPRINT_FOOTPRINT_H
#define FIRMWARE_FOOTPRINT_FOOTPRINT_H

#include "renderer/low_level_render.h"

constexpr int kFrameWidth = 128;
constexpr int kFrameHeight = 64;
extern unsigned char frame[kFrameWidth * kFrameHeight / 8];
extern volatile int input;

// Every operation of the renderer that needs neither a font nor floating
// point: pixels, clipping, lines, rectangles, circles, ellipses, bitmaps.
void draw_integer_primitives(LowLevelRenderer& r);

#endif  // FIRMWARE_FOOTPRINT_FOOTPRINT_H
