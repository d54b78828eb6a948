#include "emulator/display.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "emulator/terminal.h"

struct DisplayCheck::Connection {
  Display* display;
};

DisplayCheck::DisplayCheck() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') {
    why_not = "there is no display (DISPLAY is not set)";
    return;
  }
  Display* display = XOpenDisplay(name);
  if (display == nullptr) {
    why_not = std::string("the display \"") + name + "\" does not answer";
    return;
  }
  connection = new Connection{display};
}

DisplayCheck::~DisplayCheck() {
  if (connection == nullptr) return;
  XCloseDisplay(connection->display);
  delete connection;
}

namespace {

// The line to print, made before it is needed: the handler runs with the
// connection gone and must not depend on anything that may fail then.
char lost_line[256];
size_t lost_line_length = 0;

int on_display_lost(Display*) {
  give_back_terminal();
  if (lost_line_length > 0) {
    const ssize_t ignored = write(STDERR_FILENO, lost_line, lost_line_length);
    static_cast<void>(ignored);
  }
  // Not exit(): the window's objects must not be torn down over a dead
  // connection.
  _exit(1);
}

}  // namespace

void end_cleanly_if_display_lost(const std::string& program) {
  const std::string line = program + ": lost the connection to the display\n";
  lost_line_length = std::min(line.size(), sizeof lost_line);
  std::memcpy(lost_line, line.data(), lost_line_length);
  XSetIOErrorHandler(on_display_lost);
}
