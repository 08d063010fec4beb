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

# trovana_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [CP1252] [TIMEOUT s])
# One small executable per test file, linking the library it tests.
function(trovana_add_test)
  cmake_parse_arguments(T "CP1252" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TROVANA_TEST_BIN_DIR})
  trovana_warnings(${T_NAME})
  if(T_CP1252)
    trovana_cp1252(${T_NAME})
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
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
