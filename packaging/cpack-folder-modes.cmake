# Run by cpack once the files are staged (CPACK_PRE_BUILD_SCRIPTS): every staged folder gets
# the mode Debian's folders have, whatever the umask of whoever packs.
file(GLOB_RECURSE staged_folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER staged_folders EXCLUDE REGEX "^$")
foreach(path IN LISTS staged_folders ITEMS "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
