# Documentation and PLC source exports. Golden files hold the build's maker lines as
# placeholders, filled from the same settings.
set(EXPORT_TEST_LIBS trovana_core trovana_test_support)
foreach(t doc_export_test scl_export_test)
  trovana_add_test(NAME ${t} SOURCES ${t}.cpp export_test_support.cpp
    ${CMAKE_SOURCE_DIR}/tests/model/layout_fixture.cpp LIBS ${EXPORT_TEST_LIBS} CP1252)
  target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR}/tests/model)
  foreach(setting TROVANA_EXPORT_NOTICE TROVANA_SCL_AUTHOR)
    string(REPLACE "\\" "\\\\" value "${${setting}}")
    string(REPLACE "\"" "\\\"" value "${value}")
    target_compile_definitions(${t} PRIVATE "${setting}=\"${value}\"")
  endforeach()
  target_compile_definitions(${t} PRIVATE
    "EXPORT_GOLDEN_DIR=\"${CMAKE_CURRENT_SOURCE_DIR}/export_golden\"")
  add_dependencies(${t} German)
endforeach()
