# The fake embedding library (named like the real one, so velmora.exe loads it)
# and the test programs. The top-level build's CTest runs them under wine.

add_library(corvel_windows SHARED tests/fake_engine.cpp tests/fake_engine.h)
target_link_libraries(corvel_windows PRIVATE runner_settings)
set_target_properties(corvel_windows PROPERTIES PREFIX "")

function(runner_test name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES} tests/check.h tests/process_support.h)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE runner_settings ${arg_LIBS})
  target_link_options(${name} PRIVATE -municode)
endfunction()

runner_test(runner_utils_tests SOURCES tests/tst_utils.cpp LIBS runner_core)
runner_test(runner_window_tests SOURCES tests/tst_window.cpp LIBS runner_core)
runner_test(runner_process_tests SOURCES tests/tst_process.cpp)
add_dependencies(runner_process_tests velmora corvel_windows)
runner_test(runner_resource_tests SOURCES tests/tst_resources.cpp LIBS version)
add_dependencies(runner_resource_tests velmora)
runner_test(authenticode_tests
  SOURCES tests/tst_authenticode.cpp
          ${VELMORA_SOURCE_DIR}/lib/Services/Platform/AuthenticodeVerifier.cpp
          ${VELMORA_SOURCE_DIR}/lib/Services/Platform/AuthenticodeVerifier.h
          ${VELMORA_SOURCE_DIR}/lib/Services/Platform/InstallerTrust.h
  LIBS wintrust crypt32)
target_include_directories(authenticode_tests PRIVATE ${VELMORA_SOURCE_DIR}/lib)
runner_test(tray_notification_tests
  SOURCES tests/tst_tray_notification.cpp
          ${VELMORA_SOURCE_DIR}/lib/Services/Platform/TrayBalloonNotifier.cpp
          ${VELMORA_SOURCE_DIR}/lib/Services/Platform/TrayBalloonNotifier.h
  LIBS shell32)
target_include_directories(tray_notification_tests PRIVATE ${VELMORA_SOURCE_DIR}/lib)
