# Helpers shared by every folder's CMakeLists: one static library per
# subsystem, its Windows-only sources left out of native builds, and the
# three kinds of test executables.

function(glimmer_warnings target)
  set(flags -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-qual -Wformat=2 -Wimplicit-fallthrough -Wundef)
  if(GLIMMERLINE_WERROR)
    list(APPEND flags -Werror)
  endif()
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${flags}>")
endfunction()

# glimmer_module(<name> [PORTABLE src...] [WINDOWS src...] [DEPENDS module...]
#                [WINDOWS_LIBS lib...])
# Creates glimmer_<name>. PORTABLE sources must not include windows.h; they
# are built natively too. WINDOWS sources are only built for Windows.
function(glimmer_module name)
  cmake_parse_arguments(M "" "" "PORTABLE;WINDOWS;DEPENDS;WINDOWS_LIBS" ${ARGN})
  set(sources ${M_PORTABLE})
  if(WIN32)
    list(APPEND sources ${M_WINDOWS})
  endif()
  set(lib glimmer_${name})
  if(sources)
    add_library(${lib} STATIC ${sources})
    target_include_directories(${lib} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    glimmer_warnings(${lib})
    set(scope PUBLIC)
  else()
    add_library(${lib} INTERFACE)
    target_include_directories(${lib} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    set(scope INTERFACE)
  endif()
  foreach(dep IN LISTS M_DEPENDS)
    target_link_libraries(${lib} ${scope} glimmer_${dep})
  endforeach()
  if(WIN32 AND M_WINDOWS_LIBS)
    target_link_libraries(${lib} ${scope} ${M_WINDOWS_LIBS})
  endif()
endfunction()

# glimmer_native_test(<name> SOURCES src... [LIBS lib...])
# A GoogleTest executable of portable code, built and run natively only.
function(glimmer_native_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(WIN32 OR NOT GLIMMERLINE_TESTS)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  glimmer_warnings(${name})
  add_test(NAME native.${name} COMMAND ${name})
endfunction()

# glimmer_benchmark(<name> SOURCES src... [LIBS lib...]): Google Benchmark, native.
function(glimmer_benchmark name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(WIN32 OR NOT GLIMMERLINE_BENCHMARKS)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} benchmark::benchmark)
  glimmer_warnings(${name})
  add_custom_target(run_${name} COMMAND ${name} --benchmark_min_time=0.2 DEPENDS ${name} USES_TERMINAL)
  add_dependencies(benchmarks run_${name})
endfunction()

# glimmer_timing(<name> SOURCES src... [LIBS lib...]): a small Windows
# console program that times something under Wine; `make bench` runs it.
# Built with every Windows tree, so that `make test` keeps it compiling.
function(glimmer_timing name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT WIN32)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  glimmer_warnings(${name})
endfunction()

# glimmer_fuzzer(<name> SOURCES src... [LIBS lib...]): a libFuzzer target,
# built only with clang and GLIMMERLINE_FUZZ on.
function(glimmer_fuzzer name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(WIN32 OR NOT GLIMMERLINE_FUZZ)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  glimmer_warnings(${name})
  add_test(NAME fuzz.${name} COMMAND ${name} -runs=${GLIMMERLINE_FUZZ_RUNS} -max_len=4096 -seed=1)
endfunction()

# glimmer_wine_test(<name> SOURCES src... [LIBS lib...] [RESOURCES rc...] [E2E] [STALLING])
# A GoogleTest executable for Windows, run under the build tree's Wine
# prefix on the harness's Xvfb display. E2E tests drive the real module,
# whose Windows path they find in GLIMMERLINE_SCR. STALLING tests get the
# build tree's folder whose reads wait (tests/harness/stalling-folder.sh), a
# stand-in for a network share that stops answering, in
# GLIMMERLINE_STALLING_FOLDER.
function(glimmer_wine_test name)
  cmake_parse_arguments(T "E2E;STALLING" "" "SOURCES;LIBS;RESOURCES" ${ARGN})
  if(NOT WIN32 OR NOT GLIMMERLINE_TESTS)
    return()
  endif()
  add_executable(${name} ${T_SOURCES} ${T_RESOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_link_options(${name} PRIVATE -static)
  glimmer_warnings(${name})
  add_test(NAME wine.${name} COMMAND ${name})
  # Windows under test share one screen, cursor and foreground: one at a time.
  set_tests_properties(wine.${name} PROPERTIES
    FIXTURES_REQUIRED wine RESOURCE_LOCK desktop TIMEOUT 300)
  if(T_E2E)
    add_dependencies(${name} glimmerline)
    set_tests_properties(wine.${name} PROPERTIES
      ENVIRONMENT "GLIMMERLINE_SCR=Z:$<TARGET_FILE:glimmerline>")
  endif()
  if(T_STALLING)
    set_property(TEST wine.${name} APPEND PROPERTY FIXTURES_REQUIRED stalling)
    set_property(TEST wine.${name} APPEND PROPERTY
      ENVIRONMENT "GLIMMERLINE_STALLING_FOLDER=${CMAKE_BINARY_DIR}/stalling")
  endif()
endfunction()
