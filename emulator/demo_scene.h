// What the emulated panel shows: the title, the live command line and the
// full-screen picture.
#ifndef EMULATOR_DEMO_SCENE_H
#define EMULATOR_DEMO_SCENE_H

#include "renderer/low_level_render.h"

// Draws the scene onto a cleared frame: "Drawing Demo" at (10, 10) at
// scale 2, the command line at (10, 270) at scale 1 (56 characters fit), and
// the picture's dark shapes. Everything is drawn set, so on the cleared
// frame it shows white on black; the picture never clears a pixel, so the
// text stays whole where it runs into the picture. Leaves the renderer's font
// at the command line's font.
void draw_demo_scene(LowLevelRenderer& renderer);

#endif  // EMULATOR_DEMO_SCENE_H
