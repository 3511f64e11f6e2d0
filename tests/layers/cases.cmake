# The layer check's own cases: each writes a small tree (a top-level
# CMakeLists.txt adding a fake src/, tools/ and tests/, with a document
# holding the layer table) into a scratch folder, runs tests/layers.cmake on
# it and compares what it says. The trees are never configured: the check
# reads their build files itself.
#
#   cmake -D CHECK=<tests/layers.cmake> -D WORK=<scratch folder> -P cases.cmake
#
# The contents below hold no ";" (CMake would split them as lists).
cmake_minimum_required(VERSION 3.16)

# The tree every case starts from, which keeps every rule: app and the tool
# `builder` on top (rank 4), the peers display and links (3) reaching each
# other through service.h and their _api targets, shell (2), store (1). The
# builder's target is made by tools/CMakeLists.txt; the tests' targets,
# made by a function of tests/CMakeLists.txt, link what they like. The
# section after "Layers" holds a table of the same shape that is no layer
# table.
set(doc_template [=[
# Architecture

## Layers: who may include whom

| rank | folders | what they hold |
|---|---|---|
| 4 | `src/app` `tools/builder` | the top |
| 3 | `src/display` `src/links` | the peers |
| 2 | `src/shell` | |
| 1 | `src/store` | |

| from | to | reason |
|---|---|---|
@EXCEPTIONS@

## A window

| rank | folders | what they hold |
|---|---|---|
| 9 | `src/nowhere` | not a layer |
]=])
set(base
  CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.25)
project(fixture LANGUAGES CXX)
add_subdirectory(src/store)
add_subdirectory(src/shell)
add_subdirectory(src/display)
add_subdirectory(src/links)
add_subdirectory(src/app)
add_subdirectory(tools)
add_subdirectory(tests)
]=]
  src/store/CMakeLists.txt [=[
add_library(lumtrace_store STATIC paths.cpp paths.h)
]=]
  src/store/paths.h [=[
#pragma once
]=]
  src/shell/CMakeLists.txt [=[
add_library(lumtrace_shell STATIC form.cpp form.h)
target_link_libraries(lumtrace_shell PUBLIC lumtrace_store Qt6::Widgets)
]=]
  src/shell/form.h [=[
#pragma once
#include <QWidget>
#include <sys/stat.h>
#include "store/paths.h"
]=]
  src/display/CMakeLists.txt [=[
add_library(lumtrace_display_api INTERFACE service.h)
add_library(lumtrace_display STATIC
  panel.cpp panel.h)
# lumtrace_links would be a break, were this not a comment
target_link_libraries(lumtrace_display
  PUBLIC lumtrace_shell lumtrace_display_api
  PRIVATE lumtrace_links_api)
]=]
  src/display/service.h [=[
#pragma once
]=]
  src/display/panel.h [=[
#pragma once
#include "display/service.h"
#include "links/service.h"
#include "shell/form.h"
]=]
  src/links/CMakeLists.txt [=[
add_library(lumtrace_links_api INTERFACE service.h)
add_library(lumtrace_links STATIC panel.cpp panel.h)
target_link_libraries(lumtrace_links PUBLIC lumtrace_shell PRIVATE lumtrace_display_api)
]=]
  src/links/service.h [=[
#pragma once
]=]
  src/links/panel.cpp [=[
#include "links/panel.h"
#include "display/service.h"
#include "store/paths.h"
]=]
  src/app/CMakeLists.txt [=[
add_executable(lumtrace main.cpp)
target_link_libraries(lumtrace PRIVATE lumtrace_display lumtrace_links)
]=]
  src/app/main.cpp [=[
#include "display/panel.h"
#include "links/panel.h"
]=]
  tools/CMakeLists.txt [=[
add_library(lumtrace_builder STATIC builder/builder.cpp builder/builder.h)
target_link_libraries(lumtrace_builder PRIVATE lumtrace_display lumtrace_store)
]=]
  tools/builder/builder.cpp [=[
#include "builder/builder.h"
#include "display/panel.h"
]=]
  tests/CMakeLists.txt [=[
function(fixture_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE lumtrace_store)
endfunction()
fixture_test(display_tests display/test_panel.cpp)
target_link_libraries(display_tests PRIVATE lumtrace_display lumtrace_links lumtrace_builder)
]=]
)

