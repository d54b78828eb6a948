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
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/bdf_font.h"
#include "tools/output_files.h"

namespace {

constexpr const char* kUsage =
    "usage: font_import INPUT.bdf OUTPUT.font [--name NAME] [--baseline-row R]\n"
    "                   [--missing blank] [--strict]\n";

// Font files are small; anything far larger is not one.
constexpr std::streamoff kMaxInputBytes = 256L << 20;

bool valid_name(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string base_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return path.substr(slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  std::string name;
  ImportOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--name" && has_value) {
      name = argv[++i];
    } else if (arg == "--baseline-row" && has_value) {
      const std::string value = argv[++i];
      if (value.size() != 1 || value[0] < '0' || value[0] > '7') {
        std::cerr << "font_import: --baseline-row takes a row from 0 to 7, not '" << value << "'\n";
        return 2;
      }
      options.baseline_row = value[0] - '0';
    } else if (arg == "--missing" && has_value) {
      const std::string value = argv[++i];
      if (value == "blank") {
        options.missing_blank = true;
      } else if (value == "error") {
        options.missing_blank = false;
      } else {
        std::cerr << "font_import: --missing takes blank or error, not '" << value << "'\n";
        return 2;
      }
    } else if (arg == "--strict") {
      options.strict = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::cerr << "font_import: unknown option " << arg << "\n" << kUsage;
      return 2;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string& input = positional[0];
  const std::string& output = positional[1];
  if (name.empty()) {
    name = base_name(output);
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".font") == 0) {
      name.resize(name.size() - 5);
    }
  }
  if (!valid_name(name)) {
    std::cerr << "font_import: the font's name '" << name
              << "' must be letters, digits and '_' only (it becomes font_" << name
              << "); give one with --name\n";
    return 2;
  }

  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::cerr << input << ": cannot open the file\n";
    return 1;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > kMaxInputBytes) {
    std::cerr << input << ": " << size << " bytes is far too large for a bitmap font\n";
    return 1;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();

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
  return write_output_files({{output, art}}) ? 0 : 1;
}
