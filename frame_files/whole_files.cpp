/*
 * Reads files into memory within a size limit, and writes groups of files so that a failure part
 * way can be undone. Writing goes in strict phases: check the paths, write each output to a
 * temporary file beside its target, then rename them into place while hard links keep the old
 * contents reachable. If a rename fails, the outputs already placed are rolled back, and the
 * leftover temporary and link names are removed at the end. Errors carry the path and, for system
 * calls, the text for errno.
 */
#include "frame_files/whole_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

bool fail(std::string& error, const std::string& path, const std::string& reason) {
  error = path + ": " + reason;
  return false;
}

std::string system_reason(int number) { return std::strerror(number); }

// The mode a file made by open() would get: new outputs are ordinary files,
// whatever mkstemp's private mode.
mode_t new_file_mode() {
  // The mask can only be read by setting it, so it is set to 0 and put straight back. With a mask
  // of 022 the result is 0666 & ~022 = 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// write() may take only part of the data, so the loop goes on from what is done. An interrupted
// call is repeated; a return of 0 counts as failure, which keeps the loop from spinning.
bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// Writes `file` to a new file of a unique name beside it.
bool write_temporary(const OutputFile& file, std::string& temporary, std::string& error) {
  // Being in the target's own folder keeps the later rename within one file system, which rename()
  // requires. mkstemp fills in the X characters in place.
  temporary = file.path + ".tmp-XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    // An empty name means there is no file to remove, which is how the caller's cleanup knows to
    // pass it by.
    temporary.clear();
    return fail(error, file.path, "cannot be written (" + system_reason(errno) + ")");
  }
  const bool written = write_all(fd, file.bytes) && fchmod(fd, new_file_mode()) == 0;
  // Saved before close() can overwrite it.
  const int saved = errno;
  if (close(fd) != 0 || !written) {
    unlink(temporary.c_str());
    temporary.clear();
    return fail(error, file.path,
                "cannot be written (" + system_reason(written ? errno : saved) + ")");
  }
  return true;
}

// A second name (a hard link) for the file at `path`, so that its contents
// can be put back; empty when none can be made.
std::string keep_previous(const std::string& path) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string name = path + ".old-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) return "";
    close(fd);
    // mkstemp serves only to find an unused name. Its file has to go again because link() refuses
    // a name that exists; should another process take the name in between, EEXIST leads to another
    // attempt.
    unlink(name.c_str());
    if (link(path.c_str(), name.c_str()) == 0) return name;
    if (errno != EEXIST) return "";
  }
  return "";
}

// Refuses outputs that would replace an input or each other, and paths
// that are not plain files.
bool check_outputs(const std::vector<OutputFile>& files, const std::vector<std::string>& inputs,
                   std::string& error) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i].path;
    for (const std::string& input : inputs) {
      if (same_file(path, input)) {
        return fail(
            error, path,
            "is the same file as the input " + input + "; an output never replaces its input");
      }
    }
    // Looking only at earlier outputs compares each pair once.
    for (std::size_t j = 0; j < i; ++j) {
      if (same_file(path, files[j].path)) {
        return fail(error, path, "is the same file as the output " + files[j].path);
      }
    }
    struct stat info {};
    // lstat looks at a symbolic link itself, and such a path is accepted: the rename later
    // replaces the link, not the file it points to. A path where nothing exists yet passes too.
    if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
      return fail(error, path,
                  S_ISDIR(info.st_mode) ? "is a folder; an output must be a file"
                                        : "is not a plain file; an output must be one");
    }
  }
  return true;
}

}  // namespace

