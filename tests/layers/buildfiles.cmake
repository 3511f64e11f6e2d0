# Reads a tree's build files as CMake reads them, without configuring the
# tree. tests/layers.cmake runs it under CMake's expanded trace and takes
# every target, link and source from that trace: each call with its file,
# its lines and its arguments, variables expanded.
#
#   cmake --trace-expand --trace-format=json-v1 --trace-redirect=<trace>
#         -D LAYERS_TREE=<tree> -D LAYERS_BINARY=<scratch folder> -P buildfiles.cmake
#
# CMake's own language runs the files from the tree's CMakeLists.txt down:
# variables and lists, if() and foreach(), function() and macro(),
# include() and CMake's modules. The commands that make a build system
# (add_library, target_link_libraries, ...) do not run in script mode: each
# is replaced here by one that does nothing, since the call is what the
# trace records. What the rest of the files read from them is answered as
# a configure run with no other packages would:
# - add_subdirectory reads the folder's CMakeLists.txt in a scope of its own
#   (a function's, which like a folder's sees its parent's variables and
#   keeps its own), after announcing the folder (layers_check_directory);
# - project() sets the project's folder variables;
# - find_package finds every package (its imported targets are none of the
#   tree's), a configure-time test (try_compile, try_run) fails;
# - a target's, source's or test's property reads as unset, and is set
#   nowhere; configure_file writes nothing;
# - include() reads a relative name from the folder being read, as CMake
#   does; every other command that takes a relative path (file(GLOB), ...)
#   reads it from a scratch folder, so the tree's build files name their
#   files from ${CMAKE_CURRENT_SOURCE_DIR}, as they do.
# Every other command runs as in a configure run, so a command this list
# does not know (one a later CMake adds) stops the reading with CMake's
# error, and the check with it.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED LAYERS_TREE OR NOT DEFINED LAYERS_BINARY)
  message(FATAL_ERROR "give LAYERS_TREE (the tree to read) and LAYERS_BINARY (a scratch folder)")
endif()
if(NOT EXISTS "${LAYERS_TREE}/CMakeLists.txt")
  message(FATAL_ERROR "${LAYERS_TREE}/CMakeLists.txt: no such file (the build files are read from it)")
endif()

# The commands of a configure run that script mode does not have.
set(layers_project_commands
  add_compile_definitions add_compile_options add_custom_command add_custom_target add_definitions
  add_dependencies add_executable add_library add_link_options add_test aux_source_directory
  build_command cmake_file_api create_test_sourcelist define_property enable_testing
  export export_library_dependencies fltk_wrap_ui include_directories include_external_msproject
  include_regular_expression install install_files install_programs install_targets link_directories
  link_libraries load_command output_required_files qt_wrap_cpp qt_wrap_ui remove_definitions
  set_source_files_properties set_target_properties set_tests_properties source_group subdir_depends
  subdirs target_compile_definitions target_compile_features target_compile_options
  target_include_directories target_link_directories target_link_libraries target_link_options
  target_precompile_headers target_sources utility_source variable_requires)
foreach(command IN LISTS layers_project_commands)
  cmake_language(EVAL CODE "function(${command})\nendfunction()")
endforeach()

# include() of a file named from the folder being read: CMake looks for a
# module of that name first, then reads the name from the folder whose
# CMakeLists.txt is being read. (A macro: the file is read in the caller's
# scope.)
macro(include layers_include_file)
  set(layers_include_path "${layers_include_file}")
  if(NOT IS_ABSOLUTE "${layers_include_path}")
    set(layers_include_module "")
    foreach(layers_include_dir IN LISTS CMAKE_MODULE_PATH CMAKE_ROOT)
      if(layers_include_dir STREQUAL CMAKE_ROOT)
        set(layers_include_dir "${CMAKE_ROOT}/Modules")
      endif()
      if(EXISTS "${layers_include_dir}/${layers_include_path}.cmake")
        set(layers_include_module "${layers_include_dir}/${layers_include_path}.cmake")
        break()
      endif()
    endforeach()
    if(layers_include_module STREQUAL "")
      set(layers_include_path "${CMAKE_CURRENT_SOURCE_DIR}/${layers_include_path}")
    endif()
  endif()
  _include("${layers_include_path}" ${ARGN})
endmacro()

# The folder whose CMakeLists.txt is read next, for the trace.
function(layers_check_directory folder)
endfunction()

