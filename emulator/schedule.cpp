/*
 * Advances the caller's counter and flips the inversion at multiples of eight.
 */
#include "emulator/schedule.h"

bool count_tick(int& cycle_count, bool invert_display) {
  ++cycle_count;
  return cycle_count % 8 == 0 ? !invert_display : invert_display;
}
