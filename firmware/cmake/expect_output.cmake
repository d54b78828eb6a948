cmake_policy(VERSION 3.18)
# Runs a program under qemu and fails unless it ends with status 0 having
# written exactly the text of EXPECTED, byte for byte; "<NUL>" there stands
# for a NUL byte.
#   cmake "-DQEMU=qemu-system-arm;-M;..." -DPROGRAM=file.elf -DEXPECTED=file.txt
#         -DOUT=file -P expect_output.cmake
execute_process(COMMAND ${QEMU} -kernel ${PROGRAM} OUTPUT_FILE ${OUT} ERROR_VARIABLE errors
                RESULT_VARIABLE status TIMEOUT 100)
# CMake's strings end at a NUL byte, so the output is read in hex, compared
# in hex, and shown with "<NUL>" for each NUL byte.
file(READ ${OUT} written_hex HEX)
string(REGEX MATCHALL ".." written_bytes "${written_hex}")
set(written "")
foreach(byte IN LISTS written_bytes)
  math(EXPR code "0x${byte}")
  if(code EQUAL 0)
    string(APPEND written "<NUL>")
  else()
    string(ASCII ${code} character)
    string(APPEND written "${character}")
  endif()
endforeach()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} under qemu failed (${status}):\n${written}${errors}")
endif()
file(READ ${EXPECTED} expected)
string(HEX "${expected}" expected_hex)
string(HEX "<NUL>" nul_hex)
string(REPLACE "${nul_hex}" "00" expected_hex "${expected_hex}")
if(NOT written_hex STREQUAL expected_hex)
  message(FATAL_ERROR "${PROGRAM} wrote (all of it in ${OUT}):\n${written}\n"
                      "and should have written:\n${expected}")
endif()
message(STATUS "${PROGRAM} wrote what ${EXPECTED} holds")
