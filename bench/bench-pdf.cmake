# The URL-encoded body of a 10 MB unit PDF (read, Base64, form encoding)
# against the Base64 step alone; prints the ratio.
add_executable(bench_pdf_form ${CMAKE_CURRENT_LIST_DIR}/bench_pdf_form.cpp)
target_link_libraries(bench_pdf_form PRIVATE velmora_settings appgui benchmark::benchmark)