set(failures "")
set(number 0)

# One case: its name says the fault it catches.
#   WRITE path content ...   files written over the base tree
#   EXCEPTIONS row ...       rows of the exceptions table ("`from` | `to` | why")
#   BREAKS line ...          the check fails with exactly these breaks
#   MODE arrows, SHOWS text  the arrows mode passes and prints each text
# A case with neither BREAKS nor MODE expects the check to pass.
function(layer_case name)
  cmake_parse_arguments(PARSE_ARGV 1 case "" "MODE" "WRITE;EXCEPTIONS;BREAKS;SHOWS")
  math(EXPR n "${number} + 1")
  set(number ${n} PARENT_SCOPE)
  set(root "${WORK}/${n}")
  file(REMOVE_RECURSE "${root}" "${root}.check")
  set(files ${base} ${case_WRITE})
  list(LENGTH files count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET files ${i} path)
    list(GET files ${j} content)
    file(WRITE "${root}/${path}" "${content}")
  endforeach()
  set(rows "")
  foreach(row IN LISTS case_EXCEPTIONS)
    string(APPEND rows "| ${row} |\n")
  endforeach()
  string(REPLACE "@EXCEPTIONS@\n" "${rows}" doc "${doc_template}")
  file(WRITE "${root}/docs/architecture.md" "${doc}")

  set(mode check)
  if(case_MODE)
    set(mode ${case_MODE})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -D "ROOT=${root}" -D "MODE=${mode}" -D "WORK=${root}.check" -P "${CHECK}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  string(APPEND out "${err}")

  set(wrong "")
  if(case_BREAKS)
    list(LENGTH case_BREAKS expected)
    if(rc EQUAL 0)
      list(APPEND wrong "it passed")
    endif()
    string(FIND "${out}" "${expected} breaks of the layer rules" at)
    if(at EQUAL -1)
      list(APPEND wrong "not ${expected} breaks")
    endif()
    foreach(line IN LISTS case_BREAKS)
      string(FIND "${out}" "${line}" at)
      if(at EQUAL -1)
        list(APPEND wrong "no break \"${line}\"")
      endif()
    endforeach()
  elseif(NOT rc EQUAL 0)
    list(APPEND wrong "it failed")
  endif()
  foreach(text IN LISTS case_SHOWS)
    string(FIND "${out}" "${text}" at)
    if(at EQUAL -1)
      list(APPEND wrong "no \"${text}\"")
    endif()
  endforeach()
  if(wrong)
    list(JOIN wrong ", " wrong)
    set(failures "${failures}\n${n} ${name}: ${wrong}\n  (tree: ${root})\n${out}" PARENT_SCOPE)
  endif()
endfunction()

layer_case("a tree that keeps the rules passes (a table of another section is not read)")

layer_case("an include upward is a break"
  WRITE src/store/paths.cpp [=[
// Paths.
#include "store/paths.h"
#include "shell/form.h"
]=]
  BREAKS "src/store/paths.cpp:3: includes shell/form.h upward: src/shell (rank 2) is above src/store (rank 1)")

layer_case("an include of a tool's header from below is upward"
  WRITE src/shell/form.cpp [=[
#include "builder/builder.h"
]=]
  BREAKS "src/shell/form.cpp:1: includes builder/builder.h upward: tools/builder (rank 4) is above src/shell (rank 2)")

