// The host's side of a firmware on an emulated core, without a firmware:
// the frame channel's reader on hand-written byte streams, the check of the
// ELF file given, and qemu that is missing or fails at its start.
#include "emulator/qemu_firmware.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "tests/tool_folder_test.h"

namespace {

// A header as the bytes a little-endian core writes, spelled out by hand:
// the magic, the sequence number, the width and the height.
std::string header(const std::string& magic, uint32_t sequence, int width, int height) {
  std::string bytes = magic;
  // Lowest byte first: 0x01020304 goes out as 04 03 02 01.
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((sequence >> (8 * i)) & 0xFF);
  bytes += static_cast<char>(width & 0xFF);
  bytes += static_cast<char>(width >> 8);
  bytes += static_cast<char>(height & 0xFF);
  // The cast keeps only the low 8 bits, so sizes from 0 to 65535 come out whole: a height of 300,
  // 0x012C, gives 2c and then 01.
  bytes += static_cast<char>(height >> 8);
  return bytes;
}

// The frames below are 10 x 3 pixels: 30 bits in 4 bytes.
constexpr int kWidth = 10;
constexpr int kHeight = 3;
std::string good(uint32_t sequence, const std::string& payload) {
  // The payload's length is not checked here, so a case can build a short frame: a 12-byte header
  // and "ab" make 14 of the 16 bytes.
  return header("PNLF", sequence, kWidth, kHeight) + payload;
}

// `frames` and `error` belong together: a stream with a fault still has to hand on each good frame
// that came before it. `name` becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct StreamCase {
  const char* name;
  std::string stream;
  std::vector<std::string> frames;  // the payloads handed on, in order
  std::string error;                // empty: the stream is good to its end
};

class FrameStream : public ::testing::TestWithParam<StreamCase> {};

// Every stream is fed whole, byte by byte and in pieces of 5, which split
// headers and payloads in different places: the result must not change.
TEST_P(FrameStream, ReadsTheFramesAndNamesTheFirstFault) {
  const StreamCase& c = GetParam();
  // The empty stream gives a piece of size 0, which does no harm: the feeding loop below ends
  // before its first step, so it never waits on `at += 0`.
  for (size_t piece : {c.stream.size(), size_t{1}, size_t{5}}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    // A new reader for each piece size, since the sequence number, the count and the error carry
    // over from one feed to the next.
    FrameReader reader(kWidth, kHeight);
    std::vector<std::string> frames;
    const FrameReader::FrameHandler on_frame = [&](const FrameHeader& h, const unsigned char* f) {
      EXPECT_EQ(h.width, kWidth);
      EXPECT_EQ(h.height, kHeight);
      // The length is given, so a payload with zero bytes in it is compared whole and does not end
      // at the first one.
      frames.emplace_back(reinterpret_cast<const char*>(f), 4);
    };
    bool ok = true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.stream.data());
    for (size_t at = 0; ok && at < c.stream.size(); at += piece) {
      // The minimum cuts the last piece to what is left: 16 bytes in pieces of 5 are fed as 5, 5,
      // 5 and 1.
      ok = reader.feed(bytes + at, std::min(piece, c.stream.size() - at), on_frame);
    }
    // Only finish() can tell that a stream stops inside a frame, because feed() cannot know that
    // no more bytes will come. It is left out after a failed feed, whose error is the one to
    // compare.
    if (ok) ok = reader.finish();
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(reader.frames_read(), c.frames.size());
    EXPECT_EQ(ok, c.error.empty());
    EXPECT_EQ(reader.error(), c.error);
    // A failed reader stays failed.
    if (!ok) {
      // On the streams that are merely cut short a new reader would take these bytes without
      // complaint, so there this shows that a failure in finish() lasts too.
      EXPECT_FALSE(reader.feed(bytes, c.stream.size(), on_frame));
    }
  }
}

