# The login-card printout: the A4 PDF of a class of 40 and of 400 students,
# four cards a page, reported per card. Aim: a class of 40 under one second.
add_executable(bench_login_cards ${CMAKE_CURRENT_LIST_DIR}/bench_login_cards.cpp)
target_link_libraries(bench_login_cards PRIVATE velmora_settings appgui testsupport benchmark::benchmark)
