# The table-row fuzz target, compiled with clang's libFuzzer apart from the main build (which may use
# another compiler). Built when clang++ is found; run for a bounded time as a test of the sanitizer build.
find_program(TL_CLANGXX NAMES clang++ clang++-14)
if(NOT TL_CLANGXX)
  return()
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(TL_FUZZ_SPDLOG QUIET spdlog)

set(tl_fuzz_sources
  ${PROJECT_SOURCE_DIR}/fuzz/table_rows_fuzz.cpp
  ${PROJECT_SOURCE_DIR}/src/data/BinaryReader.cpp
  ${PROJECT_SOURCE_DIR}/src/data/BinaryWriter.cpp
  ${PROJECT_SOURCE_DIR}/src/data/RowDictionary.cpp
  ${PROJECT_SOURCE_DIR}/src/data/Table.cpp
  ${PROJECT_SOURCE_DIR}/src/data/TableParser.cpp
  ${PROJECT_SOURCE_DIR}/src/data/rows/Regist.cpp
  ${PROJECT_SOURCE_DIR}/src/engine/base/Log.cpp)
file(GLOB tl_fuzz_headers ${PROJECT_SOURCE_DIR}/src/data/*.h ${PROJECT_SOURCE_DIR}/src/data/rows/*.h)
set(tl_fuzz_bin ${CMAKE_BINARY_DIR}/fuzz/table_rows_fuzz)
add_custom_command(OUTPUT ${tl_fuzz_bin}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fuzz/corpus
  COMMAND ${TL_CLANGXX} -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
          -I${PROJECT_SOURCE_DIR}/src ${TL_FUZZ_SPDLOG_CFLAGS} ${tl_fuzz_sources} ${TL_FUZZ_SPDLOG_LDFLAGS}
          -o ${tl_fuzz_bin}
  DEPENDS ${tl_fuzz_sources} ${tl_fuzz_headers}
  COMMENT "Building the table-row fuzz target with clang" VERBATIM)
if(TL_SANITIZE)
  add_custom_target(table_rows_fuzz ALL DEPENDS ${tl_fuzz_bin})
  add_test(NAME table_rows_fuzz
    COMMAND ${tl_fuzz_bin} -max_total_time=20 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
            ${CMAKE_BINARY_DIR}/fuzz/corpus)
  set_tests_properties(table_rows_fuzz PROPERTIES TIMEOUT 120 ENVIRONMENT "TL_TEST=1")
else()
  add_custom_target(table_rows_fuzz DEPENDS ${tl_fuzz_bin})
endif()

# The save files' value codec: what a damaged save file's values decode to.
set(tl_codec_fuzz_sources
  ${PROJECT_SOURCE_DIR}/fuzz/save_codec_fuzz.cpp
  ${PROJECT_SOURCE_DIR}/src/engine/store/SaveCodec.cpp
  ${PROJECT_SOURCE_DIR}/src/engine/store/SaveRecord.cpp)
set(tl_codec_fuzz_bin ${CMAKE_BINARY_DIR}/fuzz/save_codec_fuzz)
add_custom_command(OUTPUT ${tl_codec_fuzz_bin}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fuzz/codec-corpus
  COMMAND ${TL_CLANGXX} -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
          -I${PROJECT_SOURCE_DIR}/src ${tl_codec_fuzz_sources} -o ${tl_codec_fuzz_bin}
  DEPENDS ${tl_codec_fuzz_sources} ${PROJECT_SOURCE_DIR}/src/engine/store/SaveCodec.h
          ${PROJECT_SOURCE_DIR}/src/engine/store/SaveFile.h
  COMMENT "Building the save-codec fuzz target with clang" VERBATIM)
if(TL_SANITIZE)
  add_custom_target(save_codec_fuzz ALL DEPENDS ${tl_codec_fuzz_bin})
  add_test(NAME save_codec_fuzz
    COMMAND ${tl_codec_fuzz_bin} -max_total_time=20 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
            ${CMAKE_BINARY_DIR}/fuzz/codec-corpus)
  set_tests_properties(save_codec_fuzz PROPERTIES TIMEOUT 120 ENVIRONMENT "TL_TEST=1")
else()
  add_custom_target(save_codec_fuzz DEPENDS ${tl_codec_fuzz_bin})
endif()