# (Its own variables' names are the reading's: the folder's CMakeLists.txt
# sees them.)
function(add_subdirectory layers_folder)
  get_filename_component(layers_folder "${layers_folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(ARGC GREATER 1 AND NOT ARGV1 MATCHES "^(EXCLUDE_FROM_ALL|SYSTEM)$")
    get_filename_component(layers_binary "${ARGV1}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  else()
    file(RELATIVE_PATH layers_binary "${CMAKE_CURRENT_SOURCE_DIR}" "${layers_folder}")
    set(layers_binary "${CMAKE_CURRENT_BINARY_DIR}/${layers_binary}")
  endif()
  set(CMAKE_CURRENT_SOURCE_DIR "${layers_folder}")
  set(CMAKE_CURRENT_BINARY_DIR "${layers_binary}")
  layers_check_directory("${layers_folder}")
  include("${layers_folder}/CMakeLists.txt")
endfunction()

function(project name)
  cmake_parse_arguments(PARSE_ARGV 1 project "" "VERSION;DESCRIPTION;HOMEPAGE_URL" "LANGUAGES")
  if(NOT DEFINED project_LANGUAGES)
    set(project_LANGUAGES ${project_UNPARSED_ARGUMENTS})
    if(project_LANGUAGES STREQUAL "")
      set(project_LANGUAGES C CXX)
    endif()
  endif()
  enable_language(${project_LANGUAGES})
  foreach(prefix PROJECT ${name})
    set(${prefix}_SOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}" PARENT_SCOPE)
    set(${prefix}_BINARY_DIR "${CMAKE_CURRENT_BINARY_DIR}" PARENT_SCOPE)
  endforeach()
  set(PROJECT_NAME "${name}" PARENT_SCOPE)
  set(top FALSE)
  if(CMAKE_CURRENT_SOURCE_DIR STREQUAL CMAKE_SOURCE_DIR)
    set(top TRUE)
  endif()
  set(PROJECT_IS_TOP_LEVEL ${top} PARENT_SCOPE)
  set(${name}_IS_TOP_LEVEL ${top} PARENT_SCOPE)
  if(NOT DEFINED CMAKE_PROJECT_NAME)
    set(CMAKE_PROJECT_NAME "${name}" PARENT_SCOPE)
  endif()
endfunction()

function(find_package name)
  set(${name}_FOUND TRUE PARENT_SCOPE)
endfunction()

function(try_compile result)
  set(${result} FALSE PARENT_SCOPE)
endfunction()
function(try_run run_result compile_result)
  set(${run_result} FAILED_TO_RUN PARENT_SCOPE)
  set(${compile_result} FALSE PARENT_SCOPE)
endfunction()

function(get_target_property out)
  set(${out} "${out}-NOTFOUND" PARENT_SCOPE)
endfunction()
function(get_source_file_property out)
  set(${out} NOTFOUND PARENT_SCOPE)
endfunction()
function(get_test_property out)
  set(${out} NOTFOUND PARENT_SCOPE)
endfunction()

# The languages a configure-time test asks for are enabled (and the test
# fails, as any).
function(enable_language)
  list(REMOVE_ITEM ARGV NONE OPTIONAL)
  _set_property(GLOBAL APPEND PROPERTY LAYERS_ENABLED_LANGUAGES ${ARGV})
  foreach(language IN LISTS ARGV)
    set(CMAKE_${language}_COMPILER_LOADED TRUE PARENT_SCOPE)
  endforeach()
endfunction()

function(configure_file)
endfunction()

# Properties of the program and its cache keep working; those of targets,
# sources, tests and folders are nowhere to be kept (a target's links and
# sources set as properties are read from the trace).
function(set_property scope)
  if(scope MATCHES "^(GLOBAL|CACHE)$")
    _set_property(${ARGV})
  endif()
endfunction()
# (A macro: it sets the caller's variable.)
macro(get_property layers_out layers_scope)
  if("${layers_scope}" STREQUAL "GLOBAL" AND "${ARGV}" MATCHES "(^|;)PROPERTY;ENABLED_LANGUAGES(;|$)")
    _get_property(${layers_out} GLOBAL PROPERTY LAYERS_ENABLED_LANGUAGES)
  elseif("${layers_scope}" MATCHES "^(GLOBAL|CACHE|VARIABLE)$")
    _get_property(${ARGV})
  else()
    set(${layers_out} "")
  endif()
endmacro()

set(CMAKE_SOURCE_DIR "${LAYERS_TREE}")
set(CMAKE_CURRENT_SOURCE_DIR "${LAYERS_TREE}")
set(CMAKE_HOME_DIRECTORY "${LAYERS_TREE}")
set(CMAKE_BINARY_DIR "${LAYERS_BINARY}")
set(CMAKE_CURRENT_BINARY_DIR "${LAYERS_BINARY}")
unset(LAYERS_TREE)
unset(LAYERS_BINARY)
layers_check_directory("${CMAKE_SOURCE_DIR}")
include("${CMAKE_SOURCE_DIR}/CMakeLists.txt")
