// The emulated panel: its size, its frame buffer, and the tick the
// emulator runs on it.
#ifndef EMULATOR_FRAME_H
#define EMULATOR_FRAME_H

#include "emulator/tick.h"

constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 300;
constexpr int kPanelPixels = kPanelWidth * kPanelHeight;
constexpr int kPanelBytes = kPanelPixels / 8;

// The panel: 400 x 300 pixels, packed one bit per pixel, 1 shown white.
extern unsigned char bit_buffer[kPanelBytes];

// The demo scene on bit_buffer, ticked as the emulator's window ticks it.
TickDraw demo_tick_draw();

#endif  // EMULATOR_FRAME_H
