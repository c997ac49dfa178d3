# Runs one test command and passes only when it ends as it should: with the
# expected exit code and, when a pattern is given, with output (stdout and
# stderr together) that matches it. CTest alone checks one or the other: its
# PASS_REGULAR_EXPRESSION ignores the exit code, so a program that prints the
# expected lines and then crashes passes; and the exit code alone passes a
# program that Wine reports as 0 after it died (a stack overflow inside the
# exception dispatcher ends that way). kelvane_checked_test in
# cmake/Kelvane.cmake makes such tests.
#
#   cmake -DEXIT_CODE=<n> [-DOUTPUT=<regex>] [-DTIMEOUT=<s>] -P run-checked.cmake -- <command> [args...]
#
# The regex is CMake's, as for PASS_REGULAR_EXPRESSION. The command's output
# is shown either way.
cmake_minimum_required(VERSION 3.20)

set(command)
set(seen_separator FALSE)
foreach(i RANGE 1 ${CMAKE_ARGC})
  if(i EQUAL CMAKE_ARGC)
    break()
  endif()
  if(seen_separator)
    # A semicolon inside an argument must not split it into two.
    string(REPLACE ";" "\\;" argument "${CMAKE_ARGV${i}}")
    list(APPEND command "${argument}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(seen_separator TRUE)
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "run-checked: no command after --")
endif()
if(NOT DEFINED EXIT_CODE)
  set(EXIT_CODE 0)
endif()
set(limit)
if(DEFINED TIMEOUT)
  set(limit TIMEOUT ${TIMEOUT})
endif()

execute_process(COMMAND ${command} RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output ${limit})
message(NOTICE "${output}")

set(wrong)
if(NOT code STREQUAL EXIT_CODE)
  list(APPEND wrong "the command ended with '${code}', not with exit code ${EXIT_CODE}")
endif()
if(DEFINED OUTPUT AND NOT OUTPUT STREQUAL "" AND NOT output MATCHES "${OUTPUT}")
  list(APPEND wrong "its output does not match the expected pattern:\n${OUTPUT}")
endif()
if(wrong)
  list(JOIN wrong "\n" text)
  message(FATAL_ERROR "run-checked: ${text}")
endif()
