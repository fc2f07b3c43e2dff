# The weekly activity grid of 40 columns with long activities: pagination,
# the fitting of every part, and the whole landscape PDF printout.
add_executable(bench_weekly_buzz ${CMAKE_CURRENT_LIST_DIR}/bench_weekly_buzz.cpp)
target_link_libraries(bench_weekly_buzz PRIVATE velmora_settings appcore benchmark::benchmark)
# The printout's fonts are in the built assets only.
target_compile_definitions(bench_weekly_buzz PRIVATE VELMORA_ASSETS_DIR="${VELMORA_DATA_DIR}/corvel_assets")
add_dependencies(bench_weekly_buzz app_assets)
