// Whether the window has a display to open on, asked before the window is
// made: the window library would otherwise end the process with an abort.
#ifndef EMULATOR_DISPLAY_H
#define EMULATOR_DISPLAY_H

#include <string>

// Empty when the X display named by DISPLAY accepts a connection; else why
// not, as words that can follow "cannot open the window: ".
std::string display_problem();

#endif  // EMULATOR_DISPLAY_H
