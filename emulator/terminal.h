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
// replaced. When standard input is not a terminal nothing is changed.
// Until restore_terminal, the settings are also given back if the process
// is ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT, and while it is suspended
// by the suspend key (they are taken again when it resumes).
termios configure_terminal();

// Waits at most 10 ms for input on standard input and hands at most one
// byte to handle_command_char. Bytes are read straight from the descriptor,
// so every byte the terminal delivered is seen by the next call. Once the
// input has ended (a closed pipe, an exhausted file) it is no longer read,
// and each call simply waits its 10 ms.
void poll_terminal();

// The line editor: 10 and 13 print "Command entered: <line>\n" and empty the
// line; 8 and 127 delete the last character; 32 to 126 are appended while
// the line holds fewer than 255; every other byte is ignored.
void handle_command_char(char c);

// Called with each line Enter submits, after it is printed and before the
// line is emptied; an empty function (the default) calls nothing.
void set_command_listener(std::function<void(const std::string& line)> listener);

// Puts back settings returned by configure_terminal and stops guarding them.
void restore_terminal(const termios& saved);

#endif  // EMULATOR_TERMINAL_H
