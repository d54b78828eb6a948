// Packs a font's text art (format in fonts/README.md) into C++.
//
//   font_pack [--name NAME] INPUT.font OUTPUT.cpp OUTPUT.h
//       A font for any program: OUTPUT.cpp defines the glyph array
//       font_<name> and its Font object font_<name>_obj, OUTPUT.h declares
//       both. A font that says "missing blank" may leave glyphs out. With
//       --name, the font must be called NAME.
//   font_pack INPUT.font OUTPUT.cpp
//       One of the built-in fonts: the glyph array only (the renderer
//       defines the objects), declared by fonts/font_data.h; the file must be
//       fonts/<name>.font and give every glyph.
//   font_pack --list OUTPUT.h INPUT.font...
//       The list of the built-in fonts, in the order given: OUTPUT.h defines
//       PANEL_BUILTIN_FONTS(FONT) as FONT(name, width) for each, the name and
//       width read from its file, which is held to the built-in rules.
//   font_pack [--name NAME] [--compress] INPUT.tfont OUTPUT.cpp OUTPUT.h
//       A bitmap font of any size, told by its first line "bitmap_font NAME"
//       (tools/README.md, tools/text_font.h): OUTPUT.cpp defines the
//       BitmapFont NAME, OUTPUT.h declares it; --compress stores glyphs as
//       runs where that is smaller. Prints the bytes it wrote.
//
// Refuses, with "file:line: reason" and exit status 1, anything that is not
// exactly such a font: a cell of the wrong width, a stray character, a glyph
// given twice or not at all, a blank glyph drawn with ink. Outputs are
// written beside their final names and renamed at the end, so a refused or
// failed run leaves no partial file behind.
#include <cctype>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame_files/whole_files.h"
#include "tools/text_font.h"
#include "tools/tool_support.h"

