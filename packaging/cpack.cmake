# The Debian package that `cmake --build --preset release --target package` makes: what the
# install rules put in place (the program alone, never the demo or the tests), under /usr, with
# its runtime dependencies read from the program by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Quorvane developers <quorvane@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Every caption, label and log line is Chinese: without a CJK font the window shows boxes.
# libproxy reads GNOME's and KDE's proxy settings only through these plug-ins.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-noto-cjk | fonts-wqy-microhei, libproxy1-plugin-gsettings, libproxy1-plugin-kconfig")
set(CPACK_STRIP_FILES ON)
# The folders CPack stages the files in take the mode the packer's umask leaves, and the package
# keeps it: drwx------ under umask 077, a package that differs and folders only root can read
# once installed. Set right after staging (CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS does not
# reach the folders CPack makes itself).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-folder-modes.cmake)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
find_program(QUORVANE_PERL perl REQUIRED)
set(CPACK_QUORVANE_PERL ${QUORVANE_PERL})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-deb-member-modes.cmake)
set(CPACK_QUORVANE_SOURCE_DATE_EPOCH ${QUORVANE_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-source-date.cmake)
# CPack indents the lines after the first and turns an empty one into Debian's " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "look up Bilibili videos by their AV number
Quorvane is one small window for the Bilibili video site: type a video's
AV number to see its title, uploader, cover picture and the addresses of
its parts, and log an account in with a captcha and out again.

It downloads, plays and saves nothing and keeps no settings.")