layer_case("a peer's header other than its service.h is a break"
  WRITE src/links/panel.cpp [=[
#include "links/panel.h"
#include "display/service.h"
#include "store/paths.h"
#include "display/panel.h"
]=]
  BREAKS "src/links/panel.cpp:4: includes display/panel.h, a header of the peer src/display other than its service.h")

layer_case("a subsystem linking a peer's library is a break, on the line that names it"
  WRITE src/links/CMakeLists.txt [=[
add_library(lumtrace_links_api INTERFACE service.h)
add_library(lumtrace_links STATIC panel.cpp panel.h)
target_link_libraries(lumtrace_links PUBLIC lumtrace_shell
  PRIVATE lumtrace_display_api lumtrace_display)
]=]
  BREAKS "src/links/CMakeLists.txt:4: lumtrace_links links lumtrace_display, a library of the peer src/display")

layer_case("a link upward is a break"
  WRITE src/store/CMakeLists.txt [=[
add_library(lumtrace_store STATIC paths.cpp paths.h)
target_link_libraries(lumtrace_store PRIVATE lumtrace_shell)
]=]
  BREAKS "src/store/CMakeLists.txt:2: lumtrace_store links lumtrace_shell upward: src/shell (rank 2) is above src/store (rank 1)")

layer_case("a target made in tools/CMakeLists.txt belongs to the folder of its sources"
  WRITE src/app/CMakeLists.txt [=[
add_executable(lumtrace main.cpp)
target_link_libraries(lumtrace PRIVATE lumtrace_display lumtrace_links lumtrace_builder)
]=]
  BREAKS "src/app/CMakeLists.txt:2: lumtrace links lumtrace_builder, a library of the peer tools/builder")

layer_case("a named exception lets its break through, an include and a link"
  WRITE src/links/panel.cpp [=[
#include "display/panel.h"
]=]
  src/links/CMakeLists.txt [=[
add_library(lumtrace_links_api INTERFACE service.h)
add_library(lumtrace_links STATIC panel.cpp panel.h)
target_link_libraries(lumtrace_links PRIVATE lumtrace_display)
]=]
  EXCEPTIONS "`src/links/panel.cpp` | `display/panel.h` | being moved"
             "`src/links/CMakeLists.txt` | `lumtrace_display` | being moved")

layer_case("an exception lets a climbing include through by the header it reaches, and a source by its name"
  WRITE src/links/panel.cpp [=[
#include "../display/panel.h"
]=]
  src/links/CMakeLists.txt [=[
add_library(lumtrace_links_api INTERFACE service.h)
add_library(lumtrace_links STATIC panel.cpp panel.h)
target_link_libraries(lumtrace_links PUBLIC lumtrace_shell PRIVATE lumtrace_display_api)
target_sources(lumtrace_links PRIVATE ../display/panel.cpp)
]=]
  EXCEPTIONS "`src/links/panel.cpp` | `display/panel.h` | being moved"
             "`src/links/CMakeLists.txt` | `../display/panel.cpp` | being moved")

layer_case("an exception naming a folder covers its files"
  WRITE src/links/panel.cpp [=[
#include "display/panel.h"
]=]
  src/links/panel.h [=[
#include "display/panel.h"
]=]
  EXCEPTIONS "`src/links/` | `display/panel.h` | being moved")

layer_case("an exception for another file or header lets nothing through, and is reported"
  WRITE src/links/panel.cpp [=[
#include "display/panel.h"
]=]
  EXCEPTIONS "`src/links/panel.h` | `display/panel.h` | another file"
             "`src/links/panel.cpp` | `display/service.h` | another header"
  BREAKS "src/links/panel.cpp:1: includes display/panel.h, a header of the peer src/display"
         "docs/architecture.md:14: the exception src/links/panel.h -> display/panel.h matches no break: remove its row"
         "docs/architecture.md:15: the exception src/links/panel.cpp -> display/service.h matches no break: remove its row")

