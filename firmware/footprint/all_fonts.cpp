// The renderer with text in all 25 fonts.
#include "footprint/footprint.h"

namespace {

// The list macro supplies a width too, which is dropped here; the trailing comma separates the
// array's entries.
#define PANEL_FONT_ADDRESS(name, width) &font_##name##_obj,
const Font* const kFonts[] = {PANEL_BUILTIN_FONTS(PANEL_FONT_ADDRESS)};
#undef PANEL_FONT_ADDRESS

}  // namespace

int main() {
  LowLevelRenderer r(frame, kFrameWidth, kFrameHeight);
  draw_integer_primitives(r);
  for (const Font* font : kFonts) {
    // Neither draw call below takes a font, so this comes first.
    r.set_font(font);
    r.draw_string(input, input, "Hello", 1);
    r.draw_string_scaled(input, input, "Hello", input, 1);
  }
  return 0;
}
