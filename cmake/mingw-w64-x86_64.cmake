# Cross-building the command-line tool for 64-bit Windows with Debian's
# mingw-w64 (the posix-threads compilers, for std::thread), linked
# statically so the programs need no runtime DLLs beside them. The tests run
# under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# DYNASKOP_QT_MINGW names a static Qt for mingw (scripts/build-windows
# finds or builds one); its CMake packages are then found under it, and
# Qt's build tools are the build machine's own (QT_HOST_PATH).
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${DYNASKOP_QT_MINGW})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DYNASKOP_QT_MINGW)
if(DYNASKOP_QT_MINGW)
  set(QT_HOST_PATH /usr CACHE PATH "Where Qt's build tools for this machine live")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Their CMake packages")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(DYNASKOP_WINE wine)
if(DYNASKOP_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
endif()

# g++ 12's -Wrestrict warns of a copy of 2^63 bytes inside libstdc++'s
# std::string when it inlines at -O2 and up (GCC bug 105329); the code has no
# such copy.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
