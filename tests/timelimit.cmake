# Time limits of ctest entries, scaled for a slower machine by
# LUMTRACE_TEST_TIME_FACTOR (a number, 1 when unset) as the tests' own waits
# are (tests/support/wait.h) and scripts/test's default limit is.
#
# The factor is read when ctest runs, not when CMake configures: an entry
# whose limit is its own is registered through a file that ctest includes.
# In CMake:
#
#   include(${CMAKE_SOURCE_DIR}/tests/timelimit.cmake)
#   lumtrace_limited_test(NAME n TIMEOUT seconds COMMAND target-or-program args...
#                         [LABELS l...] [COST c] [ENVIRONMENT VAR=value...])
#   ...
#   lumtrace_limited_tests_register()   # once, after the last one
#
# and ctest sees add_test(n ...) with TIMEOUT seconds × factor.

set(LUMTRACE_TIMELIMIT_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

# When ctest runs: out = seconds × LUMTRACE_TEST_TIME_FACTOR, whole seconds
# rounded up; a factor that is not a positive number counts as 1.
function(lumtrace_time_limit out seconds)
  set(f "$ENV{LUMTRACE_TEST_TIME_FACTOR}")
  if(f MATCHES "^\\.?$" OR NOT f MATCHES "^([0-9]*)(\\.([0-9]*))?$")
    set(${out} ${seconds} PARENT_SCOPE)
    return()
  endif()
  set(whole "${CMAKE_MATCH_1}")
  set(frac "${CMAKE_MATCH_3}000")
  if(whole STREQUAL "")
    set(whole 0)
  endif()
  # Thousandths: enough for any factor one would set.
  string(SUBSTRING "${frac}" 0 3 frac)
  string(REGEX REPLACE "^0+([0-9])" "\\1" frac "${frac}")
  string(REGEX REPLACE "^0+([0-9])" "\\1" whole "${whole}")
  math(EXPR milli "${whole} * 1000 + ${frac}")
  if(milli LESS_EQUAL 0)
    set(${out} ${seconds} PARENT_SCOPE)
    return()
  endif()
  math(EXPR scaled "(${seconds} * ${milli} + 999) / 1000")
  set(${out} ${scaled} PARENT_SCOPE)
endfunction()

# When CMake configures: remembers an entry for the directory's file.
function(lumtrace_limited_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TIMEOUT;COST" "COMMAND;LABELS;ENVIRONMENT")
  if(NOT arg_NAME OR NOT arg_TIMEOUT OR NOT arg_COMMAND)
    message(FATAL_ERROR "lumtrace_limited_test needs NAME, TIMEOUT and COMMAND")
  endif()
  list(POP_FRONT arg_COMMAND exe)
  if(TARGET ${exe})
    set(exe "$<TARGET_FILE:${exe}>")
  endif()
  set(line "add_test([==[${arg_NAME}]==] [==[${exe}]==]")
  foreach(a IN LISTS arg_COMMAND)
    string(APPEND line " [==[${a}]==]")
  endforeach()
  string(APPEND line ")\nlumtrace_time_limit(limit ${arg_TIMEOUT})\n"
    "set_tests_properties([==[${arg_NAME}]==] PROPERTIES TIMEOUT \${limit}")
  # A list is one argument (it keeps its semicolons).
  foreach(p IN ITEMS LABELS COST ENVIRONMENT)
    if(DEFINED arg_${p})
      string(APPEND line " ${p} [==[${arg_${p}}]==]")
    endif()
  endforeach()
  string(APPEND line ")\n")
  set_property(DIRECTORY APPEND_STRING PROPERTY LUMTRACE_LIMITED_TESTS "${line}")
endfunction()

# When CMake configures: writes the directory's file and has ctest include it.
function(lumtrace_limited_tests_register)
  get_property(lines DIRECTORY PROPERTY LUMTRACE_LIMITED_TESTS)
  set(file "${CMAKE_CURRENT_BINARY_DIR}/limited_tests.cmake")
  file(GENERATE OUTPUT "${file}" CONTENT "include([==[${LUMTRACE_TIMELIMIT_SCRIPT}]==])\n${lines}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()
