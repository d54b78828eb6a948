// The X display the window opens on: whether it answers, asked before the
// window is made, and what happens when it goes away while the window runs.
#ifndef EMULATOR_DISPLAY_H
#define EMULATOR_DISPLAY_H

#include <string>

// A connection to the X display named by DISPLAY, held for as long as the
// object lives. An X server whose last client leaves resets itself and
// refuses connections for a moment, as under xvfb-run, where this check is
// the server's first client: the window library would then be refused and
// end the process with an abort. So the check's connection stays open
// until the window has one of its own.
class DisplayCheck {
 public:
  DisplayCheck();
  ~DisplayCheck();
  DisplayCheck(const DisplayCheck&) = delete;
  DisplayCheck& operator=(const DisplayCheck&) = delete;

  // Empty when the display accepted the connection; else why not, as words
  // that can follow "cannot open the window: ".
  const std::string& problem() const { return why_not; }

 private:
  struct Connection;
  Connection* connection = nullptr;
  std::string why_not;
};

// From now on, losing the connection to the display (the X server ended,
// or the window's client killed) gives the terminal back, prints
// "<program>: lost the connection to the display" and exits with status 1,
// instead of Xlib's message and exit that leave the terminal as it was.
void end_cleanly_if_display_lost(const std::string& program);

#endif  // EMULATOR_DISPLAY_H
