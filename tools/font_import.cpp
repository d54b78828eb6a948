// Turns a BDF bitmap font into the panel's font text art (fonts/README.md),
// which font_pack then packs:
//
//   font_import INPUT.bdf OUTPUT.font [options]
//
//   --name NAME          the font's name (default: OUTPUT's file name
//                        without .font); the array will be font_NAME
//   --baseline-row R     the cell row, 0 to 7, that glyphs stand on
//                        (default: as low as the font's descenders allow)
//   --missing blank      leave the codes the font has no glyph for blank
//                        (default: refuse such a font, naming the codes)
//   --strict             refuse a proportional font (default: place it in
//                        a cell as wide as its widest glyph)
//
// Codes 32 to 126 are taken from the glyphs of those encodings; 127 is blank.
// A fault in the BDF is reported as "INPUT.bdf:LINE: reason", a glyph that
// does not fit the 8 x 8 cell by its name and code; nothing is written then.
#include <iostream>
#include <string>
#include <vector>

#include "frame_files/whole_files.h"
#include "tools/bdf_font.h"
#include "tools/tool_support.h"

namespace {

constexpr const char* kUsage =
    "usage: font_import INPUT.bdf OUTPUT.font [--name NAME] [--baseline-row R]\n"
    "                   [--missing blank] [--strict]\n";

// Font files are small; anything far larger is not one.
constexpr std::size_t kMaxInputBytes = 256u << 20;

// What a file that is not BDF text is, by its first bytes, and how to make
// BDF of it; empty when it looks like text.
std::string not_bdf_hint(const std::string& bytes) {
  if (bytes.compare(0, 4,
                    "\x01"
                    "fcp") == 0) {
    return "a PCF font, not BDF; convert it with pcf2bdf (Debian: pcf2bdf): "
           "pcf2bdf -o FONT.bdf FONT.pcf";
  }
  if (bytes.compare(0, 2, "\x1f\x8b") == 0) {
    return "a gzip-compressed file, not BDF; a .pcf.gz font converts with pcf2bdf (Debian: "
           "pcf2bdf): pcf2bdf -o FONT.bdf FONT.pcf.gz";
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (asks_for_help(argc, argv, kUsage)) return 0;
  std::string name;
  ImportOptions options;
  const auto take = [&](const std::string& option, const std::string& value) {
    if (option == "--name") {
      name = value;
    } else if (option == "--baseline-row") {
      if (value.size() != 1 || value[0] < '0' || value[0] > '7') {
        std::cerr << "font_import: --baseline-row takes a row from 0 to 7, not '" << value << "'\n";
        return false;
      }
      options.baseline_row = value[0] - '0';
    } else if (option == "--missing") {
      if (value == "blank") {
        options.missing_blank = true;
      } else if (value == "error") {
        options.missing_blank = false;
      } else {
        std::cerr << "font_import: --missing takes blank or error, not '" << value << "'\n";
        return false;
      }
    } else {  // --strict
      options.strict = true;
    }
    return true;
  };
  std::vector<std::string> positional;
  std::string unknown;
  if (!read_command_line(argc, argv, {"--name", "--baseline-row", "--missing"}, {"--strict"}, take,
                         positional, unknown)) {
    if (!unknown.empty()) std::cerr << "font_import: unknown option " << unknown << "\n" << kUsage;
    return 2;
  }
  if (positional.size() != 2) return usage_error(kUsage);
  const std::string& input = positional[0];
  const std::string& output = positional[1];
  if (name.empty()) {
    name = base_name(output);
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".font") == 0) {
      name.resize(name.size() - 5);
    }
  }
  if (!is_cpp_name("font_" + name)) {
    std::cerr << "font_import: the font's name '" << name
              << "' must be letters, digits and '_' only (it becomes font_" << name
              << "); give one with --name\n";
    return 2;
  }

  std::string text;
  std::string error;
  if (!read_whole_file(input, text, error, kMaxInputBytes)) {
    std::cerr << error << "\n";
    return 1;
  }
  const std::string hint = not_bdf_hint(text);
  if (!hint.empty()) {
    std::cerr << input << ": " << hint << "\n";
    return 1;
  }

  BdfFont font;
  BdfFault fault;
  ImportedFont imported;
  if (!parse_bdf(text, font, fault) || !import_bdf(font, options, imported, fault)) {
    std::cerr << input << ":";
    if (fault.line > 0) std::cerr << fault.line << ":";
    std::cerr << " " << fault.reason << "\n";
    return 1;
  }
  for (const std::string& note : imported.notes) std::cerr << "font_import: note: " << note << "\n";

  const std::string art = font_art(imported, name, base_name(input));
  if (!write_files_whole({{output, art}}, {input}, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  return 0;
}