bool read_whole_file(const std::string& path, std::string& bytes, std::string& error,
                     std::size_t max_bytes) {
  bytes.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(error, path, "cannot be opened (" + system_reason(errno) + ")");
  struct stat info {};
  // Asks about the open descriptor, not the path, so the answers concern the very file that is
  // read below. A folder can be opened for reading, hence the test for one.
  if (fstat(fd, &info) != 0) {
    const int saved = errno;
    close(fd);
    return fail(error, path, "cannot be read (" + system_reason(saved) + ")");
  }
  if (S_ISDIR(info.st_mode)) {
    close(fd);
    return fail(error, path, "is a folder, not a file");
  }
  const auto too_large = [&](unsigned long long size) {
    close(fd);
    return fail(error, path,
                "is " + std::to_string(size) + " bytes; files of at most " +
                    std::to_string(max_bytes) + " bytes are read");
  };
  // Refuses a large plain file before reading any of it. Other kinds, such as pipes, have no
  // useful size here and are measured in the loop.
  if (S_ISREG(info.st_mode) && static_cast<unsigned long long>(info.st_size) > max_bytes) {
    return too_large(static_cast<unsigned long long>(info.st_size));
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int saved = errno;
      close(fd);
      bytes.clear();
      return fail(error, path, "cannot be read (" + system_reason(saved) + ")");
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    // A pipe or a file that grows says its size only as it is read.
    if (bytes.size() > max_bytes) {
      // Taken before the clear, which would make it 0. It is the amount read so far, past the
      // limit by at most one buffer of 65536 bytes.
      const std::size_t size = bytes.size();
      bytes.clear();
      return too_large(size);
    }
  }
  close(fd);
  return true;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }
  // Reached when at least one of the two cannot be examined, as with an output not yet made.
  // Existing leading folders are resolved and the rest is tidied as text, so "new/../a" and "a"
  // compare equal.
  std::error_code ignored;
  const std::filesystem::path pa =
      std::filesystem::weakly_canonical(std::filesystem::absolute(a, ignored), ignored);
  const std::filesystem::path pb =
      std::filesystem::weakly_canonical(std::filesystem::absolute(b, ignored), ignored);
  return pa == pb;
}

// An empty list succeeds without doing anything. After the checks, no final path is touched until
// all the temporary files are complete.
bool write_files_whole(const std::vector<OutputFile>& files, const std::vector<std::string>& inputs,
                       std::string& error) {
  if (!check_outputs(files, inputs, error)) return false;
  std::vector<std::string> temporaries(files.size());
  const auto remove_temporaries = [&temporaries]() {
    for (const std::string& t : temporaries) {
      if (!t.empty()) unlink(t.c_str());
    }
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!write_temporary(files[i], temporaries[i], error)) {
      remove_temporaries();
      return false;
    }
  }
  // Each output's previous contents stay reachable until all are in place.
  std::vector<std::string> previous(files.size());
  std::vector<bool> existed(files.size());
  std::size_t placed = 0;
  int failure = 0;
  for (; placed < files.size(); ++placed) {
    const std::string& path = files[placed].path;
    struct stat info {};
    // lstat makes a dangling symbolic link count as existing, so a rollback does not treat its
    // path as new.
    existed[placed] = lstat(path.c_str(), &info) == 0;
    if (existed[placed]) previous[placed] = keep_previous(path);
    if (std::rename(temporaries[placed].c_str(), path.c_str()) != 0) {
      // Kept because the calls made while rolling back may change errno.
      failure = errno;
      break;
    }
    // The temporary name is gone after the rename, so cleanup must not try it.
    temporaries[placed].clear();
  }
  if (placed < files.size()) {
    // Covers only the outputs already renamed. The one that failed still has its old file in
    // place, so only its spare link goes, in the last loop.
    for (std::size_t i = 0; i < placed; ++i) {
      if (!previous[i].empty()) {
        std::rename(previous[i].c_str(), files[i].path.c_str());
        previous[i].clear();
      } else if (!existed[i]) {
        // Nothing stood at this path before, so undoing means removing the new file.
        unlink(files[i].path.c_str());
      }
    }
    remove_temporaries();
    fail(error, files[placed].path, "cannot be written (" + system_reason(failure) + ")");
  }
  // Runs after success and failure alike. Names that were renamed back have been cleared, so what
  // is unlinked here is just a spare name.
  for (const std::string& p : previous) {
    if (!p.empty()) unlink(p.c_str());
  }
  return placed == files.size();
}

// With no inputs passed, there is no check against replacing one.
bool write_file_whole(const std::string& path, const std::string& bytes, std::string& error) {
  return write_files_whole({OutputFile{path, bytes}}, {}, error);
}
