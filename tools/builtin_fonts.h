// The 25 built-in fonts by name, in the order of their definitions, for
// tools and tests that go over all of them.
#ifndef TOOLS_BUILTIN_FONTS_H
#define TOOLS_BUILTIN_FONTS_H

#include <cstring>

#include "renderer/low_level_render.h"

// Pairs names with the addresses of font objects in one constant table, which callers loop over or
// search by name.
struct NamedFont {
  const char* name;  // as in font_<name>
  const Font* font;
};

// Being inline, this is one object shared by every source file that includes it, so entry
// addresses agree everywhere.
inline const NamedFont kBuiltinFonts[] = {
    {"5x5", &font_5x5_obj},
    {"7linedigital", &font_7linedigital_obj},
    {"acme_5_outlines", &font_acme_5_outlines_obj},
    {"aztech", &font_aztech_obj},
    {"BMplain", &font_BMplain_obj},
    {"BMSPA", &font_BMSPA_obj},
    {"Blokus", &font_Blokus_obj},
    {"bubblesstandard", &font_bubblesstandard_obj},
    {"Commo_Monospaced", &font_Commo_Monospaced_obj},
    {"crackers", &font_crackers_obj},
    {"formplex12", &font_formplex12_obj},
    {"haiku", &font_haiku_obj},
    {"HISKYF21", &font_HISKYF21_obj},
    {"homespun", &font_homespun_obj},
    {"HUNTER", &font_HUNTER_obj},
    {"m38", &font_m38_obj},
    {"Minimum", &font_Minimum_obj},
    {"Minimum_1", &font_Minimum_1_obj},
    {"pzim3x5", &font_pzim3x5_obj},
    {"Raumsond", &font_Raumsond_obj},
    {"renew", &font_renew_obj},
    {"sloth", &font_sloth_obj},
    {"SUPERDIG", &font_SUPERDIG_obj},
    {"tama_mini02", &font_tama_mini02_obj},
    {"zxpix", &font_zxpix_obj},
};

// The match is exact and case-sensitive: "zxpix" finds the last entry, "ZXPIX" and "font_zxpix"
// give null. The name itself must not be null.
inline const NamedFont* find_builtin_font(const char* name) {
  for (const NamedFont& f : kBuiltinFonts) {
    // The loop variable must stay a reference: the address of a copy would dangle after the
    // return.
    if (std::strcmp(f.name, name) == 0) return &f;
  }
  return nullptr;
}

#endif  // TOOLS_BUILTIN_FONTS_H
