// The emulated panel's frame buffer and what a refresh tick does with it,
// kept apart from the window so that it can be tested and measured alone.
#ifndef EMULATOR_FRAME_H
#define EMULATOR_FRAME_H

#include "emulator/schedule.h"
#include "renderer/low_level_render.h"

constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 300;
constexpr int kPanelPixels = kPanelWidth * kPanelHeight;
constexpr int kPanelBytes = kPanelPixels / 8;
// A refresh tick falls due this long after the one before.
constexpr int kTickMilliseconds = 500;

// The panel: 400 x 300 pixels, packed one bit per pixel, 1 shown white.
extern unsigned char bit_buffer[kPanelBytes];

// Draws one tick's frame into bit_buffer, which `renderer` must draw into:
// a cleared buffer, the demo scene, then the whole frame inverted when
// `invert_display` is set.
void draw_tick_frame(LowLevelRenderer& renderer, bool invert_display);

// Expands `pixel_count` packed pixels (a multiple of 8) into RGBA, four bytes
// each: white (255, 255, 255, 255) for a 1 bit, black (0, 0, 0, 255) for 0.
void convert_to_rgba(const unsigned char* bits, unsigned char* rgba, int pixel_count);

#endif  // EMULATOR_FRAME_H
