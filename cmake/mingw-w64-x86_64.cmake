# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix-threads flavour, which has
# std::thread and std::mutex). Libraries for Windows are looked for under the MinGW root and the prefixes
# given in CMAKE_PREFIX_PATH, never among the build machine's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUIMBEL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUIMBEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUIMBEL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUIMBEL_MINGW_TRIPLET}-windres)

# QUIMBEL_WINDOWS_DEPS: the prefix where scripts/build-windows.sh installs Qt Core, libeditorconfig and
# PCRE2 built for Windows.
set(CMAKE_FIND_ROOT_PATH /usr/${QUIMBEL_MINGW_TRIPLET} ${QUIMBEL_WINDOWS_DEPS})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUIMBEL_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
