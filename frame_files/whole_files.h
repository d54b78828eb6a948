// Files read and written whole, for the tools, the testing library and the
// window: an input is read at once, with a folder or an oversized file
// named as such; outputs appear whole or not at all, never over one of the
// inputs, and nothing but the tool's own temporary files is ever removed.
#ifndef FRAME_FILES_WHOLE_FILES_H
#define FRAME_FILES_WHOLE_FILES_H

#include <cstddef>
#include <string>
#include <vector>

// Reads the file at `path` into `bytes`. Refuses, with "<path>: <reason>"
// in `error`: a file that cannot be opened or read, a folder, a file of
// more than `max_bytes`.
bool read_whole_file(const std::string& path, std::string& bytes, std::string& error,
                     std::size_t max_bytes);

// Whether `a` and `b` name the same file: for files that exist, the same
// device and inode (so also through links and other spellings of a path);
// otherwise the same path once made absolute.
bool same_file(const std::string& a, const std::string& b);

struct OutputFile {
  std::string path;
  std::string bytes;
};

// Writes every file of `files` or none of them. Each is written to a new
// file of a unique name beside its final one, and only once all are
// written are they renamed into place; should a rename fail, the files
// already renamed get their previous contents back. Refused before
// anything is written: an output that is the same file as one of `inputs`
// or as another output, and one whose path is a folder or another kind of
// file that is not a plain file. On failure `error` holds "<path>: <reason>".
bool write_files_whole(const std::vector<OutputFile>& files, const std::vector<std::string>& inputs,
                       std::string& error);

// One file, written the same way.
bool write_file_whole(const std::string& path, const std::string& bytes, std::string& error);

#endif  // FRAME_FILES_WHOLE_FILES_H
