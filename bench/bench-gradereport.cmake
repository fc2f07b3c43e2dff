# The grade report of a class of 40 with 8 exams: combining the marks, the
# class figures and sorted rows, and the whole PDF printout; over large
# answers, the printout and the print preview opened on it.
add_executable(bench_grade_report ${CMAKE_CURRENT_LIST_DIR}/bench_grade_report.cpp)
target_link_libraries(bench_grade_report PRIVATE velmora_settings appgui benchmark::benchmark)
# The printout's fonts are in the built assets only.
target_compile_definitions(bench_grade_report PRIVATE VELMORA_ASSETS_DIR="${VELMORA_DATA_DIR}/corvel_assets")
add_dependencies(bench_grade_report app_assets)
