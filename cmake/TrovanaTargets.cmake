# Common settings for the project's own targets.

# Core strings are Windows-1252 bytes: German literals in core sources compile to one byte
# per umlaut, and a character that code page cannot hold fails the build.
set(TROVANA_CP1252_FLAGS -finput-charset=UTF-8 -fexec-charset=CP1252)

function(trovana_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

function(trovana_cp1252 target)
  target_compile_options(${target} PRIVATE ${TROVANA_CP1252_FLAGS})
endfunction()

# Unity build of the libraries and programs with many sources: their sources compile in batches,
# each batch parsing the headers once. Off by default: a developer's edit then recompiles one
# source, not its batch. A source whose file-local helpers clash with a neighbour's is kept out of
# the batches with the source property SKIP_UNITY_BUILD_INCLUSION.
option(TROVANA_UNITY_BUILD "Compile the sources of the libraries and programs in batches" OFF)
# trovana_unity(target [APART source...]): the APART sources (relative to the calling folder)
# compile alone.
function(trovana_unity target)
  if(NOT TROVANA_UNITY_BUILD)
    return()
  endif()
  cmake_parse_arguments(U "" "" "APART" ${ARGN})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
  if(U_APART)
    set_source_files_properties(${U_APART} TARGET_DIRECTORY ${target} PROPERTIES
      SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# Precompiled headers for the test programs: each kind of test (core, core in Windows-1252,
# widget) parses its framework's headers once, not once per test program. Off by default under a
# compiler launcher: ccache does not cache compiles that use a precompiled header unless told to
# be sloppy about them, and a warm cache beats the headers.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(trovana_test_pch_default OFF)
else()
  set(trovana_test_pch_default ON)
endif()
option(TROVANA_TEST_PCH "Precompile the test frameworks' headers once for all test programs"
  ${trovana_test_pch_default})
set(TROVANA_PCH_HOLDER_SOURCE ${CMAKE_BINARY_DIR}/trovana_pch_holder.cpp)
file(CONFIGURE OUTPUT ${TROVANA_PCH_HOLDER_SOURCE}
  CONTENT "// The precompiled headers of the tests are made with the settings of this file.\n")

# trovana_test_pch(target holder): the target takes the precompiled headers of `holder`, an
# object library made with the same compile settings (see tests/gui/CMakeLists.txt).
function(trovana_test_pch target holder)
  if(TROVANA_TEST_PCH)
    target_precompile_headers(${target} REUSE_FROM ${holder})
  endif()
endfunction()

# The holder of the core tests' precompiled headers (the GoogleTest headers and the standard
# library), one per character set.
function(trovana_core_test_pch_holder name cp1252)
  if(NOT TROVANA_TEST_PCH OR TARGET ${name})
    return()
  endif()
  add_library(${name} OBJECT ${TROVANA_PCH_HOLDER_SOURCE})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
  trovana_warnings(${name})
  if(cp1252)
    trovana_cp1252(${name})
  endif()
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <algorithm> <array>
    <chrono> <cstdint> <filesystem> <functional> <map> <memory> <optional> <set> <span> <sstream>
    <string> <thread> <vector>)
endfunction()

# trovana_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [CP1252] [TIMEOUT s])
# One small executable per test file, linking the library it tests.
function(trovana_add_test)
  cmake_parse_arguments(T "CP1252" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TROVANA_TEST_BIN_DIR})
  trovana_warnings(${T_NAME})
  # The test file itself takes the precompiled headers; helper sources beside it compile as
  # they are.
  set(T_HELPERS ${T_SOURCES})
  list(POP_FRONT T_HELPERS)
  if(T_HELPERS)
    set_source_files_properties(${T_HELPERS} TARGET_DIRECTORY ${T_NAME} PROPERTIES
      SKIP_PRECOMPILE_HEADERS ON)
  endif()
  if(T_CP1252)
    trovana_cp1252(${T_NAME})
    trovana_core_test_pch_holder(trovana_test_pch_cp1252 ON)
    trovana_test_pch(${T_NAME} trovana_test_pch_cp1252)
  else()
    trovana_core_test_pch_holder(trovana_test_pch OFF)
    trovana_test_pch(${T_NAME} trovana_test_pch)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_property(GLOBAL APPEND PROPERTY TROVANA_CORE_TESTS ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "TROVANA_BUILD_DIR=${CMAKE_BINARY_DIR};TROVANA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  # Labels a developer picks a part by (ctest -L): "e2e" for the programs run as processes,
  # "slow" for a test that asks for more than the usual time.
  get_filename_component(T_DIR ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(T_DIR STREQUAL "e2e" OR T_DIR STREQUAL "cli")
    list(APPEND T_LABELS e2e)
  endif()
  if(T_TIMEOUT GREATER 120)
    list(APPEND T_LABELS slow)
  endif()
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
    if("threaded" IN_LIST T_LABELS)
      set_property(GLOBAL APPEND PROPERTY TROVANA_THREADED_TESTS ${T_NAME})
    endif()
  endif()
endfunction()
