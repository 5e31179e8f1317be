# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE). CPack dates the package's members
# and files by SOURCE_DATE_EPOCH when that is set, and by the clock otherwise: the commit's time
# unless whoever packs says otherwise, so that two builds of one commit give the same package.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_QUORVANE_SOURCE_DATE_EPOCH}")
endif()
