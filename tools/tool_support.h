// What every command-line tool here shares: --help, its usage and the
// reading of its options, C++ names for what it generates, file names in
// messages, the lines of a text file however its editor ended them, split
// into words and numbers, and text as UTF-8.
#ifndef TOOLS_TOOL_SUPPORT_H
#define TOOLS_TOOL_SUPPORT_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Whether the arguments ask for help (--help or -h anywhere). If so it
// prints `usage` on standard output, and the tool exits with status 0.
bool asks_for_help(int argc, char** argv, const char* usage);

// For a command line that is wrong: prints `usage` on standard error and
// returns 2, the tool's exit status.
int usage_error(const char* usage);

// Reads a command line of options and positional arguments, in any order.
// Each option of `valued` takes the argument after it and each of `flags`
// stands alone: `take(option, value)` is given them in turn (a flag with an
// empty value) and returns false, having said what is wrong, to stop the
// reading. An argument that starts with '-' and is none of these (or is a
// valued option with nothing after it) stops the reading too, with the
// argument in `unknown`; "-" alone is positional, as is every other
// argument, in order. True when every argument was taken.
bool read_command_line(
    int argc, char** argv, const std::vector<std::string>& valued,
    const std::vector<std::string>& flags,
    const std::function<bool(const std::string& option, const std::string& value)>& take,
    std::vector<std::string>& positional, std::string& unknown);

// Whether `name` can name what a generated file declares: letters, digits
// and '_', not starting with a digit, and not a C++ keyword.
bool is_cpp_name(const std::string& name);
bool is_cpp_keyword(const std::string& name);

// Whether `name` is made as a C++ name is (letters, digits and '_', not
// starting with a digit), keywords included.
bool is_identifier(std::string_view name);

// The last part of a path: "photo.png" of "pictures/photo.png".
std::string base_name(const std::string& path);

// The lines of a text file, without their ends. A UTF-8 byte-order mark at
// the start is skipped, and a line may end in "\n", "\r\n" or a lone "\r".
std::vector<std::string_view> text_lines(std::string_view text);

// The words of a line: its runs of characters other than spaces and tabs.
std::vector<std::string_view> words_of(std::string_view line);

// A whole number in decimal with an optional sign ("40", "-3", "+12") and
// nothing else; false for anything else and beyond the range of long long.
bool parse_whole_number(std::string_view word, long long& value);

// The UTF-8 bytes of a code point, at most U+10FFFF: one to four of them.
std::string utf8_of(std::uint32_t code_point);

#endif  // TOOLS_TOOL_SUPPORT_H
