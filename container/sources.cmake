# The payload trailer, the package format and its readers and writers, and
# the PE header fields that a program carrying a package has to respect.
set(DEVUDO_CONTAINER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AppendedPackage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstallerPackageReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstallerPackageWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Package.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PackageCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PackageLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PackageNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PackageReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PackageWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Payload.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PeImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PayloadAppender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PayloadTrailer.cpp
)
