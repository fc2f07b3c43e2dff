# The social feed scrolled through 100 and 2,000 loaded rows: time per scroll
# step and per screenful of new cards, and the card widgets alive.
add_executable(bench_feed_scroll ${CMAKE_CURRENT_LIST_DIR}/bench_feed_scroll.cpp)
target_link_libraries(bench_feed_scroll PRIVATE velmora_settings appgui testsupport benchmark::benchmark)
