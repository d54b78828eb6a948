// Runs a built program to its end with the given arguments and extra
// environment, and collects what it wrote and how it ended.
#ifndef TESTS_RUN_PROGRAM_H
#define TESTS_RUN_PROGRAM_H

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

// Forks and executes a program with its output and error streams on two pipes, and gathers both
// streams together with the wait status. The child sets up its environment and descriptors before
// execv, while the parent polls both pipes until each ends and only then waits. If a pipe cannot
// be made, the result keeps status -1, which exited_with accepts for no code.
struct ProgramRun {
  int status = -1;  // as waitpid reports it
  std::string out;
  std::string err;

  bool exited_with(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// `environment` entries are "NAME=value" to set, or "NAME" to remove.
inline ProgramRun run_program(const std::string& path, const std::vector<std::string>& args,
                              const std::vector<std::string>& environment = {}) {
  ProgramRun run;
  int out_pipe[2];
  int err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) return run;
  std::vector<std::string> words = {path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must stay unchanged until execv.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    for (const std::string& e : environment) {
      const size_t eq = e.find('=');
      if (eq == std::string::npos) {
        unsetenv(e.c_str());
      } else {
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
    }
    const int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    // The copy made by dup2 does not inherit O_CLOEXEC, so it survives execv while the original
    // pipe ends close.
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  // While the parent held a write end, read would never report end of file.
  close(out_pipe[1]);
  close(err_pipe[1]);
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  int open_count = 2;
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      // A hangup may come without POLLIN, so any event leads to a read.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        (i == 0 ? run.out : run.err).append(chunk, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        // poll skips negative descriptors.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  waitpid(pid, &run.status, 0);
  return run;
}

#endif  // TESTS_RUN_PROGRAM_H
