# Shared build settings and helpers for every subsystem.

# Warnings as errors on our own code; x87/SSE contraction off so goldens
# compare the same on every build.
set(KELVANE_WARNINGS -Wall -Wextra -Werror -ffp-contract=off)

if(WIN32)
  # The runtime is linked statically: the DLL and the test programs import
  # only Windows system DLLs.
  add_link_options(-static -static-libgcc -static-libstdc++)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX STRICT _WIN32_WINNT=0x0601)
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

# kelvane_gtest(name SOURCES... [LIBS libs...] [SERIAL] [TIMEOUT s] [LOCKS names...])
# LOCKS: CTest resource locks; every test that loads Duz.tsx or touches the
# settings key in the registry takes kelvane_registry.
# A GoogleTest program registered as one CTest test. On the win32 build it
# runs under Wine through the cross-compiling emulator.
function(kelvane_gtest name)
  cmake_parse_arguments(KG "SERIAL" "TIMEOUT" "SOURCES;LIBS;LABELS;LOCKS" ${ARGN})
  add_executable(${name} ${KG_SOURCES} ${KG_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE ${KELVANE_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${KG_LIBS} gmock gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(NOT KG_TIMEOUT)
    set(KG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${KG_TIMEOUT})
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
