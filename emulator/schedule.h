// The display's inversion schedule, shared by the emulator and every
// program that runs in the window.
#ifndef EMULATOR_SCHEDULE_H
#define EMULATOR_SCHEDULE_H

// Counts one more refresh tick and returns the inversion state to show it
// with: every eighth tick flips the display, so ticks 1 to 7 are shown as
// drawn, 8 to 15 inverted, 16 to 23 as drawn again, and so on.
bool count_tick(int& cycle_count, bool invert_display);

#endif  // EMULATOR_SCHEDULE_H
