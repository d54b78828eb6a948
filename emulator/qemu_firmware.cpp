#include "emulator/qemu_firmware.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Where qemu finds the frame channel and the UART's socket.
constexpr int kChildFramesFd = 3;
constexpr int kChildUartFd = 4;
// The child's ends of its channels are first moved this high, clear of the
// numbers they are given in the child.
constexpr int kFirstSpareFd = 10;
constexpr unsigned char kElfMagic[4] = {0x7f, 'E', 'L', 'F'};
// Frames waiting to be taken before the firmware is held up.
constexpr size_t kQueuedFrames = 8;
// What is kept of qemu's standard error, for the line at its end.
constexpr size_t kKeptErrors = 4096;

// Every qemu this process runs and has not reaped, so that exit() can end
// them. A pid is removed before it is reaped, and killed only while it is
// listed, so a kill never reaches a reused pid.
std::mutex& live_lock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}
std::vector<pid_t>& live_pids() {
  static std::vector<pid_t>* pids = new std::vector<pid_t>;
  return *pids;
}

void kill_live_qemus() {
  std::lock_guard<std::mutex> guard(live_lock());
  for (pid_t pid : live_pids()) kill(pid, SIGKILL);
}

void remember_live(pid_t pid) {
  static const bool registered = [] { return std::atexit(kill_live_qemus) == 0; }();
  (void)registered;
  std::lock_guard<std::mutex> guard(live_lock());
  live_pids().push_back(pid);
}

void forget_live(pid_t pid) {
  std::lock_guard<std::mutex> guard(live_lock());
  std::vector<pid_t>& pids = live_pids();
  pids.erase(std::remove(pids.begin(), pids.end(), pid), pids.end());
}

void kill_if_live(pid_t pid) {
  std::lock_guard<std::mutex> guard(live_lock());
  const std::vector<pid_t>& pids = live_pids();
  if (std::find(pids.begin(), pids.end(), pid) != pids.end()) kill(pid, SIGKILL);
}

// `name` as execv wants it: itself when it holds a '/', else the first
// executable of that name on PATH; empty when there is none.
std::string find_program(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    const size_t end = folders.find(':', start);
    std::string folder = folders.substr(start, end == std::string::npos ? end : end - start);
    if (folder.empty()) folder = ".";
    const std::string candidate = folder + "/" + name;
    struct stat info = {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (end == std::string::npos) return "";
    start = end + 1;
  }
}

// A value of a -semihosting-config option: qemu reads a doubled comma as
// a comma.
std::string option_value(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    escaped += c;
    if (c == ',') escaped += ',';
  }
  return escaped;
}

// Why qemu ended, from the end of its standard error: the last line qemu
// itself wrote ("qemu: fatal: ...", "qemu-system-arm: ..."), rather than a
// register dump after it; else the last line that holds anything.
std::string qemu_reason(const std::string& errors) {
  std::string last;
  std::string last_own;
  size_t start = 0;
  while (start < errors.size()) {
    size_t end = errors.find('\n', start);
    if (end == std::string::npos) end = errors.size();
    std::string line = errors.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) last = line;
    if (line.compare(0, 4, "qemu") == 0) last_own = line;
    start = end + 1;
  }
  return last_own.empty() ? last : last_own;
}

bool set_nonblocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

std::string frames_phrase(uint32_t count) {
  return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

}  // namespace

bool parse_qemu_board(const std::string& name, QemuBoard& board) {
  if (name == "microbit") {
    board = QemuBoard::kMicrobit;
  } else if (name == "mps2-an386") {
    board = QemuBoard::kMps2An386;
  } else {
    return false;
  }
  return true;
}

const char* qemu_board_name(QemuBoard board) {
  return board == QemuBoard::kMicrobit ? "microbit" : "mps2-an386";
}

