#include "emulator/terminal.h"

#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "emulator/line_editor.h"

char command_buffer[256];
int command_buffer_index;

namespace {

// What the handlers need: whether we guard the terminal, whether our
// settings are in force, and both sets of settings. The settings are
// written only while no handler is installed.
volatile sig_atomic_t guarding = 0;
volatile sig_atomic_t taken = 0;
termios original_settings;
termios editing_settings;

bool input_ended = false;

std::function<void(const std::string&)> command_listener;
std::function<void(char)> key_listener;

// The signals that end a program, and the faults. For each, the action it
// had before we installed ours, put back when ours has run.
const int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
                              SIGABRT, SIGSEGV, SIGBUS, SIGFPE};
struct sigaction previous_action[NSIG];
bool handled[NSIG];

// A fault's handler may run on a stack that has overflowed.
alignas(16) char alternate_stack[64 * 1024];

bool is_fault(int sig) { return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE; }

// Whether a terminal on standard input has another process group in the
// foreground. A terminal that is not our controlling one has no say.
bool in_background() {
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  return foreground != -1 && foreground != getpgrp();
}

// tcsetattr from a background process group stops the process with
// SIGTTOU; blocked, the call goes through. Only the ways out use this: a
// process on its way out must never stop there (a SIGTERM would then
// never end it), while taking the terminal is left to job control.
void set_settings_unstoppable(const termios& settings) {
  sigset_t ttou;
  sigset_t before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &before);
  tcsetattr(STDIN_FILENO, TCSANOW, &settings);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Our settings, if we own the terminal in the foreground. Marked taken
// first, so that a signal between the two never misses giving them back.
void take_if_foreground() {
  if (guarding == 0 || taken != 0 || in_background()) return;
  taken = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &editing_settings);
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// Gives the terminal back, puts back the signal's earlier action (the
// default, or a sanitizer's report), and lets that end the process: a
// fault the processor raised happens again when this returns; a signal
// sent is raised again, and delivered once the handler has returned.
void on_ending_signal(int sig, siginfo_t* info, void*) {
  give_back_terminal();
  sigaction(sig, &previous_action[sig], nullptr);
  if (!is_fault(sig) || info == nullptr || info->si_code <= 0) raise(sig);
}

void install_ending_handlers() {
  stack_t stack = {};
  if (sigaltstack(nullptr, &stack) == 0 && (stack.ss_flags & SS_DISABLE) != 0) {
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    stack.ss_flags = 0;
    sigaltstack(&stack, nullptr);
  }
  for (int sig : kEndingSignals) {
    struct sigaction before = {};
    sigaction(sig, nullptr, &before);
    // Ignored when we started (nohup, a pipeline's writer): it stays so.
    if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN) continue;
    previous_action[sig] = before;
    struct sigaction action = {};
    action.sa_sigaction = on_ending_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // No second ending signal, and no stop, while the terminal is given back.
    for (int other : kEndingSignals) sigaddset(&action.sa_mask, other);
    sigaddset(&action.sa_mask, SIGTTOU);
    sigaction(sig, &action, nullptr);
    handled[sig] = true;
  }
}

void remove_ending_handlers() {
  for (int sig : kEndingSignals) {
    if (!handled[sig]) continue;
    sigaction(sig, &previous_action[sig], nullptr);
    handled[sig] = false;
  }
}

// Suspend: the shell gets the terminal in its own settings while we are
// stopped. On resume in the foreground our settings are taken again at
// once; resumed in the background (bg), they wait for poll_terminal to
// find the process in the foreground.
void on_suspend(int) {
  const int saved_errno = errno;
  give_back_terminal();
  install(SIGTSTP, SIG_DFL, 0);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);  // stops here until SIGCONT
  take_if_foreground();
  install(SIGTSTP, on_suspend, SA_RESTART);
  errno = saved_errno;
}

void give_back_at_exit() { give_back_terminal(); }

}  // namespace

void give_back_terminal() {
  if (taken == 0) return;
  const int saved_errno = errno;
  set_settings_unstoppable(original_settings);
  taken = 0;
  errno = saved_errno;
}

termios configure_terminal() {
  termios saved = {};
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return saved;
  original_settings = saved;
  editing_settings = saved;
  editing_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  static bool exit_hook = false;
  if (!exit_hook) exit_hook = std::atexit(give_back_at_exit) == 0;
  install_ending_handlers();
  install(SIGTSTP, on_suspend, SA_RESTART);
  guarding = 1;
  take_if_foreground();
  return saved;
}

void restore_terminal(const termios& saved) {
  if (guarding == 0) return;
  if (taken != 0) set_settings_unstoppable(saved);
  taken = 0;
  guarding = 0;
  remove_ending_handlers();
  install(SIGTSTP, SIG_DFL, 0);
}

void poll_terminal() {
  timeval timeout = {0, 10000};
  take_if_foreground();
  if (input_ended || (isatty(STDIN_FILENO) && in_background())) {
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
    if (key_listener) {
      key_listener(static_cast<char>(byte));
    } else {
      handle_command_char(static_cast<char>(byte));
    }
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    input_ended = true;
  }
}

void set_command_listener(std::function<void(const std::string& line)> listener) {
  command_listener = std::move(listener);
}

void set_key_listener(std::function<void(char byte)> listener) {
  key_listener = std::move(listener);
}

void handle_command_char(char c) {
  if (!edit_command_line(c)) return;
  std::printf("Command entered: %s\n", command_buffer);
  // Each line leaves at once, also when the output goes to a pipe or file.
  std::fflush(stdout);
  if (command_listener) command_listener(std::string(command_buffer, command_buffer_index));
  clear_command_line();
}
