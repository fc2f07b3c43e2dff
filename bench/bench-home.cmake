# One scroll frame of the home lists: a 1,000-row news list with its pictures
# in memory and the news carousel mid-swipe, against a plain list of as many
# rows. Aim: each frame at most 8 ms.
add_executable(bench_home_scroll ${CMAKE_CURRENT_LIST_DIR}/bench_home_scroll.cpp)
target_link_libraries(bench_home_scroll PRIVATE velmora_settings appgui testsupport benchmark::benchmark)