namespace {

constexpr int kFirstCode = 32;
constexpr int kGlyphCount = 96;
constexpr int kRows = 8;

struct Glyph {
  bool defined = false;
  int line = 0;      // where it was drawn or copied, for messages
  int copy_of = -1;  // code it repeats, or -1 when drawn
  unsigned char columns[8] = {};
};

// Font files are small; anything far larger is not one.
constexpr std::size_t kMaxInputBytes = 16u << 20;

// A whole number of at most four digits and nothing else ("5", not "5abc").
bool whole_number(const std::string& text, int& value) {
  if (text.empty() || text.size() > 4) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

class Packer {
 public:
  // `builtin`: one of the fonts that ship with the renderer, held to the
  // strict rules; otherwise a font of a program's own. `wanted_name`, when
  // not empty, is the name the caller expects the font to declare.
  Packer(std::string path, bool builtin, std::string wanted_name)
      : path_(std::move(path)), builtin_(builtin), wanted_name_(std::move(wanted_name)) {}

  bool run(const std::string& source_path, const std::string& header_path) {
    if (!load()) return false;
    std::vector<OutputFile> files = {
        {source_path, builtin_ ? builtin_source() : own_source(base_name(header_path))}};
    if (!builtin_) files.push_back({header_path, own_header()});
    std::string error;
    if (!write_files_whole(files, {path_}, error)) {
      std::cerr << error << "\n";
      return false;
    }
    return true;
  }

  // Reads and checks the whole font; name() and width() are then its own.
  bool load() {
    std::string text;
    std::string error;
    if (!read_whole_file(path_, text, error, kMaxInputBytes)) {
      std::cerr << error << "\n";
      return false;
    }
    for (std::string_view line : text_lines(text)) lines_.emplace_back(line);
    return parse() && resolve_copies() && check_complete();
  }

  const std::string& name() const { return name_; }
  int width() const { return width_; }

 private:
  bool fail(int line, const std::string& message) {
    std::cerr << path_ << ":" << line << ": " << message << "\n";
    return false;
  }

  static std::vector<std::string> split(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    std::string word;
    while (stream >> word) words.push_back(word);
    return words;
  }

  static bool is_content(const std::string& line) {
    for (char c : line) {
      if (c == ';') return false;
      if (!std::isspace(static_cast<unsigned char>(c))) return true;
    }
    return false;
  }

  // The next line that is neither blank nor a comment, or false at the end.
  bool next_line(std::size_t& index, std::vector<std::string>& words) {
    while (index < lines_.size()) {
      const std::string& line = lines_[index++];
      if (is_content(line)) {
        words = split(line);
        return true;
      }
    }
    return false;
  }

  // Expands character tokens ("a", "#", "a-z") into codes.
  bool expand(const std::vector<std::string>& tokens, std::size_t from, std::size_t to, int line,
              std::vector<int>& codes) {
    for (std::size_t i = from; i < to; ++i) {
      const std::string& t = tokens[i];
      if (t.size() == 1) {
        codes.push_back(static_cast<unsigned char>(t[0]));
      } else if (t.size() == 3 && t[1] == '-' && t[0] <= t[2]) {
        for (int c = static_cast<unsigned char>(t[0]); c <= static_cast<unsigned char>(t[2]); ++c) {
          codes.push_back(c);
        }
      } else {
        return fail(line, "'" + t + "' is neither a character nor a range like a-z");
      }
    }
    for (int code : codes) {
      if (code < kFirstCode + 1 || code > kFirstCode + kGlyphCount - 2) {
        return fail(line, "only the printable codes 33 to 126 can be given");
      }
    }
    return true;
  }

  bool parse() {
    std::size_t index = 0;
    std::vector<std::string> words;
    while (next_line(index, words)) {
      const int line = static_cast<int>(index);
      const std::string& key = words[0];
      if (key == "font") {
        if (words.size() != 2) return fail(line, "expected: font NAME");
        name_ = words[1];
        for (char c : name_) {
          if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
            return fail(line, "the name '" + name_ +
                                  "' must be letters, digits and '_' only, since the array is "
                                  "font_" +
                                  name_);
          }
        }
        name_line_ = line;
      } else if (key == "missing") {
        if (words.size() != 2 || words[1] != "blank") return fail(line, "expected: missing blank");
        if (builtin_) {
          return fail(line,
                      "a built-in font gives every glyph; 'missing blank' is for fonts of "
                      "a program's own");
        }
        missing_blank_ = true;
      } else if (key == "width") {
        if (words.size() != 2 || !whole_number(words[1], width_)) {
          return fail(line, "expected: width N, a whole number");
        }
        if (width_ < 1 || width_ > 8) return fail(line, "the width must be 1 to 8");
      } else if (key == "codes" || key == "chars") {
        if (width_ == 0) return fail(line, "the width must come before the first block");
        std::vector<int> codes;
        if (key == "codes") {
          int first = 0;
          int last = 0;
          const std::string range = words.size() == 2 ? words[1] : "";
          const std::size_t dash = range.find('-');
          if (dash == std::string::npos || !whole_number(range.substr(0, dash), first) ||
              !whole_number(range.substr(dash + 1), last) || first > last || first < kFirstCode ||
              last >= kFirstCode + kGlyphCount) {
            return fail(line, "expected: codes FROM-TO, within 32-127");
          }
          for (int c = first; c <= last; ++c) codes.push_back(c);
        } else if (!expand(words, 1, words.size(), line, codes)) {
          return false;
        }
        if (codes.empty()) return fail(line, "a block needs at least one glyph");
        if (!read_block(index, line, codes)) return false;
      } else if (key == "same") {
        if (!read_copy(words, line)) return false;
      } else {
        return fail(line, "unknown line '" + key +
                              "': expected font, width, missing, codes, chars or same");
      }
    }
    if (name_.empty()) return fail(0, "no 'font NAME' line");
    const std::string file = base_name(path_);
    if (builtin_ && file != name_ + ".font")
      return fail(0, "the font is named '" + name_ + "' but its file is " + file);
    if (!wanted_name_.empty() && wanted_name_ != name_) {
      return fail(name_line_,
                  "the font is named '" + name_ + "' but '" + wanted_name_ + "' was asked for");
    }
    if (width_ == 0) return fail(0, "no 'width N' line");
    return true;
  }

  bool read_block(std::size_t& index, int header_line, const std::vector<int>& codes) {
    std::vector<Glyph> drawn(codes.size());
    for (int row = 0; row < kRows; ++row) {
      std::vector<std::string> cells;
      if (!next_line(index, cells))
        return fail(header_line, "the block ends before its eighth row");
      const int line = static_cast<int>(index);
      if (cells.size() != codes.size()) {
        return fail(line, "row " + std::to_string(row) + " has " + std::to_string(cells.size()) +
                              " cells, the block has " + std::to_string(codes.size()) + " glyphs");
      }
      for (std::size_t g = 0; g < cells.size(); ++g) {
        const std::string& cell = cells[g];
        if (static_cast<int>(cell.size()) != width_) {
          return fail(line, "cell " + std::to_string(g + 1) + " ('" + cell + "') is not " +
                                std::to_string(width_) + " wide");
        }
        for (int col = 0; col < width_; ++col) {
          if (cell[col] == '#') {
            drawn[g].columns[col] |= static_cast<unsigned char>(1u << row);
          } else if (cell[col] != '.') {
            return fail(line, std::string("stray '") + cell[col] + "' in cell " +
                                  std::to_string(g + 1) + ": only '#' and '.'");
          }
        }
      }
    }
    for (std::size_t g = 0; g < codes.size(); ++g) {
      const int code = codes[g];
      const bool blank_code = code == kFirstCode || code == kFirstCode + kGlyphCount - 1;
      if (blank_code) {
        for (int col = 0; col < width_; ++col) {
          if (drawn[g].columns[col] != 0) {
            return fail(header_line, "code " + std::to_string(code) + " must stay blank");
          }
        }
        continue;
      }
      if (!define(code, header_line)) return false;
      for (int col = 0; col < 8; ++col)
        glyphs_[code - kFirstCode].columns[col] = drawn[g].columns[col];
    }
    return true;
  }

  bool read_copy(const std::vector<std::string>& words, int line) {
    std::size_t as = 0;
    std::size_t except = words.size();
    for (std::size_t i = 1; i < words.size(); ++i) {
      if (words[i] == "as" && as == 0) as = i;
      if (words[i] == "except" && as != 0 && except == words.size()) except = i;
    }
    if (as == 0) return fail(line, "expected: same TARGETS as SOURCES [except TARGETS]");
    std::vector<int> targets;
    std::vector<int> sources;
    std::vector<int> dropped;
    if (!expand(words, 1, as, line, targets) || !expand(words, as + 1, except, line, sources)) {
      return false;
    }
    if (except < words.size() && !expand(words, except + 1, words.size(), line, dropped)) {
      return false;
    }
    if (targets.size() != sources.size()) {
      return fail(line, std::to_string(targets.size()) + " targets but " +
                            std::to_string(sources.size()) + " sources");
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
      bool skip = false;
      for (int d : dropped) skip = skip || d == targets[i];
      if (skip) continue;
      if (!define(targets[i], line)) return false;
      glyphs_[targets[i] - kFirstCode].copy_of = sources[i];
    }
    return true;
  }

  bool define(int code, int line) {
    Glyph& glyph = glyphs_[code - kFirstCode];
    if (glyph.defined) {
      return fail(line, describe(code) + " is given twice (first on line " +
                            std::to_string(glyph.line) + ")");
    }
    glyph.defined = true;
    glyph.line = line;
    return true;
  }

  static std::string describe(int code) {
    return "'" + std::string(1, static_cast<char>(code)) + "' (code " + std::to_string(code) + ")";
  }

  bool resolve_copies() {
    for (Glyph& glyph : glyphs_) {
      if (glyph.copy_of < 0) continue;
      const Glyph& source = glyphs_[glyph.copy_of - kFirstCode];
      if (!source.defined || source.copy_of >= 0) {
        return fail(glyph.line, describe(glyph.copy_of) + " is copied but not drawn in a block");
      }
      for (int col = 0; col < 8; ++col) glyph.columns[col] = source.columns[col];
    }
    return true;
  }

  bool check_complete() {
    if (missing_blank_) return true;
    std::string missing;
    for (int code = kFirstCode + 1; code < kFirstCode + kGlyphCount - 1; ++code) {
      if (!glyphs_[code - kFirstCode].defined) missing += static_cast<char>(code);
    }
    if (!missing.empty()) {
      return fail(0,
                  "glyphs neither drawn nor copied: " + missing +
                      (builtin_ ? "" : " (a font that says 'missing blank' may leave them out)"));
    }
    return true;
  }

  // How many glyphs the array holds: all 96, except that a font that may
  // leave glyphs out ends at its last given one (later codes draw nothing,
  // just as blank ones do, and take no room in the program).
  int glyph_count() const {
    if (!missing_blank_) return kGlyphCount;
    int count = 1;  // the space, always
    for (int g = 1; g < kGlyphCount; ++g) {
      if (glyphs_[g].defined) count = g + 1;
    }
    return count;
  }

  std::string array_size() const {
    return std::to_string(glyph_count()) + " * " + std::to_string(width_);
  }

  std::string builtin_source() const {
    return "// Generated by tools/font_pack from fonts/" + name_ +
           ".font; edit that file, not this one.\n"
           "#include \"fonts/font_data.h\"\n\n" +
           array_definition();
  }

  std::string own_source(const std::string& header_file) const {
    return "// Generated by font_pack from " + base_name(path_) +
           "; edit that file, not this one.\n"
           "#include \"" +
           header_file + "\"\n\n" + array_definition() + "\nconst Font font_" + name_ +
           "_obj(font_" + name_ + ", " + std::to_string(glyph_count()) + ", " +
           std::to_string(width_) + ", 8);\n";
  }

  std::string own_header() const {
    std::string guard = "FONT_" + name_ + "_H";
    for (char& c : guard) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const int count = glyph_count();
    std::ostringstream out;
    out << "// Generated by font_pack from " << base_name(path_)
        << "; edit that file, not this one.\n"
        << "#ifndef " << guard << "\n#define " << guard << "\n\n"
        << "#include \"renderer/low_level_render.h\"\n\n"
        << "// The font " << name_ << ": " << count << " glyphs for the codes 32 to "
        << (kFirstCode + count - 1) << ", each " << width_ << " columns by 8 rows";
    if (missing_blank_) {
      out << ";\n// the codes it leaves out draw nothing";
    }
    out << ". Select it with set_font(&font_" << name_ << "_obj).\n"
        << "extern const unsigned char font_" << name_ << "[" << array_size() << "];\n"
        << "extern const Font font_" << name_ << "_obj;\n\n"
        << "#endif  // " << guard << "\n";
    return out.str();
  }

  std::string array_definition() const {
    std::ostringstream out;
    out << "const unsigned char font_" << name_ << "[" << array_size() << "] = {\n";
    for (int g = 0; g < glyph_count(); ++g) {
      out << "   ";
      for (int col = 0; col < width_; ++col) {
        char hex[8];
        std::snprintf(hex, sizeof hex, " 0x%02X,", glyphs_[g].columns[col]);
        out << hex;
      }
      out << "  // " << (kFirstCode + g);
      if (g > 0 && g < kGlyphCount - 1) {
        const char c = static_cast<char>(kFirstCode + g);
        out << " '" << (c == '\\' ? std::string("backslash") : std::string(1, c)) << "'";
      }
      out << "\n";
    }
    out << "};\n";
    return out.str();
  }

  std::string path_;
  bool builtin_;
  std::string wanted_name_;
  int name_line_ = 0;
  bool missing_blank_ = false;
  std::vector<std::string> lines_;
  std::string name_;
  int width_ = 0;
  Glyph glyphs_[kGlyphCount];
};

// The built-in fonts' list as a macro over (name, width) pairs, so that
// every place that names them all (the declarations, the renderer's
// objects, the table by name) expands the one list.
bool write_font_list(const std::string& header_path, const std::vector<std::string>& fonts) {
  std::string entries;
  std::vector<std::string> names;
  for (const std::string& path : fonts) {
    Packer packer(path, true, "");
    if (!packer.load()) return false;
    for (const std::string& seen : names) {
      if (seen == packer.name()) {
        std::cerr << path << ":0: the font '" << seen << "' is listed twice\n";
        return false;
      }
    }
    names.push_back(packer.name());
    entries += " \\\n  FONT(" + packer.name() + ", " + std::to_string(packer.width()) + ")";
  }
  std::string error;
  if (!write_files_whole(
          {{header_path,
            "// Generated by font_pack --list from the built-in fonts' text art, in the\n"
            "// order of fonts/CMakeLists.txt; edit those, not this file.\n"
            "#ifndef FONTS_BUILTIN_FONT_LIST_H\n"
            "#define FONTS_BUILTIN_FONT_LIST_H\n\n"
            "// FONT(name, width) for each built-in font, in the order of their table:\n"
            "// its glyph array is font_<name>, its Font object font_<name>_obj, each\n"
            "// of its 96 glyphs `width` columns wide.\n"
            "#define PANEL_BUILTIN_FONTS(FONT)" +
                entries +
                "\n\n"
                "#endif  // FONTS_BUILTIN_FONT_LIST_H\n"}},
          fonts, error)) {
    std::cerr << error << "\n";
    return false;
  }
  return true;
}

constexpr const char* kUsage =
    "usage: font_pack [--name NAME] INPUT.font OUTPUT.cpp OUTPUT.h\n"
    "       font_pack INPUT.font OUTPUT.cpp   (the built-in fonts)\n"
    "       font_pack --list OUTPUT.h INPUT.font...   (their list)\n"
    "       font_pack [--name NAME] [--compress] INPUT.tfont OUTPUT.cpp OUTPUT.h\n";

}  // namespace

int main(int argc, char** argv) {
  if (asks_for_help(argc, argv, kUsage)) return 0;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 3 && args[0] == "--list") {
    return write_font_list(args[1], {args.begin() + 2, args.end()}) ? 0 : 1;
  }
  // Bitmap fonts of any size have text art of their own (tools/text_font.h).
  if (text_font_pack_wanted(args)) return text_font_pack_main(args);
  std::string wanted_name;
  if (args.size() >= 2 && args[0] == "--name") {
    wanted_name = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() == 2 && wanted_name.empty()) {
    Packer packer(args[0], true, "");
    return packer.run(args[1], "") ? 0 : 1;
  }
  if (args.size() == 3) {
    Packer packer(args[0], false, wanted_name);
    return packer.run(args[1], args[2]) ? 0 : 1;
  }
  return usage_error(kUsage);
}
