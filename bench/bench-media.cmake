# One scroll frame of the photos grid: 2,000 loaded photos at four columns
# with their pictures in memory, against a plain grid of as many cells.
# Aim: each frame at most 8 ms.
add_executable(bench_photos_grid ${CMAKE_CURRENT_LIST_DIR}/bench_photos_grid.cpp)
target_link_libraries(bench_photos_grid PRIVATE velmora_settings appgui testsupport benchmark::benchmark)
