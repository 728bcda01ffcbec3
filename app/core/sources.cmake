# The portable halves of the roles: uninstall record, line grammars, definition sets, assembly.
set(DEVUDO_APP_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BuildProgress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BuildTally.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandLineBuild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandLineFields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DefinitionSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesignerNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ElevationRelaunch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstallerAssembly.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgramArguments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegistryLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegistryOwnership.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UninstallRecord.cpp
)
