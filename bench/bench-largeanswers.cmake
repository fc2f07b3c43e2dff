# The longest block of the window's thread while the administration lists
# open over answers whose texts run to 1.5 million characters each.
add_executable(bench_large_answers ${CMAKE_CURRENT_LIST_DIR}/bench_large_answers.cpp)
target_link_libraries(bench_large_answers PRIVATE velmora_settings appgui testsupport benchmark::benchmark)
