// Start-up code for both emulated cores: the vector table, and a reset
// handler that prepares memory the way C++ expects it before main.
#include <cstdlib>

#include "board/board.h"

// Bounds the linker script gives the sections.
extern "C" {
extern unsigned int __data_start[];
extern unsigned int __data_end[];
extern const unsigned int __data_load[];
extern unsigned int __bss_start[];
extern unsigned int __bss_end[];
extern unsigned int __stack_top[];
extern void (*__preinit_array_start[])();
extern void (*__preinit_array_end[])();
extern void (*__init_array_start[])();
extern void (*__init_array_end[])();
void reset_handler();
void fault_handler();
// The SysTick interrupt. A program that starts the tick defines it (the
// emulated panel's board file does); in any other it is a fault like the
// rest.
void systick_handler() __attribute__((weak, alias("fault_handler")));
}

int main();

// The first sixteen entries, those of the core itself: the initial stack
// pointer, then the handlers. Apart from SysTick the programs use no
// interrupts, so every other exception is a fault that ends the run with a
// message.
using Handler = void (*)();
__attribute__((section(".vectors"), used)) const Handler vector_table[16] = {
    reinterpret_cast<Handler>(__stack_top),
    reset_handler,
    fault_handler,
    fault_handler,
    fault_handler,
    fault_handler,
    fault_handler,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    fault_handler,
    fault_handler,
    nullptr,
    fault_handler,
    systick_handler,
};

void reset_handler() {
#if defined(__ARM_FP)
  // The floating-point unit is off after reset: give full access to it
  // (coprocessors 10 and 11) before the first floating-point instruction.
  volatile unsigned int* const cpacr = reinterpret_cast<unsigned int*>(0xE000ED88u);
  *cpacr |= 0xFu << 20;
  asm volatile("dsb\n\tisb" ::: "memory");
#endif
  const unsigned int* from = __data_load;
  for (unsigned int* to = __data_start; to < __data_end;) *to++ = *from++;
  for (unsigned int* to = __bss_start; to < __bss_end;) *to++ = 0;
  for (void (**f)() = __preinit_array_start; f < __preinit_array_end; ++f) (*f)();
  for (void (**f)() = __init_array_start; f < __init_array_end; ++f) (*f)();
  // Through the C library, which flushes its streams and ends in _exit.
  std::exit(main());
}

void fault_handler() {
  board_write("fault: the core took an exception\n");
  board_exit(3);
}