layer_case("an include that climbs out of its folder is judged as the header it reaches"
  WRITE src/links/panel.cpp [=[
#include "../links/panel.h"
#include "../display/service.h"
#include "../display/panel.h"
]=]
  src/links/parts/part.cpp [=[
#include "../panel.h"
]=]
  src/store/paths.cpp [=[
#include "./../shell/form.h"
]=]
  BREAKS "src/links/panel.cpp:3: includes ../display/panel.h (display/panel.h), a header of the peer src/display other than its service.h"
         "src/store/paths.cpp:1: includes ./../shell/form.h (shell/form.h) upward: src/shell (rank 2) is above src/store (rank 1)")

layer_case("a target taking another folder's file as a source is a break, however the file is named"
  WRITE src/links/CMakeLists.txt [=[
add_library(lumtrace_links_api INTERFACE service.h)
add_library(lumtrace_links STATIC panel.cpp "${CMAKE_CURRENT_SOURCE_DIR}/panel.h")
target_link_libraries(lumtrace_links PUBLIC lumtrace_shell PRIVATE lumtrace_display_api)
target_sources(lumtrace_links PRIVATE
  ../display/panel.cpp)
]=]
  tools/CMakeLists.txt [=[
add_library(lumtrace_builder STATIC builder/builder.cpp builder/builder.h)
target_link_libraries(lumtrace_builder PRIVATE lumtrace_display lumtrace_store)
Target_Sources(lumtrace_builder PRIVATE ${CMAKE_BINARY_DIR}/made.cpp
  $<$<CONFIG:Debug>:${CMAKE_SOURCE_DIR}/src/store/paths.cpp>)
]=]
  BREAKS "src/links/CMakeLists.txt:5: lumtrace_links takes ../display/panel.cpp, a file of src/display, as a source"
         [=[tools/CMakeLists.txt:4: lumtrace_builder takes $<$<CONFIG:Debug>:${CMAKE_SOURCE_DIR}/src/store/paths.cpp>, a file of src/store, as a source]=])

layer_case("a link inside a generator expression is a link"
  WRITE src/links/CMakeLists.txt [=[
add_library(lumtrace_links_api INTERFACE service.h)
add_library(lumtrace_links STATIC panel.cpp panel.h $<TARGET_OBJECTS:lumtrace_display>)
target_link_libraries(lumtrace_links PUBLIC lumtrace_shell
  PRIVATE $<BUILD_INTERFACE:lumtrace_display_api> "$<LINK_ONLY:lumtrace_display>")
]=]
  BREAKS "src/links/CMakeLists.txt:2: lumtrace_links links lumtrace_display, a library of the peer src/display"
         "src/links/CMakeLists.txt:4: lumtrace_links links lumtrace_display, a library of the peer src/display")

layer_case("a link to a target's library file, by path or by -l, is a link to the target"
  WRITE src/links/CMakeLists.txt [=[
add_library(lumtrace_links_api INTERFACE service.h)
add_library(lumtrace_links STATIC panel.cpp panel.h)
target_link_libraries(lumtrace_links PUBLIC lumtrace_shell PRIVATE lumtrace_display_api
  ${CMAKE_BINARY_DIR}/src/display/liblumtrace_display.a)
target_link_libraries(lumtrace_links PRIVATE -llumtrace_display "-l:liblumtrace_display.so.1")
]=]
  BREAKS [=[src/links/CMakeLists.txt:4: lumtrace_links links lumtrace_display (as ${CMAKE_BINARY_DIR}/src/display/liblumtrace_display.a), a library of the peer src/display]=]
         "src/links/CMakeLists.txt:5: lumtrace_links links lumtrace_display (as -llumtrace_display), a library of the peer src/display"
         "src/links/CMakeLists.txt:5: lumtrace_links links lumtrace_display (as -l:liblumtrace_display.so.1), a library of the peer src/display")

