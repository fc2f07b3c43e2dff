# The student's weekly evaluation report of ten sections: shaping its Arabic
# texts and building the whole printout.
add_executable(bench_weekly_report ${CMAKE_CURRENT_LIST_DIR}/bench_weekly_report.cpp)
target_link_libraries(bench_weekly_report PRIVATE velmora_settings appcore benchmark::benchmark)
# The printout's fonts are in the built assets only.
target_compile_definitions(bench_weekly_report PRIVATE VELMORA_ASSETS_DIR="${VELMORA_DATA_DIR}/corvel_assets")
add_dependencies(bench_weekly_report app_assets)
