// "21.5 °C" in a 48-pixel font made from a TrueType file by the build, and a
// caption in a ready-made font; checks that both drew where they should.
#include <renderer/low_level_render.h>
#include <text_fonts/dejavu_sans_16.h>

#include <cstdio>

#include "temperature_48.h"

int main() {
  static unsigned char frame[400 * 300 / 8];
  LowLevelRenderer panel(frame, 400, 300);
  const int end = panel.draw_text(20, 100, "21.5 \u00B0C", temperature_48);
  const PanelRect ink = panel.text_bounds(20, 100, "21.5 \u00B0C", temperature_48);
  panel.draw_text(20, 140, "in the living room", dejavu_sans_16);

  int inked = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) inked += panel.get_pixel(x, y) ? 1 : 0;
  const bool ok = end - 20 == panel.text_width("21.5 \u00B0C", temperature_48) &&
                  ink.y >= 100 - temperature_48.get_ascent() &&
                  ink.y + ink.h <= 100 + temperature_48.get_descent() && ink.w > 100 &&
                  inked > 1000 && temperature_48.find_glyph('x') < 0 &&
                  temperature_48.find_glyph(0xB0) >= 0;
  std::printf("21.5 degrees C: pen moved %d, ink %d x %d at (%d, %d), %d pixels set: %s\n",
              end - 20, ink.w, ink.h, ink.x, ink.y, inked, ok ? "ok" : "WRONG");
  return ok ? 0 : 1;
}