layer_case("a link through a variable, or after a ')' on its line, is read as CMake reads it"
  WRITE src/links/CMakeLists.txt [=[
add_library(lumtrace_links_api INTERFACE service.h)
add_library(lumtrace_links STATIC panel.cpp panel.h)
set(peer lumtrace_display)
target_link_libraries(lumtrace_links PUBLIC lumtrace_shell PRIVATE lumtrace_display_api ${peer})
target_link_libraries(lumtrace_links PRIVATE "-Wl,--defsym=x=(1)" lumtrace_display)
target_link_libraries(lumtrace_links PRIVATE #[[ (not lumtrace_store) ]] lumtrace_display)
]=]
  BREAKS [=[src/links/CMakeLists.txt:4: lumtrace_links links lumtrace_display (as ${peer}), a library of the peer src/display]=]
         "src/links/CMakeLists.txt:5: lumtrace_links links lumtrace_display, a library of the peer src/display"
         "src/links/CMakeLists.txt:6: lumtrace_links links lumtrace_display, a library of the peer src/display")

layer_case("a link is judged wherever the build files make it: the top-level and tests CMakeLists.txt, an included file, a function"
  WRITE CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.25)
project(fixture LANGUAGES CXX)
function(fixture_link target library)
  target_link_libraries(${target} PRIVATE ${library})
endfunction()
add_subdirectory(src/store)
add_subdirectory(src/shell)
add_subdirectory(src/display)
add_subdirectory(src/links)
add_subdirectory(src/app)
add_subdirectory(tools)
add_subdirectory(tests)
target_link_libraries(lumtrace_links PRIVATE lumtrace_display)
]=]
  tests/CMakeLists.txt [=[
target_link_libraries(lumtrace_shell PRIVATE lumtrace_display)
]=]
  src/links/CMakeLists.txt [=[
add_library(lumtrace_links_api INTERFACE service.h)
add_library(lumtrace_links STATIC panel.cpp panel.h)
target_link_libraries(lumtrace_links PUBLIC lumtrace_shell PRIVATE lumtrace_display_api)
include(more.cmake)
]=]
  src/links/more.cmake [=[
target_link_libraries(lumtrace_links PRIVATE lumtrace_builder)
]=]
  src/store/CMakeLists.txt [=[
add_library(lumtrace_store STATIC paths.cpp paths.h)
fixture_link(lumtrace_store lumtrace_shell)
]=]
  BREAKS "CMakeLists.txt:13: lumtrace_links links lumtrace_display, a library of the peer src/display"
         "tests/CMakeLists.txt:1: lumtrace_shell links lumtrace_display upward: src/display (rank 3) is above src/shell (rank 2)"
         "src/links/more.cmake:1: lumtrace_links links lumtrace_builder upward: tools/builder (rank 4) is above src/links (rank 3)"
         [=[CMakeLists.txt:4: lumtrace_store links lumtrace_shell (as ${library}) upward: src/shell (rank 2) is above src/store (rank 1) (in fixture_link, called at src/store/CMakeLists.txt:2)]=])

layer_case("link_libraries() links every target made after it in its folder and the folders that folder adds, and no other"
  WRITE CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.25)
project(fixture LANGUAGES CXX)
add_subdirectory(src/store)
link_libraries(lumtrace_shell)
add_subdirectory(src/shell)
link_libraries(lumtrace_links)
add_subdirectory(src/display)
add_subdirectory(src/links)
add_subdirectory(src/app)
add_subdirectory(tools)
add_subdirectory(tests)
]=]
  src/display/CMakeLists.txt [=[
add_library(lumtrace_display_api INTERFACE service.h)
add_library(lumtrace_display STATIC panel.cpp panel.h)
target_link_libraries(lumtrace_display PUBLIC lumtrace_shell lumtrace_display_api PRIVATE lumtrace_links_api)
link_libraries(lumtrace_display)
]=]
  src/links/CMakeLists.txt [=[
add_library(lumtrace_links_api INTERFACE service.h)
link_libraries(lumtrace_display)
add_library(lumtrace_links STATIC panel.cpp panel.h)
target_link_libraries(lumtrace_links PUBLIC lumtrace_shell PRIVATE lumtrace_display_api)
]=]
  BREAKS "CMakeLists.txt:6: lumtrace_display links lumtrace_links (by link_libraries(), for every target made after it in its folder), a library of the peer src/links"
         "src/links/CMakeLists.txt:2: lumtrace_links links lumtrace_display (by link_libraries(), for every target made after it in its folder), a library of the peer src/display")

