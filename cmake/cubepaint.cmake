# Shared helpers for every folder's CMakeLists.txt.

set(CUBEPAINT_WARNINGS -Wall -Wextra -Werror)
# The fuzz build uses clang, whose warnings differ from GCC's; the GCC build is the one that gates.
if(CUBEPAINT_FUZZ)
  set(CUBEPAINT_WARNINGS -Wall -Wextra)
endif()
# GCC 12 at -O2 warns about std::string assignment from a literal inside libstdc++ itself
# (GCC bug 105651), which breaks optimised builds of correct code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND CUBEPAINT_WARNINGS -Wno-restrict)
endif()

# The browser build: exceptions on (the engine catches errors at its hook boundaries), and
# libc++ 14's coroutines, which clang 14 takes from <experimental/coroutine> with a warning.
if(EMSCRIPTEN)
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
  list(APPEND CUBEPAINT_WARNINGS -Wno-deprecated-experimental-coroutine)
endif()

# cp_library(NAME SOURCES a.cpp b.cpp DEPS other_lib ...)
# A static library of our own code, with warnings as errors and the repo root on the include path.
function(cp_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${CUBEPAINT_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
endfunction()

# cp_test(NAME SOURCES a_test.cpp ... DEPS lib ... [TIMEOUT s] [ENVIRONMENT "VAR=value" ...])
# A GoogleTest executable registered with ctest, test by test. Tests run from the repo root,
# so fixture paths are "tests/fixtures/...". CUBEPAINT_SOURCE_DIR is defined for the same use.
# ENVIRONMENT entries are set for each of its tests (they replace the caller's values).
function(cp_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${CUBEPAINT_WARNINGS})
  target_compile_definitions(${name} PRIVATE CUBEPAINT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             CUBEPAINT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  set(properties TIMEOUT ${ARG_TIMEOUT})
  if(ARG_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ${properties}
    DISCOVERY_TIMEOUT 60)
endfunction()
