# Helpers that build a test program and register it with CTest, with the environment every
# test runs in: Qt's offscreen platform and the sanitizers' settings.
find_package(GTest REQUIRED)
if(QUORVANE_QT_WINDOW)
  find_package(Qt6 REQUIRED COMPONENTS Test)
endif()
include(GoogleTest)

set(QUORVANE_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "QUORVANE_WINE_RUN_RETRY_SILENT=1")

# quorvane_gtest(<name> SOURCES <files…> LIBS <targets…>)
function(quorvane_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "${QUORVANE_TEST_ENVIRONMENT}" TIMEOUT ${ARG_TIMEOUT})
endfunction()

# quorvane_qtest(<name> SOURCES <files…> LIBS <targets…>): a Qt Test program, one CTest entry.
function(quorvane_qtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test Qt6::Widgets)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QUORVANE_TEST_ENVIRONMENT}"
                                          TIMEOUT ${ARG_TIMEOUT})
endfunction()

# One Wine prefix is one Windows desktop, whatever X server each of its programs draws on: they
# share the foreground window, the mouse's position, the windows under it and the clipboard. A
# test that clicks, types or copies while another program of the same prefix shows a window sees
# its input go there, so the tests (named after the prefix) that show windows on it take turns.
function(quorvane_wine_desktop_lock prefix)
  get_filename_component(lock ${prefix} NAME)
  set_tests_properties(${ARGN} PROPERTIES RESOURCE_LOCK "wine-desktop-${lock}")
endfunction()
