// The renderer with text in all 25 fonts.
#include "footprint/footprint.h"

namespace {

const Font* const kFonts[] = {
    &font_5x5_obj,      &font_7linedigital_obj,    &font_acme_5_outlines_obj,
    &font_aztech_obj,   &font_BMplain_obj,         &font_BMSPA_obj,
    &font_Blokus_obj,   &font_bubblesstandard_obj, &font_Commo_Monospaced_obj,
    &font_crackers_obj, &font_formplex12_obj,      &font_haiku_obj,
    &font_HISKYF21_obj, &font_homespun_obj,        &font_HUNTER_obj,
    &font_m38_obj,      &font_Minimum_obj,         &font_Minimum_1_obj,
    &font_pzim3x5_obj,  &font_Raumsond_obj,        &font_renew_obj,
    &font_sloth_obj,    &font_SUPERDIG_obj,        &font_tama_mini02_obj,
    &font_zxpix_obj,
};

}  // namespace

int main() {
  LowLevelRenderer r(frame, kFrameWidth, kFrameHeight);
  draw_integer_primitives(r);
  for (const Font* font : kFonts) {
    r.set_font(font);
    r.draw_string(input, input, "Hello", 1);
    r.draw_string_scaled(input, input, "Hello", input, 1);
  }
  return 0;
}
