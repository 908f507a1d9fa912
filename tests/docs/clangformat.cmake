# Fails when clang-format would change a source file, naming each one: the whole tree keeps one layout, so
# that a change shows only what it changes. Skipped (exit 77) where clang-format is missing.
# Run as: cmake -DSOURCE=<dir> -DCLANG_FORMAT=<program> -P clangformat.cmake
if(NOT CLANG_FORMAT)
  message("clang-format not found")
  cmake_language(EXIT 77)
endif()
file(GLOB_RECURSE sources RELATIVE "${SOURCE}"
  "${SOURCE}/src/*.cpp" "${SOURCE}/src/*.h" "${SOURCE}/apps/*.cpp" "${SOURCE}/apps/*.h"
  "${SOURCE}/tests/*.cpp" "${SOURCE}/tests/*.h" "${SOURCE}/bench/*.cpp" "${SOURCE}/bench/*.h"
  "${SOURCE}/fuzz/*.cpp" "${SOURCE}/fuzz/*.h")
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${sources}
                WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  string(REGEX MATCHALL "[^\n]*: error: code should be clang-formatted" lines "${errors}")
  set(files "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error:.*" "" file "${line}")
    list(APPEND files "${file}")
  endforeach()
  list(REMOVE_DUPLICATES files)
  list(JOIN files "\n  " shown)
  message(FATAL_ERROR "clang-format would change (run clang-format -i on them):\n  ${shown}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources are clang-format clean")
