cmake_policy(VERSION 3.18)
# The README's firmware CMakeLists.txt, as a user would use it: copied into
# a project of its own with a main.cpp, start-up code and a linker script
# for the emulated board, cross-built with a core's toolchain file and run
# under qemu, where it must print the two letters it draws. Two ways:
# - WAY=subdirectory: this repository beside it as one-bit-panel/, and no
#   other setting, so the cross build makes its own host tools;
# - WAY=installed: this repository cross-built at the top level with the
#   host tools from HOST_TOOLS (PANEL_HOST_TOOLS_DIR) and installed, and the
#   example's add_subdirectory line replaced by find_package.
#   cmake -DWAY=... -DSOURCE=repo -DWORK=dir -DTOOLCHAIN=file -DBOARD=microbit
#         [-DHOST_TOOLS=dir] "-DQEMU=qemu-system-arm;-M;..." -P readme_example.cmake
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

set(project "${CMAKE_MATCH_1}")

# Runs one step, and fails with its output when it fails.
function(run_step what)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the firmware example (${WAY}) failed to ${what}:\n${out}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/board)
set(consumer_flags "")
if(WAY STREQUAL "subdirectory")
  file(CREATE_LINK ${SOURCE} ${WORK}/one-bit-panel SYMBOLIC)
elseif(WAY STREQUAL "installed")
  string(REPLACE "add_subdirectory(one-bit-panel)" "find_package(OneBitPanel 1.0 CONFIG REQUIRED)"
                 project "${project}")
  run_step("configure the renderer" ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/panel-build
           --toolchain ${TOOLCHAIN} -DCMAKE_BUILD_TYPE=MinSizeRel -DPANEL_HOST_TOOLS_DIR=${HOST_TOOLS})
  run_step("build the renderer" ${CMAKE_COMMAND} --build ${WORK}/panel-build -j 2)
  run_step("install the renderer" ${CMAKE_COMMAND} --install ${WORK}/panel-build
           --prefix ${WORK}/prefix)
  set(consumer_flags -DCMAKE_PREFIX_PATH=${WORK}/prefix)
else()
  message(FATAL_ERROR "WAY is subdirectory or installed, not '${WAY}'")
endif()
file(WRITE ${WORK}/CMakeLists.txt "${project}")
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

run_step(configure ${CMAKE_COMMAND} -S ${WORK} -B ${WORK}/build --toolchain ${TOOLCHAIN}
         -DCMAKE_BUILD_TYPE=MinSizeRel ${consumer_flags})
run_step(build ${CMAKE_COMMAND} --build ${WORK}/build -j 2)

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
  message(FATAL_ERROR "the README's firmware (${WAY}) drew under qemu (status ${status}):\n"
                      "${picture}${errors}\nand should have drawn:\n${expected}")
endif()
message(STATUS "the README's firmware example (${WAY}) builds and draws its letters")
