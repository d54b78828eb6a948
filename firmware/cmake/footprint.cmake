cmake_policy(VERSION 3.18)
# Measures the footprint programs of one core with arm-none-eabi-size and
# checks each figure against the recorded budget: more than 10 % over it
# fails. Flash is text + data (code, constant data, the small tables beside
# them and the initial values of .data), RAM is data + bss; each figure is
# the program's less the baseline's, what that part of the renderer adds.
#   cmake -DSIZE=arm-none-eabi-size -DCORE=m0plus "-DPROGRAMS=name=file|..."
#         -DBUDGET=footprint_budget.txt -DOUT=footprint.txt [-DRECORD=ON]
#         -P footprint.cmake
set(names "")
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")
foreach(entry IN LISTS PROGRAMS)
  string(REGEX REPLACE "=.*" "" name "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" file "${entry}")
  execute_process(COMMAND ${SIZE} --format=berkeley ${file} OUTPUT_VARIABLE out
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SIZE} could not read ${file}")
  endif()
  string(REGEX MATCH "\n[ \t]*([0-9]+)[ \t]+([0-9]+)[ \t]+([0-9]+)" row "${out}")
  math(EXPR flash_${name} "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2}")
  math(EXPR ram_${name} "${CMAKE_MATCH_2} + ${CMAKE_MATCH_3}")
  list(APPEND names ${name})
endforeach()
list(REMOVE_ITEM names baseline)

# The budget: lines "core program flash ram" in bytes; # starts a comment.
set(budget_lines "")
if(EXISTS ${BUDGET})
  file(STRINGS ${BUDGET} budget_lines)
endif()
foreach(line IN LISTS budget_lines)
  if(line MATCHES "^([a-z0-9]+)[ \t]+([a-z_0-9]+)[ \t]+([0-9]+)[ \t]+([0-9]+)")
    if(CMAKE_MATCH_1 STREQUAL CORE)
      set(budget_flash_${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
      set(budget_ram_${CMAKE_MATCH_2} ${CMAKE_MATCH_4})
    endif()
  endif()
endforeach()

# The figures of this core, as printed and as recorded: "core program flash ram".
set(table "")
set(failures "")
foreach(name IN LISTS names)
  math(EXPR flash "${flash_${name}} - ${flash_baseline}")
  math(EXPR ram "${ram_${name}} - ${ram_baseline}")
  string(APPEND table "${CORE} ${name} ${flash} ${ram}\n")
  foreach(kind flash ram)
    if(NOT DEFINED budget_${kind}_${name})
      list(APPEND failures "${name}: no ${kind} budget recorded for ${CORE}")
      continue()
    endif()
    set(budget ${budget_${kind}_${name}})
    # Over by more than 10 %: 10 * measured > 11 * budget, in integers.
    math(EXPR scaled_measure "10 * ${${kind}}")
    math(EXPR scaled_budget "11 * ${budget}")
    if(scaled_measure GREATER scaled_budget)
      list(APPEND failures "${name}: ${kind} ${${kind}} bytes, budget ${budget} (+10 % allowed)")
    endif()
  endforeach()
endforeach()

file(WRITE ${OUT}.tmp "${table}")
file(RENAME ${OUT}.tmp ${OUT})
message("footprint on ${CORE} (program flash ram, bytes over the baseline):\n${table}")

if(RECORD)
  # Keep the other core's lines and the comments; replace this core's.
  set(kept "")
  foreach(line IN LISTS budget_lines)
    if(NOT line MATCHES "^${CORE}[ \t]")
      string(APPEND kept "${line}\n")
    endif()
  endforeach()
  file(WRITE ${BUDGET}.tmp "${kept}${table}")
  file(RENAME ${BUDGET}.tmp ${BUDGET})
  message("recorded as the budget of ${CORE} in ${BUDGET}")
elseif(failures)
  string(REPLACE ";" "\n  " failures "${failures}")
  message(FATAL_ERROR "footprint over budget on ${CORE}:\n  ${failures}\n"
                      "If the growth is meant, record the new figures: "
                      "cmake --build BUILD --target footprint_record")
endif()
