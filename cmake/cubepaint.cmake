# Shared helpers for every folder's CMakeLists.txt.

set(CUBEPAINT_WARNINGS -Wall -Wextra -Werror)

# cp_library(NAME SOURCES a.cpp b.cpp DEPS other_lib ...)
# A static library of our own code, with warnings as errors and the repo root on the include path.
function(cp_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${CUBEPAINT_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
endfunction()

# cp_test(NAME SOURCES a_test.cpp ... DEPS lib ...)
# A GoogleTest executable registered with ctest, test by test. Tests run from the repo root,
# so fixture paths are "tests/fixtures/...". CUBEPAINT_SOURCE_DIR is defined for the same use.
function(cp_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${CUBEPAINT_WARNINGS})
  target_compile_definitions(${name} PRIVATE CUBEPAINT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             CUBEPAINT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    DISCOVERY_TIMEOUT 60)
endfunction()