layer_case("a target's sources are read through variables, its first one giving its folder"
  WRITE src/links/CMakeLists.txt [=[
add_library(lumtrace_links_api INTERFACE service.h)
set(links_sources panel.cpp panel.h ../display/panel.cpp)
add_library(lumtrace_links STATIC ${links_sources})
target_link_libraries(lumtrace_links PUBLIC lumtrace_shell PRIVATE lumtrace_display_api)
]=]
  tools/CMakeLists.txt [=[
set(builder_sources builder/builder.cpp builder/builder.h)
set(store_dir ${CMAKE_SOURCE_DIR}/src/store)
add_library(lumtrace_builder STATIC ${builder_sources})
target_link_libraries(lumtrace_builder PRIVATE lumtrace_display lumtrace_store)
target_sources(lumtrace_builder PRIVATE ${store_dir}/paths.cpp)
]=]
  BREAKS [=[src/links/CMakeLists.txt:3: lumtrace_links takes ${links_sources} (src/display/panel.cpp), a file of src/display, as a source]=]
         [=[tools/CMakeLists.txt:5: lumtrace_builder takes ${store_dir}/paths.cpp (src/store/paths.cpp), a file of src/store, as a source]=])

layer_case("a peer's _api target that links the peer's library hands it on to whatever links the _api"
  WRITE src/display/CMakeLists.txt [=[
add_library(lumtrace_display_api INTERFACE service.h)
add_library(lumtrace_display STATIC
  panel.cpp panel.h)
target_link_libraries(lumtrace_display_api INTERFACE lumtrace_display lumtrace_store)
target_link_libraries(lumtrace_display
  PUBLIC lumtrace_shell lumtrace_display_api
  PRIVATE lumtrace_links_api)
]=]
  src/links/CMakeLists.txt [=[
add_library(lumtrace_links_api STATIC service.h)
add_library(lumtrace_links STATIC panel.cpp panel.h)
target_link_libraries(lumtrace_links PUBLIC lumtrace_shell PRIVATE lumtrace_display_api)
target_link_libraries(lumtrace_links_api PRIVATE lumtrace_links)
]=]
  BREAKS "src/links/CMakeLists.txt:3: lumtrace_links links lumtrace_display through lumtrace_display_api (src/display/CMakeLists.txt:4), a library of the peer src/display"
         "src/display/CMakeLists.txt:7: lumtrace_display links lumtrace_links through lumtrace_links_api (src/links/CMakeLists.txt:4), a library of the peer src/links")

layer_case("an include is judged as the header the compiler reaches, in a file of any name"
  WRITE src/links/panel.cpp [=[
#include "links/panel.h"
#include "display/../display/panel.h"
#include "display/service.h"
]=]
  src/links/bridge.hpp [=[
#pragma once
#include "display/panel.h"
]=]
  src/links/bridge.cc [=[
#include <display/panel.h>
#include "panel.h"
]=]
  src/links/panel.h [=[
#pragma once
]=]
  src/links/parts/part.cpp [=[
#include "panel.h"
]=]
  src/links/CMakeLists.txt [=[
add_library(lumtrace_links_api INTERFACE service.h)
add_library(lumtrace_links STATIC panel.cpp parts/part.cpp)
target_include_directories(lumtrace_links PRIVATE ${CMAKE_SOURCE_DIR}/src/display)
target_link_libraries(lumtrace_links PUBLIC lumtrace_shell PRIVATE lumtrace_display_api)
]=]
  BREAKS "src/links/panel.cpp:2: includes display/../display/panel.h (display/panel.h), a header of the peer src/display other than its service.h"
         "src/links/bridge.hpp:2: includes display/panel.h, a header of the peer src/display other than its service.h"
         "src/links/bridge.cc:1: includes display/panel.h, a header of the peer src/display other than its service.h"
         "src/links/parts/part.cpp:1: includes panel.h (display/panel.h), a header of the peer src/display other than its service.h")

