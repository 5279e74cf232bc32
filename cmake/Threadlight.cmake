# Helpers shared by every layer's CMakeLists.txt.

# tl_library(NAME SOURCES ... DEPS ...): one static library per layer; its headers are found from src/.
function(tl_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY TL_LIBRARIES ${name})
endfunction()

# tl_test(NAME SOURCES ... DEPS ...): one GoogleTest program; its cases are listed by ctest when it runs.
# Tests find the built resources and data through TL_BUILD_DIR and the sources through TL_SOURCE_DIR.
function(tl_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  # Helpers shared by several test programs live in tests/support/.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TL_BUILD_DIR="${CMAKE_BINARY_DIR}" TL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # The environment goes through `env`: gtest_discover_tests keeps only the first entry of an ENVIRONMENT list.
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "env;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;TL_TEST=1")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

# tl_bench(NAME SOURCES ... DEPS ...): one Google Benchmark program in build/bench.
function(tl_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TL_BUILD_DIR="${CMAKE_BINARY_DIR}" TL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# Every game library's direct links, one "tl_x: dep;dep" line each, in build/layers/targets.txt once the
# whole tree is configured: the layers test checks that they form no cycle.
function(tl_write_target_graph)
  get_property(names GLOBAL PROPERTY TL_LIBRARIES)
  set(content "")
  foreach(name IN LISTS names)
    string(APPEND content "${name}: $<TARGET_PROPERTY:${name},LINK_LIBRARIES>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers/targets.txt CONTENT "${content}")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tl_write_target_graph)
