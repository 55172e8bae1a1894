# The native build: the plain parts of the program and their tests under the sanitizers.
option(KESTRUNE_SANITIZE "AddressSanitizer and UndefinedBehaviorSanitizer" ON)
if(KESTRUNE_SANITIZE)
  set(SAN -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${SAN})
  add_link_options(${SAN})
endif()

add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_library(kestrune_pure STATIC ${KESTRUNE_PURE_SOURCES})
target_include_directories(kestrune_pure PUBLIC ${CMAKE_SOURCE_DIR}/app)
target_compile_options(kestrune_pure PRIVATE -Wall -Wextra)
# The archives deflate through the system's zlib (zlib1g-dev).
find_package(ZLIB REQUIRED)
target_link_libraries(kestrune_pure PUBLIC ZLIB::ZLIB)

add_executable(native_tests ${KESTRUNE_PURE_TESTS})
target_link_libraries(native_tests PRIVATE kestrune_pure gtest_main)
target_include_directories(native_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(native_tests PRIVATE KESTRUNE_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
                           KESTRUNE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_test(NAME native_tests COMMAND native_tests)
set_tests_properties(native_tests PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1"
                     TIMEOUT ${KESTRUNE_TEST_TIMEOUT})

# Fuzz targets (scripts/fuzz.sh builds them with clang in a tree of their own).
option(KESTRUNE_FUZZ "libFuzzer targets" OFF)
if(KESTRUNE_FUZZ)
  file(GLOB KESTRUNE_FUZZERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
  foreach(src ${KESTRUNE_FUZZERS})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE kestrune_pure)
    target_compile_definitions(${name} PRIVATE KESTRUNE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  endforeach()
endif()
