// emulated_panel.h on qemu's two boards. Frames go by ARM semihosting
// (`bkpt 0xab`, the operation in r0 and its argument block in r1) to a
// host file that qemu writes with one host call per frame; keys come from
// the board's UART; the tick is the core's SysTick.
#include "board/emulated_panel.h"

#include <string.h>

#include "emulator/frame_channel.h"

namespace {

// The processor clock qemu gives each board's SysTick, and its UART.
#if defined(__ARM_ARCH_6M__)
constexpr uint32_t kCoreHz = 16000000;  // microbit: the nRF51's 16 MHz
#else
constexpr uint32_t kCoreHz = 25000000;  // mps2-an386: the FPGA image's 25 MHz
#endif

volatile uint32_t* reg(uint32_t address) { return reinterpret_cast<volatile uint32_t*>(address); }

// SysTick, the core's own timer.
constexpr uint32_t kSysTickCtrl = 0xE000E010;
constexpr uint32_t kSysTickReload = 0xE000E014;
constexpr uint32_t kSysTickCurrent = 0xE000E018;
// Counter on, interrupt on, counting the processor clock.
constexpr uint32_t kSysTickRun = 0x7;

volatile uint32_t milliseconds = 0;

#if defined(__ARM_ARCH_6M__)
// The nRF51's UART: reading RXD takes the oldest byte, and RXDRDY is raised
// again while more wait.
constexpr uint32_t kUart = 0x40002000;
constexpr uint32_t kUartStartRx = kUart + 0x000;
constexpr uint32_t kUartRxReady = kUart + 0x108;
constexpr uint32_t kUartEnable = kUart + 0x500;
constexpr uint32_t kUartRxData = kUart + 0x518;
constexpr uint32_t kUartEnabled = 4;

void uart_start() {
  *reg(kUartEnable) = kUartEnabled;
  *reg(kUartStartRx) = 1;
}

int uart_read() {
  if (*reg(kUartRxReady) == 0) return -1;
  // The event is cleared before the byte is taken, so that a byte arriving
  // meanwhile raises it again.
  *reg(kUartRxReady) = 0;
  return static_cast<int>(*reg(kUartRxData) & 0xFF);
}
#else
// The MPS2's first CMSDK UART: one byte of receive buffer, flagged in STATE.
constexpr uint32_t kUart = 0x40004000;
constexpr uint32_t kUartData = kUart + 0x000;
constexpr uint32_t kUartState = kUart + 0x004;
constexpr uint32_t kUartCtrl = kUart + 0x008;
constexpr uint32_t kUartBaudDiv = kUart + 0x010;
constexpr uint32_t kUartRxFull = 0x2;
constexpr uint32_t kUartTxRxEnable = 0x3;

void uart_start() {
  *reg(kUartBaudDiv) = kCoreHz / 115200;
  *reg(kUartCtrl) = kUartTxRxEnable;
}

int uart_read() {
  if ((*reg(kUartState) & kUartRxFull) == 0) return -1;
  return static_cast<int>(*reg(kUartData) & 0xFF);
}
#endif

// Semihosting operations, and the open mode "wb".
constexpr int kOpenFile = 0x01;
constexpr int kWrite = 0x05;
constexpr int kGetCommandLine = 0x15;
constexpr int kModeWriteBinary = 5;

int semihosting_call(int operation, void* argument) {
  register int r0 asm("r0") = operation;
  register void* r1 asm("r1") = argument;
  asm volatile("bkpt 0xab" : "+r"(r0) : "r"(r1) : "memory");
  return r0;
}

// The frame channel: not yet opened, open on a host handle, or unusable.
enum class Channel { kUnopened, kOpen, kFailed };
Channel channel = Channel::kUnopened;
int channel_handle = -1;
uint32_t next_sequence = 1;

// Opens the host file named after "--panel-frames=" on the command line,
// the last argument there, so the path may hold spaces. The window's
// command line is that argument alone, "--panel-frames=/dev/fd/3".
bool open_channel() {
  char line[64];
  uint32_t request[2] = {reinterpret_cast<uint32_t>(line), sizeof line};
  if (semihosting_call(kGetCommandLine, request) != 0) return false;
  const uint32_t length = request[1] < sizeof line ? request[1] : sizeof line - 1;
  line[length] = '\0';
  const char* path = strstr(line, kFrameChannelArgument);
  if (path == nullptr) return false;
  path += sizeof kFrameChannelArgument - 1;
  uint32_t open_request[3] = {reinterpret_cast<uint32_t>(path), kModeWriteBinary,
                              static_cast<uint32_t>(strlen(path))};
  channel_handle = semihosting_call(kOpenFile, open_request);
  return channel_handle != -1;
}

// One host write; semihosting answers with the bytes it did not write.
bool write_all(const void* bytes, uint32_t count) {
  uint32_t request[3] = {static_cast<uint32_t>(channel_handle), reinterpret_cast<uint32_t>(bytes),
                         count};
  return semihosting_call(kWrite, request) == 0;
}

}  // namespace

extern "C" void systick_handler() { milliseconds = milliseconds + 1; }

void panel_board_start() {
  *reg(kSysTickReload) = kCoreHz / 1000 - 1;
  *reg(kSysTickCurrent) = 0;
  *reg(kSysTickCtrl) = kSysTickRun;
  uart_start();
}

bool panel_send_frame(const unsigned char* frame, int width, int height) {
  if (channel == Channel::kUnopened) channel = open_channel() ? Channel::kOpen : Channel::kFailed;
  if (channel != Channel::kOpen) return false;
  if (width <= 0 || height <= 0 || width > kFrameMaxSide || height > kFrameMaxSide) return false;
  FrameHeader header;
  header.sequence = next_sequence;
  header.width = width;
  header.height = height;
  unsigned char bytes[kFrameHeaderBytes];
  encode_frame_header(header, bytes);
  if (!write_all(bytes, sizeof bytes) ||
      !write_all(frame, static_cast<uint32_t>(frame_payload_bytes(width, height)))) {
    channel = Channel::kFailed;
    return false;
  }
  ++next_sequence;
  return true;
}

int panel_read_key() { return uart_read(); }

uint32_t panel_millis() { return milliseconds; }

void panel_wait_for_tick() { asm volatile("wfi" ::: "memory"); }
