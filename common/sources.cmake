# Byte streams, text utilities, blob helpers, the case table and the property store.
set(DEVUDO_COMMON_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AnsiCase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BitmapCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DpiScale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Blob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeflatePipeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgramTitle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Props.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfCodePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SegmentedInflate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextUtils.cpp
)
