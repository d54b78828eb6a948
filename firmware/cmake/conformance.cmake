# Runs the conformance program on the host and under qemu and fails unless
# both print the same lines, ending with "done".
#   cmake -DHOST_PROGRAM=... -DTARGET_PROGRAM=... "-DQEMU=qemu-system-arm;-M;..."
#         -DOUT=prefix -P conformance.cmake
execute_process(COMMAND ${HOST_PROGRAM} OUTPUT_VARIABLE host RESULT_VARIABLE host_status
                TIMEOUT 60)
if(NOT host_status EQUAL 0)
  message(FATAL_ERROR "${HOST_PROGRAM} failed (${host_status}):\n${host}")
endif()
execute_process(COMMAND ${QEMU} -kernel ${TARGET_PROGRAM} OUTPUT_VARIABLE target
                ERROR_VARIABLE target_errors RESULT_VARIABLE target_status TIMEOUT 100)
file(WRITE ${OUT}-host.txt "${host}")
file(WRITE ${OUT}-target.txt "${target}")
if(NOT target_status EQUAL 0)
  message(FATAL_ERROR "${TARGET_PROGRAM} under qemu failed (${target_status}):\n"
                      "${target}${target_errors}")
endif()
if(NOT host MATCHES "done\n$")
  message(FATAL_ERROR "the host's run did not finish:\n${host}")
endif()
if(NOT host STREQUAL target)
  string(REPLACE "\n" ";" host_lines "${host}")
  string(REPLACE "\n" ";" target_lines "${target}")
  set(report "")
  list(LENGTH host_lines count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET host_lines ${i} h)
    set(t "(missing)")
    list(LENGTH target_lines target_count)
    if(i LESS target_count)
      list(GET target_lines ${i} t)
    endif()
    if(NOT h STREQUAL t)
      string(APPEND report "  host:   ${h}\n  target: ${t}\n")
    endif()
  endforeach()
  message(FATAL_ERROR "the core drew other pixels than the host:\n${report}"
                      "(all lines in ${OUT}-host.txt and ${OUT}-target.txt)")
endif()
list(LENGTH host count)
string(REGEX MATCHALL "\n" newlines "${host}")
list(LENGTH newlines line_count)
message(STATUS "${line_count} lines, identical on the host and the core")