std::vector<std::string> qemu_arguments(QemuBoard board, const std::string& elf, int frames_fd,
                                        int uart_fd) {
  std::vector<std::string> args = {
      "-M", qemu_board_name(board), "-nodefaults", "-display", "none",
      // The UART is the board's first serial port.
      "-chardev", "socket,id=uart,fd=" + std::to_string(uart_fd), "-serial", "chardev:uart",
      // What the firmware writes by semihosting leaves on qemu's standard
      // output; its command line is the frame channel's argument alone,
      // short enough for a small buffer on the firmware's stack.
      "-chardev", "stdio,id=console,signal=off", "-semihosting-config",
      "enable=on,target=native,chardev=console,arg=" +
          option_value(kFrameChannelArgument + ("/dev/fd/" + std::to_string(frames_fd)))};
  if (board == QemuBoard::kMps2An386) {
    // The board's Ethernet controller wants a peer, or qemu warns about it:
    // one that reaches nothing.
    args.insert(args.end(), {"-nic", "user,restrict=on"});
  }
  args.insert(args.end(), {"-kernel", elf});
  return args;
}

namespace {

// A little-endian number of `count` bytes.
unsigned long number(const unsigned char* bytes, int count) {
  unsigned long value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

// The architecture an ARM ELF says its code is for: the value of
// Tag_CPU_arch in the "aeabi" attributes of its .ARM.attributes section,
// or -1 when it does not say.
int cpu_architecture(const std::vector<unsigned char>& file) {
  constexpr unsigned long kArmAttributes = 0x70000003;  // the section's type
  if (file.size() < 52) return -1;
  const unsigned long table = number(&file[32], 4);
  const unsigned long entry_size = number(&file[46], 2);
  const unsigned long entries = number(&file[48], 2);
  if (entry_size < 40 || table + entries * entry_size > file.size()) return -1;
  for (unsigned long i = 0; i < entries; ++i) {
    const unsigned char* section = &file[table + i * entry_size];
    if (number(section + 4, 4) != kArmAttributes) continue;
    const unsigned long offset = number(section + 16, 4);
    const unsigned long size = number(section + 20, 4);
    if (offset + size > file.size() || size < 1 || file[offset] != 'A') return -1;
    // Subsections: a length, a vendor's name, then (for "aeabi") tagged
    // parts, of which the file's own (tag 1) holds the attributes.
    size_t at = offset + 1;
    const size_t end = offset + size;
    // An unsigned LEB128 number at `at`, which moves past it.
    auto leb = [&](size_t& from, size_t limit) {
      unsigned long value = 0;
      for (int shift = 0; from < limit && shift < 32; shift += 7) {
        const unsigned char byte = file[from++];
        value |= static_cast<unsigned long>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) break;
      }
      return value;
    };
    while (at + 4 <= end) {
      const unsigned long length = number(&file[at], 4);
      if (length < 4 || at + length > end) return -1;
      const size_t sub_end = at + length;
      size_t name = at + 4;
      const std::string vendor(reinterpret_cast<const char*>(&file[name]),
                               strnlen(reinterpret_cast<const char*>(&file[name]), sub_end - name));
      size_t part = name + vendor.size() + 1;
      while (vendor == "aeabi" && part + 5 <= sub_end) {
        const unsigned char tag = file[part];
        const unsigned long part_length = number(&file[part + 1], 4);
        if (part_length < 5 || part + part_length > sub_end) return -1;
        size_t attribute = part + 5;
        const size_t part_end = part + part_length;
        while (tag == 1 && attribute < part_end) {
          const unsigned long id = leb(attribute, part_end);
          // Names and texts are NUL-terminated; Tag_compatibility is a
          // number then a text; the rest are numbers, the odd ones above 32
          // texts.
          const bool text = id == 4 || id == 5 || id == 65 || id == 67 || (id > 32 && id % 2 == 1);
          if (id == 32) leb(attribute, part_end);
          if (text || id == 32) {
            while (attribute < part_end && file[attribute] != 0) ++attribute;
            ++attribute;
          } else {
            const unsigned long value = leb(attribute, part_end);
            if (id == 6) return static_cast<int>(value);
          }
        }
        part = part_end;
      }
      at = sub_end;
    }
    return -1;
  }
  return -1;
}

// Whether code for the architecture runs on the board's core with the
// emulated panel's board file, which picks the board by the core it is
// compiled for: ARMv6-M for the microbit's Cortex-M0, ARMv7-M or ARMv7E-M
// for the mps2-an386's Cortex-M4.
bool suits_board(int architecture, QemuBoard board) {
  constexpr int kV7 = 10;
  constexpr int kV6M = 11;
  constexpr int kV6SM = 12;
  constexpr int kV7EM = 13;
  if (architecture < 0) return true;
  if (board == QemuBoard::kMicrobit) return architecture == kV6M || architecture == kV6SM;
  return architecture == kV7 || architecture == kV7EM;
}

}  // namespace

