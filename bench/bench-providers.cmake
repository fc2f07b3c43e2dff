# The feed provider growing to 10,000 rows: time per page and memory per row.
add_executable(bench_feed_provider ${CMAKE_CURRENT_LIST_DIR}/bench_feed_provider.cpp)
target_link_libraries(bench_feed_provider PRIVATE velmora_settings appcore testsupport benchmark::benchmark)
