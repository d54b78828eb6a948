// The system calls newlib expects of a board, so that a firmware program
// can use printf, snprintf and malloc: standard output and standard error
// go to the board's console, the heap is the RAM the linker script leaves
// between .bss and the stack's room, and the rest of the calls answer as a
// machine without files or processes would.
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "board/board.h"

// The heap's bounds, from the linker script.
extern "C" char __heap_start[];
extern "C" char __heap_end[];

extern "C" {

// Moves the end of the heap by `increment` bytes and returns its old end.
// A heap that cannot grow (or shrink) that far stays as it is: errno is
// ENOMEM and the result (void*)-1, which malloc turns into a null pointer.
void* _sbrk(std::ptrdiff_t increment) {
  static char* top = __heap_start;
  if (increment > __heap_end - top || increment < __heap_start - top) {
    errno = ENOMEM;
    return reinterpret_cast<void*>(-1);
  }
  char* const previous = top;
  top += increment;
  return previous;
}

int _write(int file, const char* bytes, int count) {
  if (file != 1 && file != 2) {
    errno = EBADF;
    return -1;
  }
  board_write_bytes(bytes, count);
  return count;
}

// Standard input is always at its end.
int _read(int file, char*, int) {
  if (file != 0) {
    errno = EBADF;
    return -1;
  }
  return 0;
}

// The three standard streams are a terminal, so the C library buffers
// standard output by lines.
int _isatty(int file) {
  if (file >= 0 && file <= 2) return 1;
  errno = EBADF;
  return 0;
}

int _fstat(int file, struct stat* status) {
  if (file < 0 || file > 2) {
    errno = EBADF;
    return -1;
  }
  std::memset(status, 0, sizeof *status);
  status->st_mode = S_IFCHR;
  return 0;
}

int _lseek(int, int, int) {
  errno = ESPIPE;
  return -1;
}

int _open(const char*, int, ...) {
  errno = ENOENT;
  return -1;
}

int _close(int) {
  errno = EBADF;
  return -1;
}

int _getpid() { return 1; }

int _kill(int, int) {
  errno = EINVAL;
  return -1;
}

// exit() and a return from main end here, after the C library has flushed
// its streams.
void _exit(int status) { board_exit(status); }

}  // extern "C"
