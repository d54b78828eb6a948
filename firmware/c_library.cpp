// The C library on the board, used as a firmware program uses it: text
// formatted with snprintf and printf onto the console, standard error
// beside it, and a heap that fails cleanly when it is full and is whole
// again once freed. Prints the same lines on every core (nothing in them
// depends on the size of the RAM); firmware/c_library_output.txt holds them.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" char __heap_start[];
extern "C" char __heap_end[];
// The C library's, declared by <unistd.h> only outside strict ISO C++.
extern "C" void* sbrk(std::ptrdiff_t increment);

namespace {

void formatted_output() {
  char line[64];
  const int length = std::snprintf(line, sizeof line, "%s %d %u %x %c|%5d|%-4s|", "snprintf", -42,
                                   300000u, 0xbeefu, 'z', 7, "ab");
  std::printf("%s (%d bytes)\n", line, length);
  // Volatile, or the compiler sees the cut coming and warns.
  const char* volatile longer = "cut short";
  const int wanted = std::snprintf(line, 8, "%s", longer);
  std::printf("cut to 7 bytes: '%s', %d wanted\n", line, wanted);
  std::printf("a NUL byte: [%c]\n", '\0');
  std::fputs("to standard error\n", stderr);
}

const char* errno_name(int value) {
  if (value == 0) return "none";
  return value == ENOMEM ? "ENOMEM" : "another error";
}

// Allocates 1 KiB blocks, each filled and chained through its first bytes,
// until malloc gives up; frees them all and allocates once more.
void heap_until_full() {
  constexpr std::size_t kBlock = 1024;
  void* chain = nullptr;
  int blocks = 0;
  bool within = true;
  errno = 0;
  for (;;) {
    char* block = static_cast<char*>(std::malloc(kBlock));
    if (block == nullptr) break;
    within = within && block >= __heap_start && block + kBlock <= __heap_end;
    std::memset(block, 0xA5, kBlock);
    std::memcpy(block, &chain, sizeof chain);
    chain = block;
    ++blocks;
  }
  std::printf("heap full: malloc gave a null pointer after %s, errno %s\n",
              blocks > 1 ? "several blocks" : "too few blocks", errno_name(errno));
  std::printf("every block lay within the heap: %s\n", within ? "yes" : "no");

  errno = 0;
  void* const past_the_end = sbrk(__heap_end - __heap_start + 1);
  std::printf("sbrk past the end: %s, errno %s\n",
              past_the_end == reinterpret_cast<void*>(-1) ? "(void*)-1" : "memory",
              errno_name(errno));

  while (chain != nullptr) {
    void* next;
    std::memcpy(&next, chain, sizeof next);
    std::free(chain);
    chain = next;
  }
  void* again = std::malloc(kBlock);
  std::printf("after freeing every block: malloc %s\n",
              again != nullptr ? "gives memory again" : "still fails");
  std::free(again);
}

}  // namespace

int main() {
  formatted_output();
  heap_until_full();
  std::printf("done\n");
  return 0;
}
