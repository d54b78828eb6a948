#include "emulator/display.h"

#include <X11/Xlib.h>

#include <cstdlib>

std::string display_problem() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') return "there is no display (DISPLAY is not set)";
  Display* display = XOpenDisplay(name);
  if (display == nullptr) return std::string("the display \"") + name + "\" does not answer";
  XCloseDisplay(display);
  return "";
}
