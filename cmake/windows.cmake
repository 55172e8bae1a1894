# The Windows build: the program and the tests that run under Wine.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
add_compile_options(-Wall -Wextra)
add_link_options(-static -municode)

add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_library(kestrune_core STATIC
  ${KESTRUNE_PURE_SOURCES}
  app/ini/IniFile.cpp
  app/platform/CodePage.cpp
  app/platform/Files.cpp
)
target_include_directories(kestrune_core PUBLIC ${CMAKE_SOURCE_DIR}/app)

add_executable(kestrune WIN32 app/main.cpp)
target_link_libraries(kestrune PRIVATE kestrune_core)
set_target_properties(kestrune PROPERTIES OUTPUT_NAME kestrune)

# Test programs are console programs (-municode gives them wmain) linked with GoogleTest.
function(kestrune_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE kestrune_core gtest)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE KESTRUNE_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
  add_test(NAME ${name} COMMAND ${name})
endfunction()

kestrune_test(ini_tests tests/ini/IniFileTest.cpp tests/ini/ParityTest.cpp tests/TestMain.cpp)

add_executable(ini_bench bench/ini_bench.cpp)
target_link_libraries(ini_bench PRIVATE kestrune_core)
