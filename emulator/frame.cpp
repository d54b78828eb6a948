/*
 * Holds the panel's frame buffer and fits the demo scene to the tick signature.
 */
#include "emulator/frame.h"

#include "emulator/demo_scene.h"

unsigned char bit_buffer[kPanelBytes];

TickDraw demo_tick_draw() {
  return [](LowLevelRenderer& renderer, int, const std::string&) { draw_demo_scene(renderer); };
}
