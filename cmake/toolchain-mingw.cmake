# Cross build for Windows with Debian's mingw-w64 (posix threads model).
# DEVUDO_MINGW_ARCH picks the processor: i686, the program itself (the
# default), or x86_64, the test build for machines that cannot run 32-bit code.
if(NOT DEVUDO_MINGW_ARCH)
  set(DEVUDO_MINGW_ARCH i686)
endif()
set(DEVUDO_MINGW_ARCH ${DEVUDO_MINGW_ARCH} CACHE STRING "mingw-w64 target processor: i686 or x86_64")
# Checks that CMake compiles in projects of their own see the same choice.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DEVUDO_MINGW_ARCH)

set(triple ${DEVUDO_MINGW_ARCH}-w64-mingw32)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${DEVUDO_MINGW_ARCH})
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
# Libraries and headers from the mingw root only; programs from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static zlib from libz-mingw-w64-dev.
set(ZLIB_USE_STATIC_LIBS ON)
set(ZLIB_LIBRARY /usr/${triple}/lib/libz.a CACHE FILEPATH "")
set(ZLIB_INCLUDE_DIR /usr/${triple}/include CACHE PATH "")
