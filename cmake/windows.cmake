# The Windows build: the program and the tests that run under Wine.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
add_compile_options(-Wall -Wextra)
add_link_options(-static -municode)
# Release programs carry no debug sections.
add_link_options($<$<CONFIG:Release>:-s>)

add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Every source under app/ but the entry point makes up the program's library.
file(GLOB_RECURSE KESTRUNE_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp)
list(REMOVE_ITEM KESTRUNE_APP_SOURCES ${CMAKE_SOURCE_DIR}/app/main.cpp)
add_library(kestrune_core STATIC ${KESTRUNE_APP_SOURCES})
target_include_directories(kestrune_core PUBLIC ${CMAKE_SOURCE_DIR}/app)
# zlib for the archives, linked in statically (libz-mingw-w64-dev).
find_library(KESTRUNE_ZLIB NAMES libz.a)
if(NOT KESTRUNE_ZLIB)
  message(FATAL_ERROR "libz.a of MinGW-w64 not found (package libz-mingw-w64-dev)")
endif()
target_link_libraries(kestrune_core PUBLIC ${KESTRUNE_ZLIB})
target_link_libraries(kestrune_core PUBLIC comctl32 comdlg32 shell32 shlwapi ole32 uuid uxtheme gdi32 user32 advapi32)

file(GLOB KESTRUNE_RESOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/resources/*.rc)
add_executable(kestrune WIN32 app/main.cpp ${KESTRUNE_RESOURCES})
target_link_libraries(kestrune PRIVATE kestrune_core)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")
# windres reads these files through the script; CMake does not see them.
file(GLOB KESTRUNE_RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/resources/*.manifest
     ${CMAKE_SOURCE_DIR}/app/resources/*.ico ${CMAKE_SOURCE_DIR}/app/resources/*.h)
set_source_files_properties(${KESTRUNE_RESOURCES} PROPERTIES OBJECT_DEPENDS "${KESTRUNE_RESOURCE_FILES}")

# The demo's stand-in for the browser: shows the settings file it was started with.
add_executable(Opera WIN32 ${CMAKE_SOURCE_DIR}/tools/opera-standin/main.cpp)
target_link_libraries(Opera PRIVATE shell32 user32 gdi32)

# The source tree as Wine sees it (drive Z: is the host's root).
string(REPLACE "/" "\\\\" KESTRUNE_SOURCE_DIR_W "Z:${CMAKE_SOURCE_DIR}")

# One test program per folder under tests/ (console programs; -municode gives them wmain).
file(GLOB KESTRUNE_TEST_DIRS LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*)
foreach(dir ${KESTRUNE_TEST_DIRS})
  get_filename_component(name ${dir} NAME)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT IS_DIRECTORY ${dir} OR name STREQUAL "fixtures" OR NOT sources)
    continue()
  endif()
  add_executable(${name}_tests ${sources} ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
  target_link_libraries(${name}_tests PRIVATE kestrune_core gtest)
  target_include_directories(${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name}_tests PRIVATE KESTRUNE_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
                             "KESTRUNE_SOURCE_DIR_W=L\"${KESTRUNE_SOURCE_DIR_W}\"")
  add_test(NAME ${name}_tests COMMAND ${name}_tests)
  set_tests_properties(${name}_tests PROPERTIES TIMEOUT ${KESTRUNE_TEST_TIMEOUT})
endforeach()

# Deletion under users of their own, each in a run of its own (Wine finds its recycle bin once per
# process, from HOME): one without a data folder (~/.local/share), one whose trash is not made yet.
foreach(case NoDataFolder NewTrash)
  add_test(NAME registry_tests_${case} COMMAND registry_tests --gtest_filter=DeletionUnderAnotherHome.${case}*)
  set_tests_properties(registry_tests_${case} PROPERTIES ENVIRONMENT "KESTRUNE_WINE_HOME=${CMAKE_BINARY_DIR}/home-${case}"
                       TIMEOUT ${KESTRUNE_TEST_TIMEOUT})
endforeach()

# Benchmarks: built, never run by ctest.
file(GLOB KESTRUNE_BENCHES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
foreach(src ${KESTRUNE_BENCHES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE kestrune_core)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE "KESTRUNE_SOURCE_DIR_W=L\"${KESTRUNE_SOURCE_DIR_W}\"")
endforeach()

# The start-up benchmark's reference program and its runner (bench/startup.sh runs them).
add_executable(startup_reference WIN32 ${CMAKE_SOURCE_DIR}/bench/startup/reference.cpp
               ${CMAKE_SOURCE_DIR}/bench/startup/reference.rc)
target_include_directories(startup_reference PRIVATE ${CMAKE_SOURCE_DIR}/app/resources)
target_link_libraries(startup_reference PRIVATE comctl32 comdlg32 shell32 ole32 uuid uxtheme gdi32 user32)
