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
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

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
