# The 80 mm payment receipts: a single and a 50-row combined receipt against
# a plain page of as many text lines and one QR symbol; prints the ratio.
add_executable(bench_receipts ${CMAKE_CURRENT_LIST_DIR}/bench_receipts.cpp)
target_link_libraries(bench_receipts PRIVATE velmora_settings appgui testsupport benchmark::benchmark)
