# tl_test_services: testsupport::ResetServices() (support/Services.h), for the tests' and the benchmarks'
# fixtures. It links the game's libraries whose services it resets.
add_library(tl_test_services STATIC ${CMAKE_CURRENT_LIST_DIR}/Services.cpp)
target_include_directories(tl_test_services PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(tl_test_services PUBLIC tl_core tl_shell tl_devtools tl_timeline tl_chat tl_economy tl_platform
  tl_shell_kit tl_state tl_media tl_text tl_config tl_data tl_sdk tl_sdk_economy tl_ui tl_store tl_scene tl_base)
