cmake_policy(VERSION 3.18)
# Runs the instruction-count benchmark under qemu with the insn_count plugin
# and prints one line per operation: its name and the instructions it
# executed, the markers' own cost taken off.
# The first two pairs are the markers alone and 100 nop instructions; their
# raw counts must be 1 and 101, or the counts are not exact and the script
# fails.
#   cmake "-DQEMU=qemu-system-arm;-M;..." -DPLUGIN=libinsn_count.so
#         -DPROGRAM=insn_bench.elf -DCORE=m0plus [-DOUT=file] -P insn_counts.cmake
if(NOT EXISTS "${PLUGIN}")
  message(FATAL_ERROR "no insn_count plugin at '${PLUGIN}': build the host build first "
                      "(cmake -S firmware -B HOST && cmake --build HOST) and give "
                      "-DPANEL_INSN_PLUGIN=HOST/libinsn_count.so")
endif()
execute_process(COMMAND ${QEMU} -plugin ${PLUGIN} -d plugin -kernel ${PROGRAM}
                OUTPUT_VARIABLE names ERROR_VARIABLE counts RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} under qemu failed (${status}):\n${names}${counts}")
endif()
string(REGEX MATCHALL "insn_count [0-9]+" count_lines "${counts}")
string(REPLACE "\n" ";" name_lines "${names}")
list(FILTER name_lines EXCLUDE REGEX "^$")
list(LENGTH name_lines name_count)
list(LENGTH count_lines pair_count)
if(NOT name_count EQUAL pair_count OR name_count LESS 3)
  message(FATAL_ERROR "${name_count} operations but ${pair_count} counts:\n${names}${counts}")
endif()
list(GET count_lines 0 empty)
string(REPLACE "insn_count " "" empty "${empty}")
list(GET count_lines 1 nops)
string(REPLACE "insn_count " "" nops "${nops}")
if(NOT empty EQUAL 1 OR NOT nops EQUAL 101)
  message(FATAL_ERROR "the plugin counted ${empty} instructions for the marker alone (1 expected) "
                      "and ${nops} for 100 nop and the marker (101 expected)")
endif()
set(report "instructions on ${CORE}, each operation once:\n")
math(EXPR last "${name_count} - 1")
foreach(i RANGE 2 ${last})
  list(GET name_lines ${i} name)
  list(GET count_lines ${i} count)
  string(REPLACE "insn_count " "" count "${count}")
  math(EXPR count "${count} - ${empty}")
  string(LENGTH "${name}" length)
  math(EXPR pad "40 - ${length}")
  string(REPEAT " " ${pad} spaces)
  string(APPEND report "  ${name}${spaces}${count}\n")
endforeach()
message("${report}")
if(OUT)
  file(WRITE ${OUT}.tmp "${report}")
  file(RENAME ${OUT}.tmp ${OUT})
endif()