layer_case("a call in an if() branch the check does not take, or in a function nobody calls, is refused when it could link"
  WRITE src/links/CMakeLists.txt [=[
add_library(lumtrace_links_api INTERFACE service.h)
add_library(lumtrace_links STATIC panel.cpp panel.h)
target_link_libraries(lumtrace_links PUBLIC lumtrace_shell PRIVATE lumtrace_display_api)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_link_libraries(lumtrace_links PRIVATE lumtrace_display)
endif()
find_package(Qt6 6.2 COMPONENTS Widgets)
if(Qt6_VERSION VERSION_GREATER_EQUAL 6.2)
  target_sources(lumtrace_links PRIVATE ../display/panel.cpp)
endif()
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("int main() { return 0 }" LINKS_COMPILES)
if(LINKS_COMPILES)
  set(extra lumtrace_display)
  message(STATUS "a plain call in a branch is no break")
endif()
target_link_libraries(lumtrace_links PRIVATE ${extra})
if(TARGET lumtrace_display)
  include(peer.cmake)
elseif(TARGET Qt6::Widgets)
  add_subdirectory(peer)
else()
  target_link_libraries(lumtrace_links PRIVATE lumtrace_store)
endif()
function(links_never_called)
  target_link_libraries(lumtrace_links PRIVATE lumtrace_display)
endfunction()
]=]
  BREAKS "src/links/CMakeLists.txt:5: target_link_libraries() is never run when the check reads the build files"
         "src/links/CMakeLists.txt:9: target_sources() is never run"
         "src/links/CMakeLists.txt:14: set() is never run when the check reads the build files, a call that names lumtrace_display, a target of the tree"
         "src/links/CMakeLists.txt:19: include() is never run"
         "src/links/CMakeLists.txt:21: add_subdirectory() is never run"
         "src/links/CMakeLists.txt:26: target_link_libraries() is never run")

layer_case("an include folder set as a property is a folder the compiler looks in"
  WRITE src/links/CMakeLists.txt [=[
add_library(lumtrace_links_api INTERFACE service.h)
add_library(lumtrace_links STATIC panel.cpp panel.h)
target_link_libraries(lumtrace_links PUBLIC lumtrace_shell PRIVATE lumtrace_display_api)
set_target_properties(lumtrace_links PROPERTIES INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/src/display)
]=]
  src/store/CMakeLists.txt [=[
add_library(lumtrace_store STATIC paths.cpp paths.h)
set_property(DIRECTORY APPEND PROPERTY INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/src/shell)
]=]
  src/links/bridge.cc [=[
#include <panel.h>
]=]
  src/store/paths.cpp [=[
#include <form.h>
]=]
  BREAKS "src/links/bridge.cc:1: includes panel.h (display/panel.h), a header of the peer src/display other than its service.h"
         "src/store/paths.cpp:1: includes form.h (shell/form.h) upward: src/shell (rank 2) is above src/store (rank 1)")

