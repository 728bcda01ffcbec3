# The operating system's side of common/FileSystem.h: one file per side.
if(WIN32)
  set(DEVUDO_PLATFORM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/FileSystem_win.cpp)
else()
  set(DEVUDO_PLATFORM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/FileSystem_posix.cpp)
endif()
