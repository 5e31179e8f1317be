# cmake -DBUILD_DIR=<build folder> -DSOURCE_DIR=<checkout> -DCASES=<name|header|expectation,…>
#       -DLINE_CASES=<source|expectation,…> -DFOLDER_CASES=<folder|expectation,…>
#       -P check_include_layering.cmake
# Builds each probe target and checks that it compiles when its header is "reachable" and fails
# on that very header when it is "unreachable". Then checks that no source climbs out of its
# folder or names an absolute path, and that no source or include folder sits where a library's
# headers are found without the library's include folder: the ways around those folders.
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
# "../qt/x.h" and "./../qt/x.h" from the source's own folder, "query/../qt/x.h" through the
# link to the source folder, "<../quorvane_qt/qt/x.h>" from one library's folder into the next.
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

# Each library's include folder holds a link, <prefix> -> the library's folder. The headers are
# also found from a folder that holds the library's folder under that prefix: by a source
# sitting there ("xml/x.h" from a source in src/) or by a target given it as an include folder. A
# target given the library's folder itself, or one inside it, finds them with no prefix at all.
set(exports)
file(GLOB roots LIST_DIRECTORIES true "${BUILD_DIR}/include/*")
foreach(root IN LISTS roots)
  set(pending "${root}")
  while(pending)
    list(POP_FRONT pending folder)
    file(GLOB entries LIST_DIRECTORIES true "${folder}/*")
    foreach(entry IN LISTS entries)
      if(IS_SYMLINK "${entry}")
        file(RELATIVE_PATH prefix "${root}" "${entry}")
        file(REAL_PATH "${entry}" library)
        list(APPEND exports "${prefix}|${library}")
        get_filename_component(target "${root}" NAME)
        string(MD5 key "${library}")
        set(owner_${key} "${target}")
      elseif(IS_DIRECTORY "${entry}")
        list(APPEND pending "${entry}")
      endif()
    endforeach()
  endwhile()
endforeach()
if(NOT exports)
  list(APPEND failures "no library include folders found under ${BUILD_DIR}/include")
endif()

# The library folders whose headers <folder> reaches: as "<prefix>/x.h" when it holds the
# library's folder under that prefix, and as "x.h" when <within> is set and it is the library's
# folder or one inside it. The include folders themselves are the way in, not around.
function(opens_libraries folder within result)
  set(opened)
  if(NOT folder IN_LIST roots AND EXISTS "${folder}")
    file(REAL_PATH "${folder}" real)
    foreach(export IN LISTS exports)
      string(REPLACE "|" ";" fields "${export}")
      list(GET fields 0 prefix)
      list(GET fields 1 library)
      set(beneath)
      if(EXISTS "${folder}/${prefix}")
        file(REAL_PATH "${folder}/${prefix}" beneath)
      endif()
      string(FIND "${real}/" "${library}/" at)
      if(beneath STREQUAL library OR (within AND at EQUAL 0))
        list(APPEND opened "${library}")
      endif()
    endforeach()
  endif()
  set(${result} "${opened}" PARENT_SCOPE)
endfunction()

# Every ending of a C or C++ source or header, and the templates configure_file fills in.
set(source_patterns)
foreach(ending h hh hpp hxx inc inl ipp tpp c cc cpp cxx)
  list(APPEND source_patterns "*.${ending}" "*.${ending}.in")
endforeach()

