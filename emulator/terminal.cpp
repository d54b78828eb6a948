#include "emulator/terminal.h"

#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <utility>

char command_buffer[256];
int command_buffer_index;

namespace {

// What the signal handlers need: whether we changed the terminal, and both
// sets of settings. Written only before the handlers are installed and
// after they are removed.
bool terminal_configured = false;
termios original_settings;
termios editing_settings;

bool input_ended = false;

std::function<void(const std::string&)> command_listener;

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Gives the terminal back, then ends the process the way the signal would
// have: the handler was reset on entry (SA_RESETHAND), so the signal raised
// again is delivered with its default action as soon as this returns.
void on_ending_signal(int sig) {
  tcsetattr(STDIN_FILENO, TCSANOW, &original_settings);
  raise(sig);
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// Suspend: the shell gets the terminal in its own settings while we are
// stopped; on resume our settings are taken again and the handler comes back.
void on_suspend(int) {
  const int saved_errno = errno;
  tcsetattr(STDIN_FILENO, TCSANOW, &original_settings);
  install(SIGTSTP, SIG_DFL, 0);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);  // stops here until SIGCONT
  tcsetattr(STDIN_FILENO, TCSANOW, &editing_settings);
  install(SIGTSTP, on_suspend, SA_RESTART);
  errno = saved_errno;
}

}  // namespace

termios configure_terminal() {
  termios saved = {};
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return saved;
  original_settings = saved;
  editing_settings = saved;
  editing_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  for (int sig : kEndingSignals) install(sig, on_ending_signal, SA_RESETHAND);
  install(SIGTSTP, on_suspend, SA_RESTART);
  terminal_configured = true;
  tcsetattr(STDIN_FILENO, TCSANOW, &editing_settings);
  return saved;
}

void restore_terminal(const termios& saved) {
  if (!terminal_configured) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  for (int sig : kEndingSignals) install(sig, SIG_DFL, 0);
  install(SIGTSTP, SIG_DFL, 0);
  terminal_configured = false;
}

void poll_terminal() {
  timeval timeout = {0, 10000};
  if (input_ended) {
    // Keep the loop's pace without a descriptor to wait on.
    select(0, nullptr, nullptr, nullptr, &timeout);
    return;
  }
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(STDIN_FILENO, &readable);
  const int ready = select(STDIN_FILENO + 1, &readable, nullptr, nullptr, &timeout);
  if (ready < 0) {
    // An interrupted wait just ends this poll; any other failure (standard
    // input closed) would fail again at once, every pass.
    if (errno != EINTR) input_ended = true;
    return;
  }
  if (ready == 0) return;
  unsigned char byte = 0;
  const ssize_t got = read(STDIN_FILENO, &byte, 1);
  if (got == 1) {
    handle_command_char(static_cast<char>(byte));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    input_ended = true;
  }
}

void set_command_listener(std::function<void(const std::string& line)> listener) {
  command_listener = std::move(listener);
}

void handle_command_char(char c) {
  // As a signed byte, so that 128 to 255 fall outside 32 to 126 whatever
  // the signedness of char.
  const signed char code = static_cast<signed char>(c);
  if (code == 10 || code == 13) {
    std::printf("Command entered: %s\n", command_buffer);
    // Each line leaves at once, also when the output goes to a pipe or file.
    std::fflush(stdout);
    if (command_listener) command_listener(std::string(command_buffer, command_buffer_index));
    command_buffer_index = 0;
    command_buffer[0] = 0;
  } else if (code == 8 || code == 127) {
    if (command_buffer_index > 0) {
      --command_buffer_index;
      command_buffer[command_buffer_index] = 0;
    }
  } else if (code >= 32 && code <= 126) {
    if (command_buffer_index < 255) {
      command_buffer[command_buffer_index] = code;
      ++command_buffer_index;
      command_buffer[command_buffer_index] = 0;
    }
  }
}
