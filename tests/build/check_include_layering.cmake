# cmake -DBUILD_DIR=<build folder> -DSOURCE_DIR=<checkout> -DCASES=<name|header|expectation,…>
#       -DLINE_CASES=<source|expectation,…> -P check_include_layering.cmake
# Builds each probe target and checks that it compiles when its header is "reachable" and fails
# on that very header when it is "unreachable". Then checks that no source climbs out of its
# folder or names an absolute path, the ways around the per-library include folders.
string(REPLACE "," ";" cases "${CASES}")
set(failures)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 header)
  list(GET fields 2 expectation)
  execute_process(
    COMMAND ${CMAKE_COMMAND} --build "${BUILD_DIR}" --target ${name}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(expectation STREQUAL "reachable")
    if(NOT result EQUAL 0)
      list(APPEND failures "${name}: \"${header}\" should compile but does not:\n${output}")
    endif()
  else()
    string(FIND "${output}" "${header}: No such file" gcc_missing)
    string(FIND "${output}" "'${header}' file not found" clang_missing)
    if(result EQUAL 0)
      list(APPEND failures "${name}: \"${header}\" compiles though it is not linked")
    elseif(gcc_missing EQUAL -1 AND clang_missing EQUAL -1)
      list(APPEND failures "${name}: fails, but not on \"${header}\":\n${output}")
    endif()
  endif()
endforeach()

# An include that names a parent folder or an absolute path reaches around the include folders:
# "../app/x.h" and "./../app/x.h" from the source's own folder, "query/../app/x.h" through the
# link to the source folder, "<../quorvane_app/app/x.h>" from one library's folder into the next.
# The compiler finds all of them, so the include lines themselves are checked.
function(reaches_around source result)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
  set(found)
  foreach(line IN LISTS lines)
    if(line MATCHES "include[ \t]*[\"<]([^\">]*/)?\\.\\.(/|[\">])"
       OR line MATCHES "include[ \t]*[\"<]/")
      list(APPEND found "${line}")
    endif()
  endforeach()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

foreach(folder src testsite demo tests bench fuzz)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp"
       "${SOURCE_DIR}/${folder}/*.h.in")
  foreach(source IN LISTS sources)
    reaches_around("${source}" climbing)
    if(climbing)
      list(APPEND failures "${source}: ${climbing}")
    endif()
  endforeach()
endforeach()

# The line check itself, on one-line sources: each must be caught or let through as stated.
string(REPLACE "," ";" line_cases "${LINE_CASES}")
foreach(case IN LISTS line_cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 source)
  list(GET fields 1 expectation)
  reaches_around("${source}" climbing)
  file(READ "${source}" line)
  string(STRIP "${line}" line)
  if(expectation STREQUAL "caught" AND NOT climbing)
    list(APPEND failures "the include check lets through: ${line}")
  elseif(expectation STREQUAL "passed" AND climbing)
    list(APPEND failures "the include check rejects: ${line}")
  endif()
endforeach()

if(failures)
  string(REPLACE ";" "\n" report "${failures}")
  message(FATAL_ERROR "${report}")
endif()