set(source_folders)
foreach(folder src testsite demo tests bench fuzz)
  # A link finds what it points to under another name: "account.h" in src/query, linked to
  # src/account/account.h, would reach the account library from its neighbour's folder.
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${SOURCE_DIR}/${folder}/*")
  foreach(entry IN LISTS entries)
    if(IS_SYMLINK "${entry}")
      list(APPEND failures "${entry}: a link in the source tree, around the include folders")
    endif()
  endforeach()
  list(TRANSFORM source_patterns PREPEND "${SOURCE_DIR}/${folder}/" OUTPUT_VARIABLE globs)
  file(GLOB_RECURSE sources ${globs})
  foreach(source IN LISTS sources)
    reaches_around("${source}" climbing)
    if(climbing)
      list(APPEND failures "${source}: ${climbing}")
    endif()
    get_filename_component(source_folder "${source}" DIRECTORY)
    list(APPEND source_folders "${source_folder}")
  endforeach()
endforeach()
list(TRANSFORM source_patterns PREPEND "${SOURCE_DIR}/" OUTPUT_VARIABLE globs)
file(GLOB top_sources ${globs})
if(top_sources)
  list(APPEND source_folders "${SOURCE_DIR}")
endif()

# A source's quoted includes are looked up in its own folder first.
list(REMOVE_DUPLICATES source_folders)
foreach(folder IN LISTS source_folders)
  opens_libraries("${folder}" FALSE opened)
  if(opened)
    list(JOIN opened ", " opened)
    list(APPEND failures "${folder}: its sources find the headers of ${opened} next to \
themselves, whatever their targets link")
  endif()
endforeach()

# And no target is given an include folder that opens a library, bar the library itself.
if(NOT EXISTS "${BUILD_DIR}/compile_commands.json")
  list(APPEND failures "${BUILD_DIR}/compile_commands.json is missing: the include folders \
cannot be checked")
else()
  file(READ "${BUILD_DIR}/compile_commands.json" commands)
  string(JSON count LENGTH "${commands}")
  math(EXPR last "${count} - 1")
  set(reported)
  foreach(index RANGE ${last})
    string(JSON command GET "${commands}" ${index} command)
    string(JSON source GET "${commands}" ${index} file)
    string(JSON directory GET "${commands}" ${index} directory)
    # The object goes to <folder>/CMakeFiles/<target>.dir/.
    string(REGEX MATCH " -o [^ ]*CMakeFiles/([^/ ]+)\\.dir/" target "${command}")
    set(target "${CMAKE_MATCH_1}")
    separate_arguments(arguments UNIX_COMMAND "${command}")
    set(next_is_folder FALSE)
    foreach(argument IN LISTS arguments)
      set(folder)
      if(next_is_folder)
        set(folder "${argument}")
        set(next_is_folder FALSE)
      elseif(argument MATCHES "^-(I|iquote|isystem|idirafter)$")
        set(next_is_folder TRUE)
      elseif(argument MATCHES "^-(I|iquote|isystem|idirafter)(.+)$")
        set(folder "${CMAKE_MATCH_2}")
      endif()
      if(NOT folder)
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY "${directory}" NORMALIZE)
      string(REGEX REPLACE "(.)/$" "\\1" folder "${folder}")
      string(MD5 key "${folder}")
      if(NOT DEFINED opens_${key})
        opens_libraries("${folder}" TRUE opens_${key})
      endif()
      set(others)
      foreach(library IN LISTS opens_${key})
        string(MD5 library_key "${library}")
        if(NOT owner_${library_key} STREQUAL target)
          list(APPEND others "${library}")
        endif()
      endforeach()
      # One report a target and folder, not one a source.
      if(others AND NOT "${target}|${folder}" IN_LIST reported)
        list(APPEND reported "${target}|${folder}")
        list(JOIN others ", " others)
        list(APPEND failures "${target}: its include folder ${folder} finds the headers of \
${others} whatever it links")
      endif()
    endforeach()
  endforeach()
endif()

# The checks themselves, on their tables: each case must be caught or let through as stated.
# <check>(<subject> <result>) sets <result> to what it finds wrong. A subject that is a file is
# a one-line source, and its line is what a failure shows.
function(expect_verdicts name check cases)
  string(REPLACE "," ";" cases "${cases}")
  foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 subject)
    list(GET fields 1 expectation)
    cmake_language(CALL ${check} "${subject}" found)
    if(NOT IS_DIRECTORY "${subject}")
      file(READ "${subject}" subject)
      string(STRIP "${subject}" subject)
    endif()
    if(expectation STREQUAL "caught" AND NOT found)
      list(APPEND failures "the ${name} check lets through: ${subject}")
    elseif(expectation STREQUAL "passed" AND found)
      list(APPEND failures "the ${name} check rejects: ${subject}")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
function(opens_any_library folder result)
  opens_libraries("${folder}" TRUE opened)
  set(${result} "${opened}" PARENT_SCOPE)
endfunction()
expect_verdicts(include reaches_around "${LINE_CASES}")
expect_verdicts(folder opens_any_library "${FOLDER_CASES}")

if(failures)
  string(REPLACE ";" "\n" report "${failures}")
  message(FATAL_ERROR "${report}")
endif()
