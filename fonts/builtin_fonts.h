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

#define PANEL_NAME_FONT(name, width) {#name, &font_##name##_obj},
inline const NamedFont builtin_fonts[] = {PANEL_BUILTIN_FONTS(PANEL_NAME_FONT)};
#undef PANEL_NAME_FONT

inline constexpr std::size_t builtin_font_count = sizeof builtin_fonts / sizeof builtin_fonts[0];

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
