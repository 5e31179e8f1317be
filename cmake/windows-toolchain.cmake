# Cross-builds for 64-bit Windows with Debian's MinGW-w64 compilers, against the libraries that
# scripts/windows-deps builds from Debian's sources, and runs the programs it makes under Wine.
#
# The prefix of those libraries comes from QUORVANE_WINDOWS_DEPS (a cache variable, else the
# environment variable of that name, else the script's default), so a developer who keeps the
# cache elsewhere only has to say so once.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_quorvane_host x86_64-w64-mingw32)

# Only the posix thread variant of the compilers has std::thread, std::mutex and
# std::condition_variable; the default win32 variant does not.
set(CMAKE_C_COMPILER ${_quorvane_host}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_quorvane_host}-g++-posix)
set(CMAKE_RC_COMPILER ${_quorvane_host}-windres)
set(CMAKE_AR ${_quorvane_host}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${_quorvane_host}-ranlib CACHE FILEPATH "")

if(NOT QUORVANE_WINDOWS_DEPS)
  if(DEFINED ENV{QUORVANE_WINDOWS_DEPS} AND NOT "$ENV{QUORVANE_WINDOWS_DEPS}" STREQUAL "")
    set(QUORVANE_WINDOWS_DEPS "$ENV{QUORVANE_WINDOWS_DEPS}")
  else()
    set(QUORVANE_WINDOWS_DEPS /var/cache/quorvane/windows-deps)
  endif()
endif()
set(QUORVANE_WINDOWS_DEPS "${QUORVANE_WINDOWS_DEPS}" CACHE PATH
    "Prefix of the Windows libraries built by scripts/windows-deps")
# try_compile projects read this file again in a fresh cache; hand the choice on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVANE_WINDOWS_DEPS)

# Look for libraries, headers and packages only in the cross prefixes, never in the Linux
# system, but run build tools (pkg-config, nasm, perl) from the Linux system.
set(CMAKE_FIND_ROOT_PATH "${QUORVANE_WINDOWS_DEPS}" /usr/${_quorvane_host})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Link the C and C++ runtimes and winpthread statically: the program must be one .exe with no
# DLL beside it. (The dependency prefix holds static archives only, for the same reason.)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# FindOpenSSL adds the Windows system libraries a static OpenSSL needs (ws2_32, crypt32) to its
# imported targets only when told the libraries are static, which all of the prefix's are.
set(OPENSSL_USE_STATIC_LIBS TRUE)

# pkg-config, where a project uses it, must read the cross prefix's .pc files and not Linux's.
set(ENV{PKG_CONFIG_LIBDIR} "${QUORVANE_WINDOWS_DEPS}/lib/pkgconfig:${QUORVANE_WINDOWS_DEPS}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Test programs run under Wine with a Wine prefix of this build tree's own, so that nothing
# lands in the home folder and separate build trees do not share state.
set(QUORVANE_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH
    "Wine prefix the test programs of this build tree run in")
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run;${QUORVANE_WINE_PREFIX}")
