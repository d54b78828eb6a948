// A stand-in for qemu-system-arm, for tests of a window program's
// --from-qemu that need no firmware: a shell script that acts as a firmware
// would, finding its frame channel on its semihosting command line and
// writing frames there, and an ELF file that passes the checks made before
// qemu starts.
#ifndef TESTS_FIRMWARE_STAND_IN_H
#define TESTS_FIRMWARE_STAND_IN_H

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// 32-bit ARM, linked, with nothing to load.
inline std::string checked_elf() {
  std::string elf(84, '\0');
  elf[0] = 0x7f;
  elf.replace(1, 3, "ELF");
  elf[4] = elf[5] = 1;
  elf[16] = 2;
  elf[18] = 40;
  elf[28] = 52;
  elf[42] = 32;
  elf[44] = 1;
  return elf;
}

// Shell lines that send one frame of `width` x 300 pixels on the channel:
// its header with `sequence`, then 15000 bytes of the octal value `fill`.
inline std::string stand_in_frame(int sequence, const char* fill, int width = 400) {
  char header[160];
  std::snprintf(header, sizeof header,
                "printf 'PNLF\\%03o\\0\\0\\0\\%03o\\%03o\\054\\001' >> \"$channel\"\n", sequence,
                width & 0xFF, width >> 8);
  return header + std::string("head -c 15000 /dev/zero | tr '\\0' '\\") + fill +
         "' >> \"$channel\"\n";
}

// Writes `dir`/qemu-system-arm running `body` once it has found its
// channel, and returns a PATH that finds it first.
inline std::string write_stand_in(const std::string& dir, const std::string& body) {
  const std::string program = dir + "/qemu-system-arm";
  std::ofstream(program)
      << "#!/bin/sh\n"
      << "channel=$(printf '%s\\n' \"$@\" | sed -n 's/.*,arg=--panel-frames=//p')\n"
      << body << "\n";
  chmod(program.c_str(), 0700);
  const char* path = std::getenv("PATH");
  return dir + ":" + (path != nullptr ? path : "/usr/bin:/bin");
}

#endif  // TESTS_FIRMWARE_STAND_IN_H
