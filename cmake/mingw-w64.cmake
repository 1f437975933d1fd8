# Cross-building for 64-bit Windows with Debian's mingw-w64 (make windows). The posix
# thread model of the compiler, for std::thread and std::mutex; everything linked
# statically, so the program needs only the DLLs every Windows has.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VANTU_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VANTU_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VANTU_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VANTU_MINGW}-windres)
# The libraries built for Windows (scripts/windows-deps: -DVANTU_WINDOWS_PREFIX=...) come
# first, then the compiler's own (zlib from libz-mingw-w64-dev).
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VANTU_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH ${VANTU_WINDOWS_PREFIX} /usr/${VANTU_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# The programs the tests run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
