# The reference of scripts/bench-start.sh: a bare Qt Widgets window with a
# network manager that reports its first painted frame.
add_executable(bench_bare_window ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
target_link_libraries(bench_bare_window PRIVATE velmora_settings Qt6::Widgets Qt6::Network)
target_include_directories(bench_bare_window PRIVATE ${PROJECT_SOURCE_DIR}/lib)
# Signs a student in (the keychain and the preferences) before a signed-in
# run of scripts/bench-start.sh.
add_executable(bench_store_session ${CMAKE_CURRENT_LIST_DIR}/store_session.cpp)
target_link_libraries(bench_store_session PRIVATE velmora_settings appcore)
