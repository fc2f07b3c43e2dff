# The tests' support library (the local school server started in-process,
# secrets kept out of logs, shared test helpers). The tests include it, and
# so do the benchmarks, which start the same server, in a build without tests.
add_library(testsupport STATIC)
set_target_properties(testsupport PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(testsupport PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(testsupport PUBLIC appcore schoolserver Qt6::Test)
target_compile_definitions(testsupport PUBLIC
  VELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  VELMORA_BINARY_DIR="${PROJECT_BINARY_DIR}"
  VELMORA_ASSETS_DIR="${VELMORA_DATA_DIR}/corvel_assets")
# The built assets hold what the sources do plus the fonts copied in at
# build time; tests that print read them from there.
add_dependencies(testsupport app_assets)
# Tests that play videos load the media plug-in from the build's data folder
# (support/TestMain.cpp), and so do tests that show or print PDFs the PDF one,
# and tests that read QR codes the QR one.
add_dependencies(testsupport videomedia pdfsupport qrreader)
file(GLOB _support_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
list(REMOVE_ITEM _support_sources ${CMAKE_CURRENT_LIST_DIR}/TestMain.cpp)
target_sources(testsupport PRIVATE ${_support_sources})
# Test data is read from the sources (see velmora_test_data_in_sources).
set_target_properties(testsupport PROPERTIES QT_TESTCASE_BUILDDIR ${CMAKE_CURRENT_SOURCE_DIR})