layer_case("a compiler flag naming an include folder or a header, and a precompiled header, are refused"
  WRITE src/links/CMakeLists.txt [=[
add_library(lumtrace_links_api INTERFACE service.h)
add_library(lumtrace_links STATIC panel.cpp panel.h)
target_link_libraries(lumtrace_links PUBLIC lumtrace_shell PRIVATE lumtrace_display_api)
target_compile_options(lumtrace_links PRIVATE -I${CMAKE_SOURCE_DIR}/src/display)
add_compile_options("SHELL:-include display/panel.h")
set(CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS} -iquote ${CMAKE_SOURCE_DIR}/src/display")
string(APPEND CMAKE_CXX_FLAGS " -isystem/x")
target_precompile_headers(lumtrace_links PRIVATE ../display/panel.h)
set_source_files_properties(panel.cpp PROPERTIES COMPILE_OPTIONS -I${CMAKE_SOURCE_DIR}/src/display)
set(words "-I is a word here, no flag")
add_compile_options(-Wall)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-idirafter ${CMAKE_SOURCE_DIR}/src/display)
endif()
]=]
  BREAKS "src/links/CMakeLists.txt:4: target_compile_options() gives the compiler flag -I"
         "src/links/CMakeLists.txt:5: add_compile_options() gives the compiler flag -include"
         "src/links/CMakeLists.txt:6: set() gives the compiler flag -iquote"
         "src/links/CMakeLists.txt:7: string() gives the compiler flag -isystem"
         "src/links/CMakeLists.txt:8: target_precompile_headers() gives headers the compiler includes into every source of a target"
         "src/links/CMakeLists.txt:9: set_source_files_properties() gives the compiler flag -I"
         "src/links/CMakeLists.txt:13: add_compile_options() is never run when the check reads the build files, a call that gives the compiler an include folder or a header")

layer_case("an include through a macro, continued by a backslash or written otherwise than plainly is refused"
  WRITE src/links/panel.cpp [=[
#include "links/panel.h"
#define PEER "display/panel.h"
#include PEER
#include \
  "display/panel.h"
#inc\
lude "display/service.h"
#include_next <display/panel.h>
#/* why */include "display/panel.h"
%:include "display/panel.h"
#define LONG_MACRO(a) \
  (a)
#include "display/panel.h"
]=]
  BREAKS "src/links/panel.cpp:3: #include PEER: an include not written as #include"
         "src/links/panel.cpp:4: #include   \"display/panel.h\": an include continued onto the next line by a backslash"
         "src/links/panel.cpp:6: #include \"display/service.h\": an include continued onto the next line by a backslash"
         "src/links/panel.cpp:8: #include_next <display/panel.h>: an include not written as"
         "src/links/panel.cpp:9: #/* why */include \"display/panel.h\": an include not written as"
         "src/links/panel.cpp:10: %:include \"display/panel.h\": an include not written as"
         "src/links/panel.cpp:13: includes display/panel.h, a header of the peer src/display other than its service.h")

layer_case("a command written in capitals is read as CMake reads it"
  WRITE src/store/CMakeLists.txt [=[
ADD_LIBRARY(lumtrace_store STATIC paths.cpp paths.h)
TARGET_LINK_LIBRARIES(lumtrace_store PRIVATE lumtrace_shell)
]=]
  BREAKS "src/store/CMakeLists.txt:2: lumtrace_store links lumtrace_shell upward: src/shell (rank 2) is above src/store (rank 1)")

layer_case("a folder in no layer is a break"
  WRITE tools/extra/extra.h [=[
#pragma once
]=]
  BREAKS "tools/extra: a folder in no layer of docs/architecture.md")

layer_case("the arrows: each with its count, those running back marked and counted, and no failure"
  MODE arrows
  WRITE src/store/paths.cpp [=[
#include "shell/form.h"
]=]
  SHOWS "src/app -> src/display: 1\n"
        "src/display -> src/links: 1  <- both ways\n"
        "src/links -> src/display: 1  <- both ways\n"
        "src/store -> src/shell: 1  <- up\n"
        "src/display -> src/shell: 1\n"
        "9 arrows between folders, 3 running back: 1 to a higher rank, 2 between peers that include each other")

if(failures)
  message(NOTICE "${failures}")
  message(FATAL_ERROR "The layer check judged cases wrong (above)")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "The layer check judged all ${number} cases right")