bool check_firmware_file(const std::string& path, QemuBoard board, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info = {};
  const bool is_file = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  // Far beyond any firmware for these boards: 4 MiB of flash at most.
  constexpr off_t kLargest = 64L * 1024 * 1024;
  std::vector<unsigned char> file;
  if (is_file && info.st_size <= kLargest) {
    file.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (got < file.size()) {
      const ssize_t n = read(fd, file.data() + got, file.size() - got);
      if (n <= 0 && errno != EINTR) break;
      if (n > 0) got += static_cast<size_t>(n);
    }
    file.resize(got);
  }
  const int read_errno = errno;
  close(fd);
  const unsigned char* head = file.data();
  const unsigned long size = file.size();
  std::string problem;
  if (!is_file) {
    problem = path + " is not a file";
  } else if (info.st_size > kLargest) {
    problem = path + " is too large for a firmware of these boards";
  } else if (size < static_cast<unsigned long>(info.st_size)) {
    problem = "cannot read " + path + ": " + std::strerror(read_errno);
  } else if (size < 20 || std::memcmp(head, kElfMagic, sizeof kElfMagic) != 0) {
    problem = path + " is not an ELF file; give the firmware's .elf";
  } else if (head[4] != 1 || head[5] != 1 || number(head + 18, 2) != 40) {
    problem = path + " is an ELF file for another machine, not a 32-bit ARM firmware";
  } else if (number(head + 16, 2) != 2) {
    problem = path + " is not a linked program (an object file or a library?)";
  } else {
    const unsigned long table = size >= 52 ? number(head + 28, 4) : size;
    const unsigned long entry_size = size >= 52 ? number(head + 42, 2) : 0;
    const unsigned long entries = size >= 52 ? number(head + 44, 2) : 0;
    bool whole = entries > 0 && entry_size >= 32 && table + entries * entry_size <= size;
    for (unsigned long i = 0; whole && i < entries; ++i) {
      const unsigned char* entry = head + table + i * entry_size;
      whole = number(entry + 4, 4) + number(entry + 16, 4) <= size;
    }
    const int architecture = whole ? cpu_architecture(file) : -1;
    if (!whole) {
      problem = path + " is cut short or damaged: what it says to load is not in it";
    } else if (!suits_board(architecture, board)) {
      problem = path + " is built for another core than the " +
                (board == QemuBoard::kMicrobit
                     ? "microbit's ARMv6-M (the Cortex-M0+ build); a Cortex-M4F build runs with "
                       "--board mps2-an386"
                     : "mps2-an386's ARMv7E-M (the Cortex-M4F build); a Cortex-M0+ build runs "
                       "with --board microbit");
    }
  }
  if (problem.empty()) return true;
  error = problem;
  return false;
}

QemuFirmware::~QemuFirmware() { stop(); }

