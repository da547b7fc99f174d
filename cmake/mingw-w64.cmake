# Cross-builds talloga.exe for 64-bit Windows with Debian's g++-mingw-w64-x86-64.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TALLOGA_MINGW_PREFIX x86_64-w64-mingw32)
# The posix threads variant, where it is installed, is the one whose C++
# runtime has std::thread and std::mutex (GoogleTest uses them).
find_program(CMAKE_CXX_COMPILER NAMES ${TALLOGA_MINGW_PREFIX}-g++-posix ${TALLOGA_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${TALLOGA_MINGW_PREFIX}-gcc-posix ${TALLOGA_MINGW_PREFIX}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${TALLOGA_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TALLOGA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests built for Windows run under wine where it is installed.
find_program(TALLOGA_WINE NAMES wine64 wine)
if(TALLOGA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALLOGA_WINE})
endif()
