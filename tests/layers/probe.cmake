cmake_minimum_required(VERSION 3.25)
# Builds one probe target and passes when exactly the denied headers failed
# to resolve: each denied file stops at "HEADER: No such file" (g++) or
# "'HEADER' file not found" (clang), and nothing else (the allowed file
# included) has an error.
# -DBUILD_DIR=... -DTARGET=probe_x "-DDENIED=a.h;b.h"
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET} -- -k 0
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
set(log "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "${TARGET} compiled, so a header above its layer resolved:\n${log}")
endif()
set(expected 0)
foreach(h ${DENIED})
  math(EXPR expected "${expected} + 1")
  string(FIND "${log}" "${h}: No such file" at)
  string(FIND "${log}" "'${h}' file not found" clang_at)
  if(at EQUAL -1 AND clang_at EQUAL -1)
    message(FATAL_ERROR "${TARGET}: \"${h}\" was not refused as unresolvable:\n${log}")
  endif()
endforeach()
string(REGEX MATCHALL "error:" errors "${log}")
list(LENGTH errors n)
if(NOT n EQUAL expected)
  message(FATAL_ERROR "${TARGET}: ${n} errors where ${expected} refused headers were expected "
                      "(the allowed includes must compile):\n${log}")
endif()
message(STATUS "${TARGET}: ${expected} headers above the layer refused; the allowed ones compile")