bool QemuFirmware::start(const QemuFirmwareOptions& run_options, std::string& error) {
  if (reader.joinable()) {
    error = "the firmware is already running";
    return false;
  }
  if (!check_firmware_file(run_options.elf, run_options.board, error)) return false;
  const std::string program = find_program(run_options.qemu);
  if (program.empty()) {
    error =
        run_options.qemu + " was not found: install Debian's qemu-system-arm, or put it on PATH";
    return false;
  }
  options = run_options;
  frame_reader = FrameReader(options.width, options.height);

  // Our ends and the child's; every descriptor closes on exec unless the
  // child gives it a number of its own.
  int frames[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  int wake_pipe[2] = {-1, -1};
  int exec_error[2] = {-1, -1};
  int uart[2] = {-1, -1};
  const bool made = pipe2(frames, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0 &&
                    pipe2(err, O_CLOEXEC) == 0 && pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) == 0 &&
                    pipe2(exec_error, O_CLOEXEC) == 0 &&
                    socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, uart) == 0;
  int child_fds[5] = {open("/dev/null", O_RDONLY | O_CLOEXEC), out[1], err[1], frames[1], uart[1]};
  int spare[5] = {-1, -1, -1, -1, -1};
  bool moved = made && child_fds[0] >= 0;
  for (int i = 0; moved && i < 5; ++i) {
    spare[i] = fcntl(child_fds[i], F_DUPFD_CLOEXEC, kFirstSpareFd);
    moved = spare[i] >= 0;
  }
  auto close_all = [&] {
    for (int* pair : {frames, out, err, wake_pipe, exec_error, uart}) {
      close_fd(pair[0]);
      close_fd(pair[1]);
    }
    close_fd(child_fds[0]);
    for (int& fd : spare) close_fd(fd);
  };
  if (!moved) {
    error = std::string("cannot start ") + options.qemu + ": " + std::strerror(errno);
    close_all();
    return false;
  }

  std::vector<std::string> words = {program};
  const std::vector<std::string> args =
      qemu_arguments(options.board, options.elf, kChildFramesFd, kChildUartFd);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);

  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    // Only calls that are safe after fork in a threaded program from here.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // qemu dies with this process however it ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    for (int i = 0; i < 5; ++i) dup2(spare[i], i);
    execv(argv[0], argv.data());
    const int code = errno;
    ssize_t ignored = write(exec_error[1], &code, sizeof code);
    (void)ignored;
    _exit(127);
  }
  const int fork_errno = errno;
  for (int i = 0; i < 5; ++i) close_fd(spare[i]);
  close_fd(child_fds[0]);
  close_fd(frames[1]);
  close_fd(out[1]);
  close_fd(err[1]);
  close_fd(uart[1]);
  close_fd(exec_error[1]);
  if (child < 0) {
    error = std::string("cannot start ") + options.qemu + ": " + std::strerror(fork_errno);
    close_all();
    return false;
  }
  // Ends at the exec (closed on exec) or with the errno of a failed one.
  int exec_errno = 0;
  ssize_t got;
  do {
    got = read(exec_error[0], &exec_errno, sizeof exec_errno);
  } while (got < 0 && errno == EINTR);
  close_fd(exec_error[0]);
  if (got == static_cast<ssize_t>(sizeof exec_errno)) {
    waitpid(child, nullptr, 0);
    error = "cannot start " + program + ": " + std::strerror(exec_errno);
    close_all();
    return false;
  }

  qemu_pid = child;
  remember_live(child);
  frames_fd = frames[0];
  out_fd = out[0];
  err_fd = err[0];
  uart_fd = uart[0];
  wake_read = wake_pipe[0];
  wake_write = wake_pipe[1];
  for (int fd : {frames_fd, out_fd, err_fd, uart_fd}) set_nonblocking(fd);
  stopping = false;
  frame_count = 0;
  is_over = false;
  is_failed = false;
  end_message.clear();
  reader = std::thread([this] { read_loop(); });
  return true;
}

void QemuFirmware::wake() {
  const char byte = 0;
  ssize_t ignored = write(wake_write, &byte, 1);  // a full pipe wakes the reader as well
  (void)ignored;
}

void QemuFirmware::drain_wake() {
  char drained[64];
  while (read(wake_read, drained, sizeof drained) > 0) {
  }
}

void QemuFirmware::send_keys(const std::string& bytes) {
  {
    std::lock_guard<std::mutex> guard(lock);
    for (char c : bytes) keys += c == '\n' ? '\r' : c;
  }
  if (reader.joinable()) wake();
}

bool QemuFirmware::take_latest_frame(std::vector<unsigned char>& frame) {
  std::lock_guard<std::mutex> guard(lock);
  if (!latest_is_new) return false;
  frame = latest;
  latest_is_new = false;
  return true;
}

bool QemuFirmware::next_frame(std::vector<unsigned char>& frame) {
  std::unique_lock<std::mutex> guard(lock);
  changed.wait(guard, [this] { return !queue.empty() || is_over || !reader.joinable(); });
  if (queue.empty()) return false;
  frame = std::move(queue.front());
  queue.pop_front();
  guard.unlock();
  wake();  // the reader may have stopped for room in the queue
  return true;
}

