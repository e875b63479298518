# lumeno_add_test(name SOURCES a.cpp [b.cpp] LIBS libs... [TIMEOUT s]):
# one Qt Test program run by CTest offscreen.
function(lumeno_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  target_compile_definitions(${name} PRIVATE LUMENO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox;LUMENO_BIN_DIR=${CMAKE_BINARY_DIR}/bin;LUMENO_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
