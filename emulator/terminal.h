// The terminal the emulator was started from, used as its keyboard: keys
// arrive without echo and without waiting for Enter, build a one-line
// command, and Enter prints it.
#ifndef EMULATOR_TERMINAL_H
#define EMULATOR_TERMINAL_H

#include <termios.h>

#include <functional>
#include <string>

#include "emulator/command_line.h"

// Takes standard input out of canonical mode and echo (nothing else: the
// interrupt and suspend keys keep working) and returns the settings it
// replaced. When standard input is not a terminal nothing is changed, and
// neither is a terminal this process does not own in the foreground (a
// program started in the background): poll_terminal takes it once the
// process is in the foreground.
// Until restore_terminal, the settings are given back on every way out:
// at exit; when a signal that ends a program (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGPIPE) or a fault (SIGABRT, SIGSEGV, SIGBUS, SIGFPE) ends the
// process, which then ends just as it would have; and while the process is
// suspended by the suspend key. Signals the process was started with
// ignored (SIGHUP under nohup) stay ignored.
termios configure_terminal();

// Gives the terminal its own settings back now, if this process has taken
// it; the guard stays, so poll_terminal takes it again. Safe to call from a
// signal handler and from a handler that ends the process.
void give_back_terminal();

// Waits at most 10 ms for input on standard input and hands at most one
// byte to handle_command_char. Bytes are read straight from the descriptor,
// so every byte the terminal delivered is seen by the next call. Once the
// input has ended (a closed pipe, an exhausted file) it is no longer read,
// and each call simply waits its 10 ms. A terminal is read only while this
// process is in its foreground (a read from the background would stop the
// process), and a guarded terminal not yet taken is taken here.
void poll_terminal();

// The line editor: 10 and 13 print "Command entered: <line>\n" and empty the
// line; 8 and 127 delete the last character; 32 to 126 are appended while
// the line holds fewer than 255; every other byte is ignored.
void handle_command_char(char c);

// Called with each line Enter submits, after it is printed and before the
// line is emptied; an empty function (the default) calls nothing.
void set_command_listener(std::function<void(const std::string& line)> listener);

// Called with each byte poll_terminal reads, in place of the line editor:
// the keys go to the listener as they are (a firmware's own command line).
// An empty function (the default) gives them to handle_command_char.
void set_key_listener(std::function<void(char byte)> listener);

// Puts back settings returned by configure_terminal, if the terminal is
// taken, and stops guarding them.
void restore_terminal(const termios& saved);

#endif  // EMULATOR_TERMINAL_H
