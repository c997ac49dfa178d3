# Shared build settings and helpers for every subsystem.

# Warnings as errors on our own code; x87/SSE contraction off so goldens
# compare the same on every build.
set(KELVANE_WARNINGS -Wall -Wextra -Werror -ffp-contract=off)

if(WIN32)
  # The runtime is linked statically: the DLL and the test programs import
  # only Windows system DLLs.
  add_link_options(-static -static-libgcc -static-libstdc++)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX STRICT _WIN32_WINNT=0x0601)
  # Our doubles are computed on SSE2, as natively, not on the x87 unit, whose
  # every dependent operation costs twice as much (a frame of a run makes
  # some hundred); every processor that runs a supported Windows has SSE2.
  # The exports set SSE's control register as they set the x87 word
  # (core/FPU.h).
  add_compile_options(-msse2 -mfpmath=sse)
  # The stand-in host and its tests keep the x87 alone, as a host of the
  # plug-in's kind is built (host/ and tests/host/ add these): the plug-in
  # then meets the host's x87 code at every call, as it will.
  set(KELVANE_HOST_FP_OPTIONS -mno-sse -mfpmath=387)
elseif(KELVANE_FUZZ)
  # Everything instrumented for the fuzzer's coverage and checked by the
  # sanitizers; only the fuzz targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(KELVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# kelvane_library(name SOURCES...) : a static library of our code.
function(kelvane_library name)
  add_library(${name} STATIC ${ARGN})
  target_compile_options(${name} PRIVATE ${KELVANE_WARNINGS})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# kelvane_checked_test(NAME name [EXIT_CODE n] [OUTPUT regex] [TIMEOUT s]
#                      COMMAND program args...)
# A test that passes only when the command ends with EXIT_CODE (default 0)
# and, given OUTPUT, prints something that matches it; tools/run-checked.cmake
# says why CTest's own checks are not enough. Use it instead of
# PASS_REGULAR_EXPRESSION and WILL_FAIL, which let a crash pass. A program
# that is one of our targets runs through the cross-compiling emulator (Wine
# for the win32 build), as add_test would run it. TIMEOUT (default 300 s)
# ends the command; CTest's own limit comes a little later.
function(kelvane_checked_test)
  cmake_parse_arguments(KC "" "NAME;EXIT_CODE;OUTPUT;TIMEOUT" "COMMAND" ${ARGN})
  if(NOT DEFINED KC_EXIT_CODE)
    set(KC_EXIT_CODE 0)
  endif()
  if(NOT KC_TIMEOUT)
    set(KC_TIMEOUT 300)
  endif()
  list(POP_FRONT KC_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
    if(CMAKE_CROSSCOMPILING_EMULATOR)
      set(program ${CMAKE_CROSSCOMPILING_EMULATOR} ${program})
    endif()
  endif()
  add_test(NAME ${KC_NAME}
           COMMAND ${CMAKE_COMMAND} -DEXIT_CODE=${KC_EXIT_CODE} "-DOUTPUT=${KC_OUTPUT}" -DTIMEOUT=${KC_TIMEOUT}
                   -P ${CMAKE_SOURCE_DIR}/tools/run-checked.cmake -- ${program} ${KC_COMMAND}
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  math(EXPR ctest_limit "${KC_TIMEOUT} + 15")
  set_tests_properties(${KC_NAME} PROPERTIES TIMEOUT ${ctest_limit})
endfunction()

# What a GoogleTest program prints when it has run to its end; a program that
# died on the way does not, whatever exit code Wine reports for it.
set(KELVANE_GTEST_COMPLETED "\\[  PASSED  \\] [0-9]+ tests?\\.")

# kelvane_gtest(name SOURCES... [LIBS libs...] [SERIAL] [TIMEOUT s] [LOCKS names...])
# LOCKS: CTest resource locks; every test that loads Duz.tsx or touches the
# settings key in the registry takes kelvane_registry.
# A GoogleTest program registered as one CTest test. On the win32 build it
# runs under Wine through the cross-compiling emulator.
function(kelvane_gtest name)
  cmake_parse_arguments(KG "SERIAL" "TIMEOUT" "SOURCES;LIBS;LABELS;LOCKS" ${ARGN})
  add_executable(${name} ${KG_SOURCES} ${KG_UNPARSED_ARGUMENTS})
  if(WIN32)
    # Says which test runs and what is on the screen when one takes far too long.
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/StillRunning_win.cpp)
  endif()
  target_compile_options(${name} PRIVATE ${KELVANE_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${KG_LIBS} gmock gtest_main)
  kelvane_checked_test(NAME ${name} OUTPUT "${KELVANE_GTEST_COMPLETED}" TIMEOUT ${KG_TIMEOUT}
                       COMMAND ${name} --gtest_brief=1)
  if(KG_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(KG_LOCKS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${KG_LOCKS}")
  endif()
  if(KG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${KG_LABELS}")
  endif()
endfunction()
