// The renderer with UTF-8 text at any size in one imported font: DejaVu Sans
// at 24 pixels, 194 glyphs.
#include <text_fonts/dejavu_sans_24.h>

#include "footprint/footprint.h"

int main() {
  LowLevelRenderer r(frame, kFrameWidth, kFrameHeight);
  draw_integer_primitives(r);
  const char text[] = {'2', '1', static_cast<char>(input), '\xC2', '\xB0', 'C', '\0'};
  r.draw_text(input, input, text, dejavu_sans_24);
  return 0;
}
