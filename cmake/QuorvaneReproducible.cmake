# Release files built from one commit are the same bytes whatever folder they are built in and
# whenever (scripts/check-reproducible builds them twice and compares):
# - the paths the compiler writes (__FILE__, debug information) are relative to the source and
#   build folders, never this machine's;
# - a Windows program carries no time stamp of its link;
# - the time stamps the packages carry are the commit's: QUORVANE_SOURCE_DATE_EPOCH.

# The build folder first in effect: it usually lies inside the source folder, and GCC tries the
# last map given first.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()

# SOURCE_DATE_EPOCH from the environment wins, as everywhere; then the time of the checked-out
# commit; a source tree without git (an unpacked archive) takes the time of its CMakeLists.txt,
# which archives keep.
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  set(QUORVANE_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git log -1 --format=%ct
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE QUORVANE_SOURCE_DATE_EPOCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_result)
  if(git_result EQUAL 0 AND QUORVANE_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    # A new commit or checkout writes this file; configuring again then takes its time.
    execute_process(COMMAND git rev-parse --path-format=absolute --git-path logs/HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(head_log AND EXISTS "${head_log}")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${head_log}")
    endif()
  else()
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt QUORVANE_SOURCE_DATE_EPOCH "%s" UTC)
  endif()
endif()
