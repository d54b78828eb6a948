# Configures, builds and runs a consumer project out of tree, the way a user
# of the package would:
#   cmake -DCONSUMER=DIR -DWORK=DIR -DWAY=subdirectory|installed
#         -DPANEL_SOURCE=DIR -DPANEL_BUILD=DIR [-DRUN=program]
#         [-DEXTRA_CONFIGURE=a;b] [-DCONSUMER_FLAGS=flags] -P run_consumer.cmake
#
# subdirectory: the consumer adds PANEL_SOURCE with add_subdirectory.
# installed:    PANEL_BUILD is installed into WORK/prefix first, and the
#               consumer finds it with find_package through CMAKE_PREFIX_PATH.
# Either way the consumer's configure runs with the packages that only our
# tests, benchmarks and window use switched off, so a consumer that needs
# any of them fails here.
foreach(required CONSUMER WORK WAY PANEL_SOURCE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "run_consumer: ${required} is not set")
  endif()
endforeach()
if(NOT RUN)
  set(RUN consumer)
endif()

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}")
  endif()
  message(STATUS "${what}: ok")
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

set(configure_args
  -S ${CONSUMER} -B ${WORK}/build
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_DISABLE_FIND_PACKAGE_SFML=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON
  ${EXTRA_CONFIGURE})
if(CONSUMER_FLAGS)
  list(APPEND configure_args "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}"
       "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}")
endif()

if(WAY STREQUAL "subdirectory")
  list(APPEND configure_args -DONE_BIT_PANEL_SOURCE=${PANEL_SOURCE})
elseif(WAY STREQUAL "installed")
  run_step("install into ${WORK}/prefix" ${CMAKE_COMMAND} --install ${PANEL_BUILD}
           --prefix ${WORK}/prefix)
  list(APPEND configure_args -DCMAKE_PREFIX_PATH=${WORK}/prefix)
else()
  message(FATAL_ERROR "run_consumer: WAY must be subdirectory or installed, not ${WAY}")
endif()

run_step("configure" ${CMAKE_COMMAND} ${configure_args})
run_step("build" ${CMAKE_COMMAND} --build ${WORK}/build -j 2)
run_step("run ${RUN}" ${WORK}/build/${RUN})
message(STATUS "${step_output}")
