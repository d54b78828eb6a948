// The 25 built-in fonts by name, in the order in which they are defined: one
// list for programs that let a person pick a font by name, and for tools and
// tests that go over all of them.
//
//   const NamedFont* f = find_builtin_font("hunter");  // case does not matter
//   if (f != nullptr) renderer.set_font(f->font);
#ifndef FONTS_BUILTIN_FONTS_H
#define FONTS_BUILTIN_FONTS_H

#include <cstddef>

#include "renderer/low_level_render.h"

struct NamedFont {
  const char* name;  // exactly as in font_<name> and font_<name>_obj
  const Font* font;
};

inline constexpr std::size_t builtin_font_count = 25;

inline const NamedFont builtin_fonts[builtin_font_count] = {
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

// The built-in font called `name`, compared without regard to the case of
// ASCII letters (no two built-in names differ only in case), or null when
// there is none or `name` is null.
inline const NamedFont* find_builtin_font(const char* name) {
  if (name == nullptr) return nullptr;
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  for (const NamedFont& f : builtin_fonts) {
    const char* a = f.name;
    const char* b = name;
    while (*a != '\0' && lower(*a) == lower(*b)) {
      ++a;
      ++b;
    }
    if (*a == '\0' && *b == '\0') return &f;
  }
  return nullptr;
}

#endif  // FONTS_BUILTIN_FONTS_H
