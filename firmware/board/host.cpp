// The host's side of board.h: standard output and exit.
#include <cstdio>
#include <cstdlib>

#include "board/board.h"

void board_write(const char* text) { std::fputs(text, stdout); }

void board_write_bytes(const char* bytes, int count) {
  std::fwrite(bytes, 1, static_cast<std::size_t>(count), stdout);
}

void board_exit(int status) {
  std::fflush(stdout);
  std::exit(status);
}
