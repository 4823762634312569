# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (package
# g++-mingw-w64-x86-64):
#
#   cmake -S . -B build-windows/cross \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DIRRLICHT_INCLUDE_DIR=... -DIRRLICHT_LIBRARY=.../libIrrlicht.a
#
# tools/windows/build.sh does all of this, the engine's own build included.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TESSARA_MINGW_PREFIX x86_64-w64-mingw32)
# The -posix variants, not the default -win32 ones: only they have
# std::thread and std::mutex.
set(CMAKE_C_COMPILER ${TESSARA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSARA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSARA_MINGW_PREFIX}-windres)

# Libraries and headers come from the mingw sysroot (or are given as full
# paths); programs to run during the build from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TESSARA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A self-contained program: the C++ runtime, libgcc and winpthread linked
# in, so tessara.exe needs no DLL beside it that Windows does not have.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

