cmake_policy(VERSION 3.18)
# The firmware consumer (tests/consumers/firmware, with the font and the
# picture of tests/consumers/tools) cross-built out of tree and run under
# qemu, where it must print the text the README shows. Two ways:
#
# WAY=readme: the README's section "On a microcontroller" followed as a
#   user follows it. Its sh blocks run one by one with bash in WORK, where
#   one-bit-panel is this repository, my_firmware the consumer and HOME is
#   WORK/home: they install the package for the build machine and cross-built
#   for the M0+, copy the board's files and build and run the firmware,
#   which finds the renderer in the core's installation and the host tools
#   through find_package of the host's. The last block's output must be the
#   README's text block. Then, against the same installations:
#   - the host tools given by PANEL_HOST_TOOLS_DIR instead, built and run;
#   - the host installation first on CMAKE_PREFIX_PATH: the core's package
#     must still be the one found;
#   - no host tools: the configuration must stop, saying what to do;
#   - the core's package built as the README's commands build it: MinSizeRel.
# WAY=subdirectory: the consumer with this repository as a folder of its
#   own (add_subdirectory in place of find_package), cross-built with
#   TOOLCHAIN for BOARD, so the build makes its own host tools.
#
#   cmake -DWAY=readme|subdirectory -DSOURCE=repo -DWORK=dir -DTOOLCHAIN=file
#         -DBOARD=microbit "-DQEMU=qemu-system-arm;-M;..." -P run_firmware_consumer.cmake
foreach(required WAY SOURCE WORK TOOLCHAIN BOARD QEMU)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "run_firmware_consumer: ${required} is not set")
  endif()
endforeach()

file(READ ${SOURCE}/README.md readme)
string(FIND "${readme}" "\n## On a microcontroller\n" at)
if(at LESS 0)
  message(FATAL_ERROR "README.md has no section 'On a microcontroller'")
endif()
string(SUBSTRING "${readme}" ${at} -1 section)
string(SUBSTRING "${section}" 1 -1 section)
string(FIND "${section}" "\n## " end)
string(SUBSTRING "${section}" 0 ${end} section)

# The fenced blocks of one kind in the section, in order, as a list whose
# items are the blocks with ";" kept as "<semicolon>".
function(blocks_of kind out)
  string(REPLACE ";" "<semicolon>" text "${section}")
  string(REGEX MATCHALL "```${kind}\n[^`]*```" found "${text}")
  set(blocks "")
  foreach(block IN LISTS found)
    string(REGEX REPLACE "^```${kind}\n" "" block "${block}")
    string(REGEX REPLACE "```$" "" block "${block}")
    list(APPEND blocks "${block}")
  endforeach()
  set(${out} "${blocks}" PARENT_SCOPE)
endfunction()

set(consumer ${SOURCE}/tests/consumers/firmware)
file(READ ${consumer}/CMakeLists.txt project_file)
blocks_of(cmake cmake_blocks)
list(GET cmake_blocks 0 shown)
string(REPLACE "<semicolon>" ";" shown "${shown}")
if(NOT shown STREQUAL project_file)
  message(FATAL_ERROR "the README's firmware section should show "
                      "tests/consumers/firmware/CMakeLists.txt as it is:\n${project_file}")
endif()
blocks_of(text text_blocks)
list(GET text_blocks 0 expected)
string(REPLACE "<semicolon>" ";" expected "${expected}")

# Runs one step, and fails with its output when it fails; keeps its
# standard output in step_output.
function(run_step what)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE errors
                  RESULT_VARIABLE status WORKING_DIRECTORY ${WORK})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the firmware consumer (${WAY}) failed to ${what}:\n${out}${errors}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_drawn what picture)
  if(NOT picture STREQUAL expected)
    message(FATAL_ERROR "the firmware (${what}) printed under qemu:\n${picture}\n"
                        "and should have printed, as the README shows:\n${expected}")
  endif()
  message(STATUS "the firmware (${what}) draws what the README shows")
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/my_firmware)
file(CREATE_LINK ${SOURCE} ${WORK}/one-bit-panel SYMBOLIC)
file(COPY ${consumer}/CMakeLists.txt ${consumer}/main.cpp
          ${SOURCE}/tests/consumers/tools/digits.font ${SOURCE}/tests/consumers/tools/arrow.pbm
     DESTINATION ${WORK}/my_firmware)
# Builds without -j use this many jobs.
set(ENV{CMAKE_BUILD_PARALLEL_LEVEL} 2)

