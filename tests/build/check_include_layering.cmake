# cmake -DBUILD_DIR=<build folder> -DSOURCE_DIR=<checkout> -DCASES=<name|header|expectation,…>
#       -DLINE_CASES=<source|expectation,…> -P check_include_layering.cmake
# Builds each probe target and checks that it compiles when its header is "reachable" and fails
# on that very header when it is "unreachable". Then checks that no source climbs out of its
# folder or names an absolute path, the ways around the per-library include folders.
cmake_minimum_required(VERSION 3.25)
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
# The compiler finds all of them, so the include lines themselves are checked. They are read as
# the preprocessor reads them: a backslash at a line's end joins the next line, a lone carriage
# return ends a line, a comment counts as a space, "%:" is "#", and #include_next and #import
# include too. An include of a macro hides its path, so it is refused as well.
set(blank "([ \t]|/\\*([^*]|\\*+[^*/])*\\*+/)*")
set(directive "([^\n]*\\*/)?${blank}(#|%:)${blank}(include_next|include|import)${blank}")
function(reaches_around source result)
  file(READ "${source}" text)
  string(REGEX REPLACE "\r\n?" "\n" text "${text}")
  string(REGEX REPLACE "\\\\[ \t]*\n" "" text "${text}")
  # ";" and brackets would cut or join the lines as list items; no include needs them.
  string(REGEX REPLACE "[][;]" " " text "${text}")
  string(REGEX MATCHALL "\n${directive}[^\n]*" lines "\n${text}")
  set(found)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(REGEX REPLACE "^${directive}" "" operand "${line}")
    if(operand MATCHES "^[\"<]([^\">]*/)?\\.\\.(/|[\">])"
       OR operand MATCHES "^[\"<]/"
       OR NOT operand MATCHES "^[\"<]")
      list(APPEND found "${line}")
    endif()
  endforeach()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

# Every ending of a C or C++ source or header, and the templates configure_file fills in.
set(source_patterns)
foreach(ending h hh hpp hxx inc inl ipp tpp c cc cpp cxx)
  list(APPEND source_patterns "*.${ending}" "*.${ending}.in")
endforeach()

foreach(folder src testsite demo tests bench fuzz)
  list(TRANSFORM source_patterns PREPEND "${SOURCE_DIR}/${folder}/" OUTPUT_VARIABLE globs)
  file(GLOB_RECURSE sources ${globs})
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
