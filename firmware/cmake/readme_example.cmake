cmake_policy(VERSION 3.18)
# The README's firmware CMakeLists.txt, as a user would use it: copied into
# a project of its own beside this repository (as one-bit-panel/), with a
# main.cpp, start-up code and a linker script for the emulated board;
# configured with a core's toolchain file and nothing else (so the host
# tools are built by the cross build itself), built, and run under qemu,
# where it must print the two letters it draws.
#   cmake -DSOURCE=repo -DWORK=dir -DTOOLCHAIN=file -DBOARD=microbit
#         "-DQEMU=qemu-system-arm;-M;..." -P readme_example.cmake
file(READ ${SOURCE}/README.md readme)
string(FIND "${readme}" "## On a microcontroller" at)
if(at LESS 0)
  message(FATAL_ERROR "README.md has no section 'On a microcontroller'")
endif()
string(SUBSTRING "${readme}" ${at} -1 readme)
string(REGEX MATCH "```cmake\n([^`]*)```" block "${readme}")
if(NOT block)
  message(FATAL_ERROR "the README's firmware section shows no CMakeLists.txt")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/board)
file(WRITE ${WORK}/CMakeLists.txt "${CMAKE_MATCH_1}")
file(CREATE_LINK ${SOURCE} ${WORK}/one-bit-panel SYMBOLIC)
set(board ${SOURCE}/firmware/board)
file(COPY ${board}/board.h DESTINATION ${WORK}/board)
file(COPY ${SOURCE}/firmware/readme_example/main.cpp DESTINATION ${WORK})
file(READ ${board}/startup.cpp startup)
file(READ ${board}/semihosting.cpp semihosting)
file(WRITE ${WORK}/startup.cpp "${startup}\n${semihosting}")
file(READ ${board}/${BOARD}.ld script)
file(READ ${board}/sections.ld sections)
string(REPLACE "INCLUDE sections.ld" "${sections}" script "${script}")
file(WRITE ${WORK}/board.ld "${script}")

foreach(step configure build)
  if(step STREQUAL "configure")
    set(command ${CMAKE_COMMAND} -S ${WORK} -B ${WORK}/build --toolchain ${TOOLCHAIN}
                -DCMAKE_BUILD_TYPE=MinSizeRel)
  else()
    set(command ${CMAKE_COMMAND} --build ${WORK}/build -j 2)
  endif()
  execute_process(COMMAND ${command} OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the README's firmware example failed to ${step}:\n${out}")
  endif()
endforeach()

execute_process(COMMAND ${QEMU} -kernel ${WORK}/build/my_firmware.elf OUTPUT_VARIABLE picture
                ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
set(expected
    "........\n"
    "###.###.\n"
    ".#...#..\n"
    ".#...#..\n"
    ".#...#..\n"
    ".#...#..\n"
    "........\n")
string(CONCAT expected ${expected})
if(NOT status EQUAL 0 OR NOT picture STREQUAL expected)
  message(FATAL_ERROR "the README's firmware drew under qemu (status ${status}):\n"
                      "${picture}${errors}\nand should have drawn:\n${expected}")
endif()
message(STATUS "the README's firmware example builds and draws its letters")
