/*
 * Small helpers for command-line tools: reading arguments, checking names that go into C++ source,
 * splitting text into lines and words, and encoding UTF-8. Options reach a tool through a
 * callback, so the parser knows nothing of their meaning and leaves reporting to the caller. The
 * splitters return views into the text they are given, which has to outlive the results. Apart
 * from the two that print a usage text, the functions here write no output of their own.
 */
#include "tools/tool_support.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iostream>

// Looks at every argument before any parsing, so "-h" counts as a request for help even where it
// would be an option's value. The text goes to standard output, as it was asked for.
bool asks_for_help(int argc, char** argv, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << usage;
      return true;
    }
  }
  return false;
}

// Returns the status so that main can say "return usage_error(...)"; the text goes to standard
// error, apart from a tool's real output.
int usage_error(const char* usage) {
  std::cerr << usage;
  return 2;
}

// Sorts the arguments in one pass, in the order given, so a repeated option reaches take each
// time. A false return has two causes that the caller tells apart by unknown: it names an option
// not in the lists, or is empty when take itself refused.
bool read_command_line(
    int argc, char** argv, const std::vector<std::string>& valued,
    const std::vector<std::string>& flags,
    const std::function<bool(const std::string& option, const std::string& value)>& take,
    std::vector<std::string>& positional, std::string& unknown) {
  positional.clear();
  unknown.clear();
  const auto among = [](const std::vector<std::string>& options, const std::string& arg) {
    return std::find(options.begin(), options.end(), arg) != options.end();
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The value is taken as it stands, even if it starts with '-'. A valued option that comes last
    // has none and falls through to be reported as unknown.
    if (among(valued, arg) && i + 1 < argc) {
      if (!take(arg, argv[++i])) return false;
    } else if (among(flags, arg)) {
      if (!take(arg, "")) return false;
    } else if (arg.size() > 1 && arg[0] == '-') {
      unknown = arg;
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  return true;
}

bool is_cpp_keyword(const std::string& name) {
  // The keywords and alternative tokens of C++20, sorted.
  static const char* const keywords[] = {"alignas",       "alignof",     "and",
                                         "and_eq",        "asm",         "auto",
                                         "bitand",        "bitor",       "bool",
                                         "break",         "case",        "catch",
                                         "char",          "char16_t",    "char32_t",
                                         "char8_t",       "class",       "co_await",
                                         "co_return",     "co_yield",    "compl",
                                         "concept",       "const",       "const_cast",
                                         "consteval",     "constexpr",   "constinit",
                                         "continue",      "decltype",    "default",
                                         "delete",        "do",          "double",
                                         "dynamic_cast",  "else",        "enum",
                                         "explicit",      "export",      "extern",
                                         "false",         "float",       "for",
                                         "friend",        "goto",        "if",
                                         "inline",        "int",         "long",
                                         "mutable",       "namespace",   "new",
                                         "noexcept",      "not",         "not_eq",
                                         "nullptr",       "operator",    "or",
                                         "or_eq",         "private",     "protected",
                                         "public",        "register",    "reinterpret_cast",
                                         "requires",      "return",      "short",
                                         "signed",        "sizeof",      "static",
                                         "static_assert", "static_cast", "struct",
                                         "switch",        "template",    "this",
                                         "thread_local",  "throw",       "true",
                                         "try",           "typedef",     "typeid",
                                         "typename",      "union",       "unsigned",
                                         "using",         "virtual",     "void",
                                         "volatile",      "wchar_t",     "while",
                                         "xor",           "xor_eq"};
  // A plain search from the front; it does not depend on the order of the list.
  return std::any_of(std::begin(keywords), std::end(keywords),
                     [&name](const char* k) { return name == k; });
}

// Compares against ASCII ranges and not with isalpha, so the answer does not change with the
// locale and bytes of UTF-8 letters are refused.
bool is_identifier(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool is_cpp_name(const std::string& name) { return is_identifier(name) && !is_cpp_keyword(name); }

// Only '/' separates; a path without one comes back whole, and one that ends in '/' gives an empty
// name.
std::string base_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return path.substr(slash == std::string::npos ? 0 : slash + 1);
}

// Ends a line at "\n", "\r" or "\r\n" and drops a leading UTF-8 byte order mark. Blank lines are
// kept, so that an index plus 1 is the line number: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> text_lines(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    // Steps over the second half of "\r\n", which would otherwise count as an extra blank line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A last line without a line end still counts, while text that ends with one gets no empty line
  // after it.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // With trailing blanks the last round finds no word; this keeps an empty one out.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word must be a number: "12x" and "" fail. On failure value may still have changed, as
// "12x" stores 12 before the end is compared.
bool parse_whole_number(std::string_view word, long long& value) {
  const char* first = word.data();
  const char* last = word.data() + word.size();
  // from_chars accepts a minus sign but no plus, so the plus is skipped by hand.
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last;
}

// Picks the length by size, then fills six bits into each byte after the first: 0xB0 becomes C2 B0
// and 0x20AC becomes E2 82 AC. The upper bound is not tested, so the caller must keep to code
// points up to 0x10FFFF.
std::string utf8_of(std::uint32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}