if(WAY STREQUAL "subdirectory")
  file(COPY ${SOURCE}/firmware/board DESTINATION ${WORK}/my_firmware)
  string(REPLACE "find_package(OneBitPanel 1.0 CONFIG REQUIRED)" "add_subdirectory(one-bit-panel)"
                 project_file "${project_file}")
  string(REPLACE "microbit.ld" "${BOARD}.ld" project_file "${project_file}")
  file(WRITE ${WORK}/my_firmware/CMakeLists.txt "${project_file}")
  file(CREATE_LINK ${SOURCE} ${WORK}/my_firmware/one-bit-panel SYMBOLIC)
  run_step(configure ${CMAKE_COMMAND} -S my_firmware -B build --toolchain ${TOOLCHAIN})
  run_step(build ${CMAKE_COMMAND} --build build)
  run_step("run on ${BOARD}" ${QEMU} -kernel build/my_firmware.elf)
  expect_drawn("sources as a folder, ${BOARD}" "${step_output}")
  return()
elseif(NOT WAY STREQUAL "readme")
  message(FATAL_ERROR "WAY is readme or subdirectory, not '${WAY}'")
endif()

# A home of its own, apart from the sources, for the installations.
file(MAKE_DIRECTORY ${WORK}/home)
set(ENV{HOME} ${WORK}/home)
blocks_of(sh sh_blocks)
list(LENGTH sh_blocks count)
if(count LESS 2)
  message(FATAL_ERROR "the README's firmware section shows ${count} sh blocks: the commands "
                      "that install, build and run the firmware")
endif()
set(number 0)
foreach(block IN LISTS sh_blocks)
  math(EXPR number "${number} + 1")
  string(REPLACE "<semicolon>" ";" block "${block}")
  file(WRITE ${WORK}/step${number}.sh "${block}")
  run_step("run the README's commands ${number} of ${count}:\n${block}"
           bash -euo pipefail ${WORK}/step${number}.sh)
endforeach()
expect_drawn("the README's commands" "${step_output}")

set(toolchain ${SOURCE}/firmware/cmake/cortex-m0plus.cmake)
set(core ${WORK}/home/panel-m0plus)
set(host ${WORK}/home/panel-host)

run_step("configure with PANEL_HOST_TOOLS_DIR" ${CMAKE_COMMAND} -S my_firmware -B build-by-folder
         --toolchain ${toolchain} -DCMAKE_PREFIX_PATH=${core} -DPANEL_HOST_TOOLS_DIR=${host}/bin)
run_step("build with PANEL_HOST_TOOLS_DIR" ${CMAKE_COMMAND} --build build-by-folder)
run_step("run the firmware built with PANEL_HOST_TOOLS_DIR" ${QEMU}
         -kernel build-by-folder/my_firmware.elf)
expect_drawn("host tools by PANEL_HOST_TOOLS_DIR" "${step_output}")

execute_process(COMMAND ${CMAKE_COMMAND} -S my_firmware -B build-host-first --toolchain ${toolchain}
                        "-DCMAKE_PREFIX_PATH=${host};${core}"
                WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE out ERROR_VARIABLE errors
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "with the host installation first on CMAKE_PREFIX_PATH, the cross build "
                      "failed to configure:\n${out}${errors}")
endif()
file(STRINGS ${WORK}/build-host-first/CMakeCache.txt found REGEX "^OneBitPanel_DIR:")
if(NOT found STREQUAL "OneBitPanel_DIR:PATH=${core}/lib/cmake/OneBitPanel")
  message(FATAL_ERROR "with the host installation first on CMAKE_PREFIX_PATH, the cross build "
                      "found the wrong package: ${found}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -S my_firmware -B build-no-tools --toolchain ${toolchain}
                        -DCMAKE_PREFIX_PATH=${core}
                WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE out ERROR_VARIABLE errors
                RESULT_VARIABLE status)
string(REGEX REPLACE "[ \t\n]+" " " said "${errors}")
if(status EQUAL 0 OR NOT said MATCHES "panel_add_font: the host tool OneBitPanel::font_pack is not known here.*PANEL_HOST_TOOLS_DIR")
  message(FATAL_ERROR "without host tools, configuring should stop and say where to find them; "
                      "it ended with status ${status}:\n${out}${errors}")
endif()

file(STRINGS ${WORK}/build-m0plus/CMakeCache.txt build_type REGEX "^CMAKE_BUILD_TYPE:")
if(NOT build_type STREQUAL "CMAKE_BUILD_TYPE:STRING=MinSizeRel")
  message(FATAL_ERROR "the core's package is built as ${build_type}, not MinSizeRel")
endif()
message(STATUS "the README's firmware commands work as shown, and both ways to the host tools")
