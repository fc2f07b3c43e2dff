# The payment dashboard's reading of a 2,000-class answer (parsing, totals,
# card models) against a plain JSON parse of the same text; prints the ratio.
add_executable(bench_paydashboard ${CMAKE_CURRENT_LIST_DIR}/bench_paydashboard.cpp)
target_link_libraries(bench_paydashboard PRIVATE velmora_settings appcore benchmark::benchmark)
