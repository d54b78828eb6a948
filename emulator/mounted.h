// The panel as it is mounted: frames stay in the controller's native order,
// the order the panel receives them in, and only what a person looks at
// (the window, the picture of the panel as it looks) is turned the quarter
// turns the panel is mounted at, the turns the scene was drawn through
// (LowLevelRenderer::set_rotation).
#ifndef EMULATOR_MOUNTED_H
#define EMULATOR_MOUNTED_H

// The size of a width x height panel seen as mounted `turns` quarter turns
// clockwise (0 to 3): 1 and 3 exchange width and height.
int mounted_width(int width, int height, int turns);
int mounted_height(int width, int height, int turns);

// Copies the width x height picture `native`, `channels` bytes a pixel, row
// by row, into `mounted` as the panel mounted at `turns` shows it: the
// mounted picture's top left pixel is the native top left at 0, top right
// at 1, bottom right at 2 and bottom left at 3, as the renderer places the
// logical frame's top left. `mounted` holds as many bytes as `native` and
// does not overlap it.
void turn_to_mounted(const unsigned char* native, int width, int height, int channels, int turns,
                     unsigned char* mounted);

#endif  // EMULATOR_MOUNTED_H