bool QemuFirmware::ended() const {
  std::lock_guard<std::mutex> guard(lock);
  return is_over;
}

bool QemuFirmware::failed() const {
  std::lock_guard<std::mutex> guard(lock);
  return is_failed;
}

std::string QemuFirmware::message() const {
  std::lock_guard<std::mutex> guard(lock);
  return end_message;
}

pid_t QemuFirmware::pid() const {
  std::lock_guard<std::mutex> guard(lock);
  return qemu_pid;
}

uint32_t QemuFirmware::frames_read() const {
  std::lock_guard<std::mutex> guard(lock);
  return frame_count;
}

// Writes what the firmware printed, unless stop() comes first: the output
// may be a terminal that is not reading.
bool QemuFirmware::pass_on(const char* bytes, size_t count) {
  if (options.output_fd < 0) return true;
  while (count > 0) {
    pollfd fds[2] = {{options.output_fd, POLLOUT, 0}, {wake_read, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fds[1].revents != 0) {
      drain_wake();
      std::lock_guard<std::mutex> guard(lock);
      if (stopping) return false;
    }
    if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
    if ((fds[0].revents & POLLOUT) == 0) continue;
    const ssize_t wrote = write(options.output_fd, bytes, std::min<size_t>(count, 512));
    if (wrote < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    bytes += wrote;
    count -= static_cast<size_t>(wrote);
  }
  return true;
}

namespace {

// Reads what `fd` has ready into `chunk`: the number of bytes, or 0 (and
// `open` false) once the stream has ended or failed.
size_t read_ready(int fd, std::vector<unsigned char>& chunk, bool& open) {
  const ssize_t got = read(fd, chunk.data(), chunk.size());
  if (got > 0) return static_cast<size_t>(got);
  if (got == 0 || (errno != EAGAIN && errno != EINTR)) open = false;
  return 0;
}

}  // namespace

void QemuFirmware::keep_frame(const unsigned char* frame) {
  const size_t payload = static_cast<size_t>(frame_payload_bytes(options.width, options.height));
  std::lock_guard<std::mutex> guard(lock);
  ++frame_count;
  if (options.every_frame) {
    queue.emplace_back(frame, frame + payload);
  } else {
    latest.assign(frame, frame + payload);
    latest_is_new = true;
  }
  changed.notify_all();
}

void QemuFirmware::read_frames(std::vector<unsigned char>& chunk, bool& open) {
  const size_t got = read_ready(frames_fd, chunk, open);
  if (got == 0) return;
  const FrameReader::FrameHandler on_frame =
      [this](const FrameHeader&, const unsigned char* frame) { keep_frame(frame); };
  if (frame_reader.feed(chunk.data(), got, on_frame)) return;
  // No more frames are read: the run is over, whatever qemu does.
  open = false;
  std::lock_guard<std::mutex> guard(lock);
  is_over = true;
  is_failed = true;
  end_message = "bad frame from " + options.elf + ": " + frame_reader.error();
  changed.notify_all();
}

void QemuFirmware::write_keys() {
  std::lock_guard<std::mutex> guard(lock);
  const ssize_t wrote = send(uart_fd, keys.data(), keys.size(), MSG_NOSIGNAL);
  if (wrote > 0) keys.erase(0, static_cast<size_t>(wrote));
}

void QemuFirmware::keep_errors(const std::vector<unsigned char>& chunk, size_t count) {
  std::lock_guard<std::mutex> guard(lock);
  qemu_errors.append(reinterpret_cast<const char*>(chunk.data()), count);
  if (qemu_errors.size() > kKeptErrors) qemu_errors.erase(0, qemu_errors.size() - kKeptErrors);
}

// Waits for qemu's end without reaping it first, so that stop() can still
// kill it by pid until it is no longer listed; then reaps it.
int QemuFirmware::reap() {
  siginfo_t info = {};
  while (waitid(P_PID, static_cast<id_t>(qemu_pid), &info, WEXITED | WNOWAIT) < 0 &&
         errno == EINTR) {
  }
  forget_live(qemu_pid);
  int wait_status = 0;
  waitpid(qemu_pid, &wait_status, 0);
  return wait_status;
}

void QemuFirmware::read_loop() {
  bool frames_open = true;
  bool uart_open = true;
  bool out_open = true;
  bool err_open = true;
  bool output_ok = true;
  bool qemu_gone = false;
  int wait_status = 0;
  std::vector<unsigned char> chunk(64 * 1024);
  for (;;) {
    bool want_keys;
    bool paused;
    bool stop_now;
    {
      std::lock_guard<std::mutex> guard(lock);
      want_keys = !keys.empty();
      paused = options.every_frame && queue.size() >= kQueuedFrames;
      stop_now = stopping;
    }
    // Once qemu is gone the frames it wrote are still read, to the end.
    if (qemu_gone && (stop_now || !frames_open)) break;
    pollfd fds[5] = {
        {wake_read, POLLIN, 0},
        {frames_open && !paused ? frames_fd : -1, POLLIN, 0},
        {uart_open ? uart_fd : -1, static_cast<short>(POLLIN | (want_keys ? POLLOUT : 0)), 0},
        {out_open ? out_fd : -1, POLLIN, 0},
        {err_open ? err_fd : -1, POLLIN, 0}};
    if (poll(fds, 5, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents != 0) drain_wake();
    if (fds[1].revents != 0) read_frames(chunk, frames_open);
    if ((fds[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const size_t got = read_ready(uart_fd, chunk, uart_open);
      if (got > 0 && output_ok) output_ok = pass_on(reinterpret_cast<char*>(chunk.data()), got);
    }
    if (uart_open && (fds[2].revents & POLLOUT) != 0) write_keys();
    if (fds[3].revents != 0) {
      const size_t got = read_ready(out_fd, chunk, out_open);
      if (got > 0) {
        {
          std::lock_guard<std::mutex> guard(lock);
          firmware_spoke = true;
        }
        if (output_ok) output_ok = pass_on(reinterpret_cast<char*>(chunk.data()), got);
      }
    }
    if (fds[4].revents != 0) {
      const size_t got = read_ready(err_fd, chunk, err_open);
      if (got > 0) keep_errors(chunk, got);
    }
    // Both of qemu's streams closed: it has ended, or is ending.
    if (!out_open && !err_open && !qemu_gone) {
      wait_status = reap();
      qemu_gone = true;
    }
  }
  if (!qemu_gone) {
    kill_if_live(qemu_pid);
    wait_status = reap();
  }
  finish(wait_status);
}

// Says how the run ended, once qemu is reaped.
void QemuFirmware::finish(int wait_status) {
  const bool complete = frame_reader.finish();
  std::lock_guard<std::mutex> guard(lock);
  qemu_pid = -1;
  if (!is_over && !stopping) {
    const std::string after = " after " + frames_phrase(frame_count);
    const std::string reason = qemu_reason(qemu_errors);
    is_failed = true;
    if (WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0) {
      is_failed = !complete;
      end_message = complete ? options.elf + " ended" + after
                             : "bad frame from " + options.elf + ": " + frame_reader.error();
    } else if (WIFEXITED(wait_status) && frame_count == 0 && !firmware_spoke && !reason.empty()) {
      end_message = options.qemu + " could not run " + options.elf + ": " + reason;
    } else if (WIFEXITED(wait_status)) {
      end_message = options.elf + " ended with status " + std::to_string(WEXITSTATUS(wait_status)) +
                    after + (reason.empty() ? "" : ": " + reason);
    } else {
      const int sig = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
      end_message = options.qemu + " running " + options.elf + " was killed by signal " +
                    std::to_string(sig) + " (" + strsignal(sig) + ")" + after +
                    (reason.empty() ? "" : ": " + reason);
    }
  }
  is_over = true;
  changed.notify_all();
}

void QemuFirmware::stop() {
  if (!reader.joinable()) return;
  pid_t pid;
  {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
    pid = qemu_pid;
  }
  if (pid > 0) kill_if_live(pid);
  wake();
  reader.join();
  for (int* fd : {&frames_fd, &out_fd, &err_fd, &uart_fd, &wake_read, &wake_write}) close_fd(*fd);
}
