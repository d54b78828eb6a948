// What every command-line tool here shares: --help, C++ names for what it
// generates, file names in messages, and the lines of a text file however
// its editor ended them.
#ifndef TOOLS_TOOL_SUPPORT_H
#define TOOLS_TOOL_SUPPORT_H

#include <string>
#include <string_view>
#include <vector>

// Whether the arguments ask for help (--help or -h anywhere); the tool then
// prints its usage on standard output and exits with status 0.
bool asks_for_help(int argc, char** argv);

// Whether `name` can name what a generated file declares: letters, digits
// and '_', not starting with a digit, and not a C++ keyword.
bool is_cpp_name(const std::string& name);
bool is_cpp_keyword(const std::string& name);

// The last part of a path: "photo.png" of "pictures/photo.png".
std::string base_name(const std::string& path);

// The lines of a text file, without their ends. A UTF-8 byte-order mark at
// the start is skipped, and a line may end in "\n", "\r\n" or a lone "\r".
std::vector<std::string_view> text_lines(std::string_view text);

#endif  // TOOLS_TOOL_SUPPORT_H
