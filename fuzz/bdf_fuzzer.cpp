// Fuzzes the BDF reader and importer behind font_import with arbitrary
// text. The first byte picks the import options, the rest is the file. Any
// input must end in a fault with a reason or in a font whose cells hold only
// rows 0 to 7 and columns within its width; AddressSanitizer and
// UndefinedBehaviorSanitizer, built in, catch reads out of bounds and
// arithmetic that overflows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/bdf_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  ImportOptions options;
  options.baseline_row = static_cast<int>(data[0] & 0x0F) - 8;  // -8 to 7: mostly the default
  options.missing_blank = (data[0] & 0x10) != 0;
  options.strict = (data[0] & 0x20) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  BdfFont font;
  BdfFault fault;
  if (!parse_bdf(text, font, fault)) {
    if (fault.reason.empty()) std::abort();
    return 0;
  }
  for (const BdfGlyph& g : font.glyphs) {
    if (g.ink.size() != static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height)) {
      std::abort();
    }
  }
  ImportedFont imported;
  if (!import_bdf(font, options, imported, fault)) {
    if (fault.reason.empty()) std::abort();
    return 0;
  }
  if (imported.width < 1 || imported.width > 8) std::abort();
  if (imported.baseline_row < 0 || imported.baseline_row > 7) std::abort();
  for (const auto& columns : imported.columns) {
    for (int col = imported.width; col < 8; ++col) {
      if (columns[static_cast<std::size_t>(col)] != 0) std::abort();
    }
  }
  if (imported.columns[0] != decltype(imported.columns)::value_type{}) std::abort();
  const std::string art = font_art(imported, "fuzzed", "fuzz.bdf");
  if (art.find("font fuzzed\n") == std::string::npos) std::abort();
  return 0;
}
