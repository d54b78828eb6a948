// The board file of an "emulated panel" build: a firmware linked with it
// runs on an emulated core under a window program's --from-qemu option,
// sends its frames to the window, reads the keys typed in the window's
// terminal and keeps time with a millisecond tick. Two boards, one per
// core: qemu's microbit (Cortex-M0+) and mps2-an386 (Cortex-M4F); the core
// the firmware is compiled for picks the board.
//
//   panel_board_start();
//   for (;;) {
//     for (int key = panel_read_key(); key >= 0; key = panel_read_key()) ...
//     if (panel_millis() - last >= 500) { ...draw...; panel_send_frame(frame, 400, 300); }
//     panel_wait_for_tick();
//   }
//
// Frames travel by semihosting, which stops a core that has no debugger
// attached: link this file into emulated builds only, never into a
// firmware for the hardware. What the firmware writes by semihosting (the
// board's board_write, for example) is printed by the window program.
#ifndef FIRMWARE_BOARD_EMULATED_PANEL_H
#define FIRMWARE_BOARD_EMULATED_PANEL_H

#include <stdint.h>

// Starts the millisecond tick (SysTick at 1 kHz, whose interrupt the
// start-up code's vector table sends here) and the UART's receiver. Call
// it once, before the other functions.
void panel_board_start();

// Sends one frame of width x height pixels in the renderer's packing to the
// window, with a header of its own (see emulator/frame_channel.h). The
// first call opens the channel the window named on the firmware's
// semihosting command line. Returns false, and sends nothing from then on,
// when the firmware was started without a window to send to or the channel
// failed.
bool panel_send_frame(const unsigned char* frame, int width, int height);

// The next byte typed in the window's terminal (Enter arrives as 13), or -1
// when none is waiting. Never waits.
int panel_read_key();

// Milliseconds since panel_board_start. The tick follows the host's clock;
// while the host stops the emulated machine, ticks are lost rather than
// made up. Wraps after about 49 days.
uint32_t panel_millis();

// Sleeps (wfi) until the next interrupt, at the latest the next tick.
void panel_wait_for_tick();

#endif  // FIRMWARE_BOARD_EMULATED_PANEL_H
