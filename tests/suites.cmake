# Registers the tests of one test executable with ctest, one ctest test per
# test suite: the suite's tests run one after another in one process, so the
# application, the page engine and the test host start once per suite
# rather than once per test. A suite of one test keeps its full name. The
# tests named slow run each in a process of its own, labelled `slow`, and
# leave their suite's run; a suite named slow ("Suite.*") runs whole in one. Run after every build of the executable:
#
#   cmake -D EXE=<test executable> -D OUT=<file ctest includes>
#         -D SLOW="<Suite.Test|Suite.*|...>" -P suites.cmake
#
# A slow name that matches no test becomes a failing test, so that a
# renamed test does not lose its label unseen.
cmake_minimum_required(VERSION 3.16)
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}):\n${errors}")
endif()

# The listing: "Suite." on a line of its own, then "  Test" per test; a
# parameterised one carries a comment after "#". Nothing in a name is a
# list separator or a bracket.
string(REGEX REPLACE "#[^\n]*" "" listing "${listing}")
string(REGEX REPLACE "[][;]" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)\\.[ ]*$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("tests_${suite}" "")
  elseif(line MATCHES "^  ([^ ]+)[ ]*$" AND DEFINED suite)
    set(test "${CMAKE_MATCH_1}")
    if(NOT test MATCHES "^DISABLED_")
      list(APPEND "tests_${suite}" "${test}")
    endif()
  endif()
endforeach()

string(REPLACE "|" ";" slow "${SLOW}")
set(out "")
# A slow test is started before the others (a higher cost), so that it does
# not end a parallel run alone.
macro(one_test name filter labels cost)
  string(APPEND out "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen"
    " LABELS [==[${labels}]==] COST ${cost} SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
endmacro()

set(matched "")
foreach(suite IN LISTS suites)
  # A suite named slow as a whole runs in one process of its own (its tests
  # share what the first of them builds).
  if("${suite}.*" IN_LIST slow)
    string(APPEND out "add_test([==[${suite}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS slow COST 50)\n")
    list(APPEND matched "${suite}.*")
    continue()
  endif()
  set(rest "")
  foreach(test IN LISTS "tests_${suite}")
    set(full "${suite}.${test}")
    if("${full}" IN_LIST slow)
      one_test("${full}" "${full}" slow 50)
      list(APPEND matched "${full}")
    else()
      list(APPEND rest "${full}")
    endif()
  endforeach()
  list(LENGTH rest n)
  if(n EQUAL 1)
    one_test("${rest}" "${rest}" "" 0)
  elseif(n GREATER 1)
    # A suite whose tests all ran reports success even when one of them was
    # skipped; the skip is in its output.
    list(LENGTH "tests_${suite}" all)
    if(n EQUAL all)
      set(filter "${suite}.*")
    else()
      list(JOIN slow ":" leftout)
      set(filter "${suite}.*-${leftout}")
    endif()
    string(APPEND out "add_test([==[${suite}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen COST ${n})\n")
  endif()
endforeach()

foreach(name IN LISTS slow)
  if(NOT name IN_LIST matched)
    string(APPEND out "add_test([==[slow label ${name} matches no test]==] [==[${CMAKE_COMMAND}]==] -E false)\n")
  endif()
endforeach()

file(WRITE "${OUT}.part" "${out}")
file(RENAME "${OUT}.part" "${OUT}")
