# Scroll frames of the administration lists of 2,000 rows whose cards are
# made as they come into view (staff, classes, students, the payment
# dashboard, the payments), walked top to bottom, against a plain list of
# as many rows. Aim: every frame under 16 ms.
add_executable(bench_admin_scroll ${CMAKE_CURRENT_LIST_DIR}/bench_admin_scroll.cpp)
target_link_libraries(bench_admin_scroll PRIVATE velmora_settings appgui testsupport benchmark::benchmark)