// The messages count frames by their place in the stream, from 1, not by the sequence number they
// carry: a stream that starts with number 2 is faulted at frame 1. In the cases of wrong byte
// order, 00 0a read lowest byte first is 0x0a00 = 2560, 00 03 is 768, and 00 00 00 01 is
// 0x01000000 = 16777216. Each of these streams has just one field wrong, so the expected message
// does not depend on the order of the checks.
INSTANTIATE_TEST_SUITE_P(
    FrameReader, FrameStream,
    ::testing::Values(
        StreamCase{"Nothing", "", {}, ""}, StreamCase{"OneFrame", good(1, "abcd"), {"abcd"}, ""},
        StreamCase{"ThreeFrames",
                   good(1, "abcd") + good(2, "efgh") + good(3, std::string("\0\xff\0\xff", 4)),
                   {"abcd", "efgh", std::string("\0\xff\0\xff", 4)},
                   ""},
        StreamCase{"ShortInsideTheHeader",
                   good(1, "abcd") + good(2, "efgh").substr(0, 7),
                   {"abcd"},
                   "the frame channel ended inside frame 2 (7 of 16 bytes)"},
        StreamCase{"ShortInsideThePayload",
                   good(1, "ab"),
                   {},
                   "the frame channel ended inside frame 1 (14 of 16 bytes)"},
        StreamCase{"WrongMagic",
                   header("PNLG", 1, kWidth, kHeight) + "abcd",
                   {},
                   "frame 1 does not start with the frame magic \"PNLF\" but with \"PNLG\""},
        // One byte too many in frame 1 puts frame 2's header out of step.
        StreamCase{"WrongMagicUnprintable",
                   good(1, "abcd") + std::string("\0", 1) + good(2, "efgh"),
                   {"abcd"},
                   "frame 2 does not start with the frame magic \"PNLF\" but with \"\\x00PNL\""},
        StreamCase{"WrongWidth",
                   header("PNLF", 1, 11, kHeight) + "abcd",
                   {},
                   "frame 1 is 11 x 3 pixels, but the panel is 10 x 3"},
        StreamCase{"WrongHeightLater",
                   good(1, "abcd") + header("PNLF", 2, kWidth, 300) + "efgh",
                   {"abcd"},
                   "frame 2 is 10 x 300 pixels, but the panel is 10 x 3"},
        // Big-endian numbers read as little-endian ones.
        StreamCase{"SizeInTheWrongByteOrder",
                   std::string("PNLF\x01\0\0\0\0\x0a\0\x03", 12) + "abcd",
                   {},
                   "frame 1 is 2560 x 768 pixels, but the panel is 10 x 3"},
        StreamCase{"SequenceStartsAtTwo",
                   good(2, "abcd"),
                   {},
                   "frame 1 has the sequence number 2, not 1: frames were lost or came out of "
                   "order"},
        StreamCase{"SequenceRepeated",
                   good(1, "abcd") + good(1, "efgh"),
                   {"abcd"},
                   "frame 2 has the sequence number 1, not 2: frames were lost or came out of "
                   "order"},
        StreamCase{"SequenceSkipped",
                   good(1, "abcd") + good(2, "efgh") + good(4, "ijkl"),
                   {"abcd", "efgh"},
                   "frame 3 has the sequence number 4, not 3: frames were lost or came out of "
                   "order"},
        StreamCase{"SequenceInTheWrongByteOrder",
                   std::string("PNLF\0\0\0\x01\x0a\0\x03\0", 12) + "abcd",
                   {},
                   "frame 1 has the sequence number 16777216, not 1: frames were lost or came "
                   "out of order"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(FrameChannel, EncodesTheHeaderThatTheReaderExpects) {
  unsigned char bytes[kFrameHeaderBytes];
  FrameHeader h;
  // Four different bytes, so that any swap shows. The sizes need both of their bytes as well: 400
  // is 0x0190 and 300 is 0x012C.
  h.sequence = 0x01020304;
  h.width = 400;
  h.height = 300;
  encode_frame_header(h, bytes);
  // The string is as long as kFrameHeaderBytes, so the comparison also fails if the header is no
  // longer 12 bytes.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), sizeof bytes),
            std::string("PNLF\x04\x03\x02\x01\x90\x01\x2c\x01", 12));
}

// A 32-bit ELF header with the given class, byte order, type and machine,
// and one program header that loads `load_bytes` from offset 84.
std::string elf_file(int elf_class, int order, int type, int machine, unsigned load_bytes,
                     unsigned file_bytes) {
  std::string f(52, '\0');
  f[0] = 0x7f;
  f[1] = 'E';
  f[2] = 'L';
  f[3] = 'F';
  f[4] = static_cast<char>(elf_class);
  f[5] = static_cast<char>(order);
  // Type and machine are two-byte fields of which only the low byte is set, so values must stay
  // below 256. They are laid out lowest byte first even when `order` claims big-endian.
  f[16] = static_cast<char>(type);
  f[18] = static_cast<char>(machine);
  f[28] = 52;  // program headers at 52, one of 32 bytes
  f[42] = 32;
  f[44] = 1;
  std::string entry(32, '\0');
  entry[0] = 1;   // loaded
  entry[4] = 84;  // from offset 84
  // This is the segment's size in the file. Its size in memory, the next field, stays 0.
  for (int i = 0; i < 4; ++i) entry[16 + i] = static_cast<char>((load_bytes >> (8 * i)) & 0xFF);
  f += entry;
  // Pads or cuts to the length asked for. With 16 bytes to load from offset 84 the file needs 100
  // bytes, and at 90 the segment lacks its last 10.
  f.resize(file_bytes, '\0');
  return f;
}

// The same, with an attributes section that names the architecture
// `architecture` (Tag_CPU_arch) after a text attribute (Tag_CPU_name).
std::string elf_file_for(int architecture) {
  std::string f = elf_file(1, 1, 2, 40, 16, 100);
  // The two lengths inside count bytes that follow from the text: 0x18 = 24 is all but the leading
  // 'A', and 0x0e = 14 runs from the \x01 to the end. A longer name than "CPU" needs both raised.
  // The name is a literal of its own because "\x05C" would be read as one hex escape.
  const std::string attributes = std::string("A\x18\0\0\0aeabi\0\x01\x0e\0\0\0\x05", 17) +
                                 std::string("CPU\0", 4) + std::string(1, '\x06') +
                                 std::string(1, static_cast<char>(architecture)) + "\x07M";
  const unsigned offset = static_cast<unsigned>(f.size());
  f += attributes;
  // The section table starts right behind the attributes, at 100 + 25 = 125. Offsets and sizes are
  // stored below as single bytes, so the file must not grow until one of them passes 255.
  const unsigned table = static_cast<unsigned>(f.size());
  std::string sections(80, '\0');  // the null section, then the attributes
  // Together with the 0x70 this makes the section type 0x70000003, the one for ARM attributes. The
  // section is found by type; it has no name, as the file holds no string table.
  sections[40 + 4] = 0x03;
  sections[40 + 7] = 0x70;
  sections[40 + 16] = static_cast<char>(offset);
  sections[40 + 20] = static_cast<char>(attributes.size());
  f += sections;
  // Where the section table is, then the size of an entry and their number. elf_file() leaves all
  // three zero, which is a file that says nothing about its architecture.
  f[32] = static_cast<char>(table);
  f[46] = 40;
  f[48] = 2;
  return f;
}

// Two values of `contents` are not written as text: "(none)" leaves the file out and "(folder)"
// puts a folder in its place. `board` comes last so that cases for the microbit can omit it.
struct ElfCase {
  const char* name;
  std::string contents;  // written as the file; "(none)" writes nothing
  std::string error;     // "@" stands for the file's path; empty when the file is good
  QemuBoard board = QemuBoard::kMicrobit;
};

// ToolFolderTest is already a test fixture, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second fixture base.
class FirmwareFile : public ToolFolderTest, public ::testing::WithParamInterface<ElfCase> {};

TEST_P(FirmwareFile, IsCheckedBeforeQemuStarts) {
  const ElfCase& c = GetParam();
  const std::string file = path("firmware.elf");
  if (c.contents == "(folder)") {
    ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
  } else if (c.contents != "(none)") {
    write("firmware.elf", c.contents);
  }
  std::string error;
  // `error` starts empty and is compared in the good cases too, so a check that passes must leave
  // no message behind.
  EXPECT_EQ(check_firmware_file(file, c.board, error), c.error.empty());
  std::string expected = c.error;
  // Each expected error that is not empty must hold an '@': without one, find() returns npos and
  // replace() throws.
  if (!expected.empty()) expected.replace(expected.find('@'), 1, file);
  EXPECT_EQ(error, expected);
}

// The architecture cases go both ways: each board takes its own builds and refuses the other's
// with a hint at the right --board. A file that names no architecture passes on either board, as
// "Good" and "NoArchitectureSaidOnMps2" show.
INSTANTIATE_TEST_SUITE_P(
    QemuFirmware, FirmwareFile,
    ::testing::Values(
        ElfCase{"Good", elf_file(1, 1, 2, 40, 16, 100), ""},
        ElfCase{"Missing", "(none)", "cannot read @: No such file or directory"},
        ElfCase{"Folder", "(folder)", "@ is not a file"},
        ElfCase{"Empty", "", "@ is not an ELF file; give the firmware's .elf"},
        ElfCase{"Text", "int main() {}\n", "@ is not an ELF file; give the firmware's .elf"},
        ElfCase{"SixtyFourBit", elf_file(2, 1, 2, 62, 16, 100),
                "@ is an ELF file for another machine, not a 32-bit ARM firmware"},
        ElfCase{"BigEndianArm", elf_file(1, 2, 2, 40, 16, 100),
                "@ is an ELF file for another machine, not a 32-bit ARM firmware"},
        ElfCase{"OtherMachine", elf_file(1, 1, 2, 3, 16, 100),
                "@ is an ELF file for another machine, not a 32-bit ARM firmware"},
        ElfCase{"ObjectFile", elf_file(1, 1, 1, 40, 16, 100),
                "@ is not a linked program (an object file or a library?)"},
        ElfCase{"CutInsideASegment", elf_file(1, 1, 2, 40, 16, 90),
                "@ is cut short or damaged: what it says to load is not in it"},
        ElfCase{"CutInsideTheProgramHeaders", elf_file(1, 1, 2, 40, 16, 100).substr(0, 70),
                "@ is cut short or damaged: what it says to load is not in it"},
        // Tag_CPU_arch: 11 ARMv6-M, 12 ARMv6S-M, 10 ARMv7, 13 ARMv7E-M.
        ElfCase{"ArmV6MOnMicrobit", elf_file_for(11), ""},
        ElfCase{"ArmV6SMOnMicrobit", elf_file_for(12), ""},
        ElfCase{"ArmV7EMOnMps2", elf_file_for(13), "", QemuBoard::kMps2An386},
        ElfCase{"ArmV7MOnMps2", elf_file_for(10), "", QemuBoard::kMps2An386},
        ElfCase{"ArmV7EMOnMicrobit", elf_file_for(13),
                "@ is built for another core than the microbit's ARMv6-M (the Cortex-M0+ "
                "build); a Cortex-M4F build runs with --board mps2-an386"},
        ElfCase{"ArmV6SMOnMps2", elf_file_for(12),
                "@ is built for another core than the mps2-an386's ARMv7E-M (the Cortex-M4F "
                "build); a Cortex-M0+ build runs with --board microbit",
                QemuBoard::kMps2An386},
        ElfCase{"NoArchitectureSaidOnMps2", elf_file(1, 1, 2, 40, 16, 100), "",
                QemuBoard::kMps2An386}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(FirmwareFile, ErrnoIsNamedWhenUnreadable) {
  std::string error;
  EXPECT_FALSE(check_firmware_file("/nonexistent/firmware.elf", QemuBoard::kMicrobit, error));
  EXPECT_EQ(error, "cannot read /nonexistent/firmware.elf: No such file or directory");
}

TEST(QemuBoards, AreKnownByQemusNames) {
  // The start value differs from the first name parsed, and the second parse has to change it
  // back, so a parser that leaves `board` alone fails.
  QemuBoard board = QemuBoard::kMicrobit;
  ASSERT_TRUE(parse_qemu_board("mps2-an386", board));
  EXPECT_EQ(board, QemuBoard::kMps2An386);
  ASSERT_TRUE(parse_qemu_board("microbit", board));
  EXPECT_EQ(board, QemuBoard::kMicrobit);
  // Names match exactly, with case: neither capitals nor a near neighbour nor an empty name is
  // taken.
  EXPECT_FALSE(parse_qemu_board("MICROBIT", board));
  EXPECT_FALSE(parse_qemu_board("mps2-an385", board));
  EXPECT_FALSE(parse_qemu_board("", board));
  EXPECT_STREQ(qemu_board_name(QemuBoard::kMps2An386), "mps2-an386");
}

// Signal 0 sends nothing and only asks whether the pid exists. A zombie still exists, so true
// means that the process has ended and was also reaped.
bool process_gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// Gone, or a zombie that nobody of ours will reap: it runs no more.
bool process_ended(pid_t pid) {
  if (process_gone(pid)) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The state letter follows the program's name, which stands in parentheses and may hold a ')'
  // itself, hence the search from the end: "4711 (sleep) Z 1" gives " Z ". If the process vanished
  // after the check above, the line is empty and it counts as ended.
  const size_t paren = line.rfind(')');
  return paren == std::string::npos || line.compare(paren + 1, 3, " Z ") == 0 ||
         line.compare(paren + 1, 3, " X ") == 0;
}

// Polls until the run is over or five seconds have passed.
bool wait_until_ended(const QemuFirmware& firmware) {
  // The steady clock is not moved when the system's time is set. A false return means a timeout,
  // and the callers assert on it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!firmware.ended()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class QemuStart : public ToolFolderTest {
 public:
  // Public, because QemuOutlived's base list and the instantiation below name it from outside the
  // class.
  enum class Ending { kKilled, kExitWithoutStop };

 protected:
  QemuFirmwareOptions options_for(const std::string& qemu) {
    // start() checks the firmware file, so each test needs one that passes: the header is valid,
    // and the 16 bytes to load are zeros.
    write("firmware.elf", elf_file(1, 1, 2, 40, 16, 100));
    QemuFirmwareOptions options;
    options.elf = path("firmware.elf");
    options.qemu = qemu;
    options.output_fd = -1;
    return options;
  }
  // A stand-in for qemu: a script that writes `errors` and exits with `status`.
  std::string fake_qemu(const std::string& errors, int status) {
    // `errors` is used as printf's format inside single quotes: a backslash and an n become a line
    // end, while a quote or a percent sign would not come out as written.
    write("fake-qemu",
          "#!/bin/sh\nprintf '" + errors + "' >&2\nexit " + std::to_string(status) + "\n");
    chmod(path("fake-qemu").c_str(), 0700);
    return path("fake-qemu");
  }
};

TEST_F(QemuStart, MissingQemuIsOneLine) {
  // A bare name and a full path must both end in the same message.
  for (const std::string qemu : {"no-such-qemu-system-arm", "/nonexistent/qemu-system-arm"}) {
    QemuFirmware firmware;
    std::string error;
    EXPECT_FALSE(firmware.start(options_for(qemu), error));
    EXPECT_EQ(error, qemu + " was not found: install Debian's qemu-system-arm, or put it on PATH");
    EXPECT_EQ(firmware.pid(), -1);
  }
}

TEST_F(QemuStart, ABadFirmwareFileStartsNoQemu) {
  QemuFirmwareOptions options = options_for("qemu-system-arm");
  // This has to come after options_for(), which writes a good file under the same name.
  write("firmware.elf", "not a firmware");
  QemuFirmware firmware;
  std::string error;
  EXPECT_FALSE(firmware.start(options, error));
  EXPECT_EQ(error, options.elf + " is not an ELF file; give the firmware's .elf");
  EXPECT_EQ(firmware.pid(), -1);
}

TEST_F(QemuStart, AQemuThatFailsAtOnceIsReportedWithItsReason) {
  QemuFirmwareOptions options =
      options_for(fake_qemu("qemu-system-arm: -M microbit: unsupported machine\\n", 1));
  QemuFirmware firmware;
  std::string error;
  // start() succeeds even though the script exits with 1 at once: the process did start. What goes
  // wrong afterwards is told by failed() and message().
  ASSERT_TRUE(firmware.start(options, error)) << error;
  ASSERT_TRUE(wait_until_ended(firmware));
  EXPECT_TRUE(firmware.failed());
  EXPECT_EQ(firmware.message(), options.qemu + " could not run " + options.elf +
                                    ": qemu-system-arm: -M microbit: unsupported machine");
  EXPECT_EQ(firmware.pid(), -1);
}

TEST_F(QemuStart, AFirmwareThatLocksTheCoreUpIsReported) {
  // Real qemu on a file that passes the checks but holds no program: the
  // core faults at once, qemu prints a register dump after its reason and
  // aborts.
  QemuFirmwareOptions options = options_for("qemu-system-arm");
  QemuFirmware firmware;
  std::string error;
  ASSERT_TRUE(firmware.start(options, error)) << error;
  // Kept now, since pid() is -1 once the run is over.
  const pid_t pid = firmware.pid();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(wait_until_ended(firmware));
  EXPECT_TRUE(firmware.failed());
  // Only qemu's reason is quoted, without the register dump. The wording is qemu's own, so this
  // line is tied to what the installed qemu prints.
  EXPECT_EQ(firmware.message(), "qemu-system-arm running " + options.elf +
                                    " was killed by signal 6 (Aborted) after 0 frames: qemu: "
                                    "fatal: Lockup: can't escalate 3 to HardFault (current "
                                    "priority -1)");
  EXPECT_TRUE(process_gone(pid));
}

TEST_F(QemuStart, StopEndsARunningQemuByItsPid) {
  // A stand-in that would run for a minute.
  write("slow-qemu", "#!/bin/sh\nexec sleep 60\n");
  chmod(path("slow-qemu").c_str(), 0700);
  QemuFirmwareOptions options = options_for(path("slow-qemu"));
  // Declared outside the block below, because the object's destructor at the block's end is what
  // must stop the process, and the pid is checked after that.
  pid_t pid = -1;
  {
    QemuFirmware firmware;
    std::string error;
    ASSERT_TRUE(firmware.start(options, error)) << error;
    pid = firmware.pid();
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(firmware.ended());
    // The sleep never reads its input; the keys must not keep the object from ending it.
    firmware.send_keys("typed into nothing\n");
  }
  EXPECT_TRUE(process_gone(pid));
}

// The process that started qemu ends without stopping it: killed outright,
// or through exit() with the object never destroyed. qemu goes with it.
class QemuOutlived : public QemuStart, public ::testing::WithParamInterface<QemuStart::Ending> {};

TEST_P(QemuOutlived, NeverOutlivesItsStarter) {
  write("slow-qemu", "#!/bin/sh\nexec sleep 60\n");
  chmod(path("slow-qemu").c_str(), 0700);
  const QemuFirmwareOptions options = options_for(path("slow-qemu"));
  // Carries qemu's pid from the forked starter to the test, which has no other way to learn it.
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t starter = fork();
  ASSERT_GE(starter, 0);
  if (starter == 0) {
    close(report[0]);
    auto* firmware = new QemuFirmware;  // never destroyed
    std::string error;
    // A failed start is sent as -1, so that it fails the test's own check on the pid; an assertion
    // in the child would not reach the parent.
    pid_t pid = firmware->start(options, error) ? firmware->pid() : -1;
    // The leading :: is needed, as the fixture's own write() hides the system call.
    if (::write(report[1], &pid, sizeof pid) != sizeof pid) _exit(2);
    if (GetParam() == Ending::kExitWithoutStop) std::exit(0);
    // pause() returns after a handled signal, so it is repeated. The child must not leave this
    // block, or it would go on as a second test run.
    for (;;) pause();
  }
  // As long as the parent held a write end, a starter that died without writing would leave the
  // read below waiting for ever.
  close(report[1]);
  pid_t qemu = -1;
  ASSERT_EQ(::read(report[0], &qemu, sizeof qemu), static_cast<ssize_t>(sizeof qemu));
  close(report[0]);
  ASSERT_GT(qemu, 0);
  // Sent only after the pid has arrived, so qemu is running by then. SIGKILL cannot be caught, so
  // the starter gets no chance to clean up.
  if (GetParam() == Ending::kKilled) kill(starter, SIGKILL);
  int status = 0;
  // Reaps the starter only. qemu is not this process's child and cannot be waited for, hence the
  // polling, and process_ended() rather than process_gone(): a zombie left to another parent is
  // enough.
  ASSERT_EQ(waitpid(starter, &status, 0), starter);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!process_ended(qemu) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(process_ended(qemu)) << "qemu " << qemu << " still runs";
}

INSTANTIATE_TEST_SUITE_P(QemuStart, QemuOutlived,
                         ::testing::Values(QemuStart::Ending::kKilled,
                                           QemuStart::Ending::kExitWithoutStop),
                         [](const auto& param_info) {
                           // The enum's values have no printable names, and a test's name may hold
                           // only letters and digits.
                           return param_info.param == QemuStart::Ending::kKilled
                                      ? std::string("Killed")
                                      : std::string("ExitWithoutStop");
                         });

}  // namespace
