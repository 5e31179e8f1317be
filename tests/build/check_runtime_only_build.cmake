# cmake -DSOURCE_DIR=<checkout> -DBINARY_DIR=<fresh build folder> [-DWERROR=ON]
#       -P check_runtime_only_build.cmake
# Configures the release preset with everything but the program switched off and every test or
# benchmark package hidden, then builds the program and checks that no header it read and
# nothing on its link line belongs to those packages. WERROR is the calling tree's
# QUORVANE_WERROR: the optimiser's warnings show only in this release build of the program.
file(REMOVE_RECURSE "${BINARY_DIR}")

set(hidden_packages GTest benchmark pugixml OpenSSL Qt6Test)
set(hide_options)
foreach(package IN LISTS hidden_packages)
  list(APPEND hide_options "-DCMAKE_DISABLE_FIND_PACKAGE_${package}=ON")
endforeach()

execute_process(
  COMMAND ${CMAKE_COMMAND} --preset release -B "${BINARY_DIR}" -DQUORVANE_BUILD_TESTS=OFF
          -DQUORVANE_BUILD_BENCH=OFF -DQUORVANE_BUILD_DEMO=OFF -DQUORVANE_WERROR=${WERROR}
          ${hide_options}
  WORKING_DIRECTORY "${SOURCE_DIR}"
  RESULT_VARIABLE configured
  OUTPUT_VARIABLE configure_output
  ERROR_VARIABLE configure_output)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the program's build does not configure without the test packages:\n"
                      "${configure_output}")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} --build "${BINARY_DIR}" --target quorvane
  RESULT_VARIABLE built
  OUTPUT_VARIABLE build_output
  ERROR_VARIABLE build_output)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the program does not build without the test packages:\n${build_output}")
endif()
if(NOT EXISTS "${BINARY_DIR}/quorvane")
  message(FATAL_ERROR "the build left no ${BINARY_DIR}/quorvane")
endif()

# Hiding the packages from find_package does not hide their files: an include of
# <gtest/gtest.h> or a link of plain "gtest" still builds on this machine and fails only on one
# without the test packages. So the headers every object read, the program's link line and the
# libraries the configure found are checked for the test packages' files too.
load_cache("${BINARY_DIR}" READ_WITH_PREFIX "" CMAKE_MAKE_PROGRAM)
execute_process(
  COMMAND "${CMAKE_MAKE_PROGRAM}" -C "${BINARY_DIR}" -t deps
  RESULT_VARIABLE listed
  OUTPUT_VARIABLE headers
  ERROR_VARIABLE headers)
execute_process(
  COMMAND "${CMAKE_MAKE_PROGRAM}" -C "${BINARY_DIR}" -t commands quorvane
  RESULT_VARIABLE listed_commands
  OUTPUT_VARIABLE commands
  ERROR_VARIABLE commands)
if(NOT listed EQUAL 0 OR NOT listed_commands EQUAL 0)
  message(FATAL_ERROR "cannot list what the program's build read:\n${headers}\n${commands}")
endif()
set(test_files "[^ \n]*/(gtest|gmock|benchmark|openssl|QtTest)/[^ \n]*|[^ \n]*pugixml[^ \n]*")
set(test_libraries "(^|[ /])(-l|lib)(gtest|gmock|benchmark|pugixml|ssl|crypto|Qt6Test)[^ \n]*")
string(REGEX MATCHALL "${test_files}" used_headers "${headers}")
string(REGEX MATCHALL "${test_files}|${test_libraries}" used_in_commands "${commands}")
# A library looked up by hand or through pkg-config is found here whether or not anything links
# it, and fails the configure where the package is missing; the cache keeps what was found.
file(READ "${BINARY_DIR}/CMakeCache.txt" cache)
string(REGEX MATCHALL "[^=\n]*=[^\n]*/lib(gtest|gmock|benchmark|pugixml|ssl|crypto|Qt6Test)[^/;\n]*\\.(a|so)"
       found_in_cache "${cache}")
set(used ${used_headers} ${used_in_commands} ${found_in_cache})
if(used)
  list(REMOVE_DUPLICATES used)
  string(REPLACE ";" "\n  " used "${used}")
  message(FATAL_ERROR "the program's build uses files of the test packages:\n  ${used}")
endif()
