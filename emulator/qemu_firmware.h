// A firmware ELF running on an emulated core, seen from the host:
// qemu-system-arm started with the board's options, the frames the firmware
// sends on its frame channel (emulator/frame_channel.h) read and checked,
// keys sent to the board's UART, and what the firmware prints, by
// semihosting or on the UART, passed on. firmware/board/emulated_panel.h is
// the firmware's side.
//
// A thread of its own reads everything qemu sends as it comes: a
// semihosting write stops the whole emulated machine until the host has
// read it, so the channel is drained also while no frame is wanted.
//
// qemu is ended by its pid (SIGKILL, then reaped) when the object is
// destroyed or stop() is called, at exit() of the process, and by the kernel
// if this process dies any other way.
#ifndef EMULATOR_QEMU_FIRMWARE_H
#define EMULATOR_QEMU_FIRMWARE_H

#include <sys/types.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "emulator/frame_reader.h"

// The emulated boards: qemu's names for them are "microbit" (a Cortex-M0+)
// and "mps2-an386" (a Cortex-M4F).
enum class QemuBoard { kMicrobit, kMps2An386 };

// The board of that name; false for any other name.
bool parse_qemu_board(const std::string& name, QemuBoard& board);
const char* qemu_board_name(QemuBoard board);

// qemu's arguments, after the program's name, that run `elf` on `board`
// with the frame channel on the inherited descriptor `frames_fd` (a pipe's
// writing end, which the firmware opens as /dev/fd/N), the UART on the
// inherited socket `uart_fd`, and the semihosting console on qemu's
// standard output.
std::vector<std::string> qemu_arguments(QemuBoard board, const std::string& elf, int frames_fd,
                                        int uart_fd);

// True when `path` is a 32-bit little-endian ARM ELF executable, whole,
// built (as far as it says) for the core of `board`; else false, with one
// line saying why in `error`.
bool check_firmware_file(const std::string& path, QemuBoard board, std::string& error);

struct QemuFirmwareOptions {
  std::string elf;
  QemuBoard board = QemuBoard::kMicrobit;
  // The panel's size: every frame must have it.
  int width = 400;
  int height = 300;
  // Found on PATH unless it holds a '/'.
  std::string qemu = "qemu-system-arm";
  // False: only the newest frame is kept (take_latest_frame). True: every
  // frame, in order (next_frame); while a few wait to be taken the
  // firmware is held up rather than a frame dropped.
  bool every_frame = false;
  // Where what the firmware prints goes; -1 drops it.
  int output_fd = 1;
};

class QemuFirmware {
 public:
  QemuFirmware() = default;
  ~QemuFirmware();
  QemuFirmware(const QemuFirmware&) = delete;
  QemuFirmware& operator=(const QemuFirmware&) = delete;

  // Checks the ELF and starts qemu on it. False, with one line in `error`,
  // when the ELF is not one, qemu is not found or cannot be started; a qemu
  // that starts and then fails is reported by ended() and message().
  // Call it from the thread that lives longest, the main thread: should
  // this thread die, the kernel ends qemu.
  bool start(const QemuFirmwareOptions& options, std::string& error);

  // Sends the bytes to the board's UART in the background, line feed (Enter
  // in a terminal) as carriage return, as a serial terminal sends it.
  void send_keys(const std::string& bytes);

  // The newest frame, if one came since the last call: true and `frame`
  // holds it (every_frame off).
  bool take_latest_frame(std::vector<unsigned char>& frame);

  // Waits for the next frame in order: true and `frame` holds it, or false
  // once the run is over and no frame is left (every_frame on).
  bool next_frame(std::vector<unsigned char>& frame);

  // Whether the run is over: qemu ended, or a frame was bad.
  bool ended() const;
  // Once ended: whether that was a failure (a bad frame, qemu killed or
  // ending with a status other than 0, the channel ending inside a frame).
  bool failed() const;
  // Once ended, one line saying how, naming the ELF; empty before.
  std::string message() const;

  // qemu's process id while it runs, else -1.
  pid_t pid() const;
  // Frames read so far.
  uint32_t frames_read() const;

  // Ends qemu and the reading thread; what was already read stays. Called
  // by the destructor.
  void stop();

 private:
  // The reading thread's parts.
  void read_loop();
  void read_frames(std::vector<unsigned char>& chunk, bool& open);
  void keep_frame(const unsigned char* frame);
  void write_keys();
  void keep_errors(const std::vector<unsigned char>& chunk, size_t count);
  bool pass_on(const char* bytes, size_t count);
  int reap();
  void finish(int wait_status);
  void wake();
  void drain_wake();

  QemuFirmwareOptions options;
  pid_t qemu_pid = -1;
  int frames_fd = -1;
  int uart_fd = -1;
  int out_fd = -1;
  int err_fd = -1;
  int wake_read = -1;
  int wake_write = -1;
  std::thread reader;

  mutable std::mutex lock;
  std::condition_variable changed;
  FrameReader frame_reader{1, 1};
  std::vector<unsigned char> latest;
  bool latest_is_new = false;
  std::deque<std::vector<unsigned char>> queue;
  uint32_t frame_count = 0;
  std::string keys;
  bool stopping = false;
  bool is_over = false;
  bool is_failed = false;
  std::string end_message;
  std::string qemu_errors;  // the end of qemu's standard error
  bool firmware_spoke = false;
};

#endif  // EMULATOR_QEMU_FIRMWARE_H
