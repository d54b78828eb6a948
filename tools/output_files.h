// Writing a tool's outputs whole or not at all: each file goes to a
// temporary name beside its final one, and only when every file is written
// are they renamed into place. A run that fails on the way leaves the files
// of the last good run untouched and no temporary behind.
#ifndef TOOLS_OUTPUT_FILES_H
#define TOOLS_OUTPUT_FILES_H

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

// `files` holds (path, contents) pairs. Says on standard error which file
// could not be written, and returns false then.
inline bool write_output_files(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<std::string> temporaries;
  bool ok = true;
  for (const auto& [path, text] : files) {
    const std::string temporary = path + ".tmp";
    temporaries.push_back(temporary);
    std::ofstream file(temporary, std::ios::binary);
    file << text;
    file.close();
    if (!file) {
      std::cerr << path << ": cannot write the file\n";
      ok = false;
      break;
    }
  }
  for (std::size_t i = 0; ok && i < files.size(); ++i) {
    if (std::rename(temporaries[i].c_str(), files[i].first.c_str()) != 0) {
      std::cerr << files[i].first << ": cannot write the file\n";
      ok = false;
    }
  }
  if (!ok) {
    for (const std::string& t : temporaries) std::remove(t.c_str());
  }
  return ok;
}

#endif  // TOOLS_OUTPUT_FILES_H
