# The portable halves of the roles, one folder per role: the designer's sets
# and assembly, start-up's arguments, the installer's line grammars, the
# uninstaller's record; run/ holds what both runs share.
set(DEVUDO_APP_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/designer/BuildProgress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/designer/BuildTally.cpp
  ${CMAKE_CURRENT_LIST_DIR}/designer/BuildQuestion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/designer/CommandLineBuild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/installer/CommandLineFields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/designer/DefinitionSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/designer/DesignerNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/designer/SetPaths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup/ElevationRelaunch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/designer/InstallerAssembly.cpp
  ${CMAKE_CURRENT_LIST_DIR}/designer/PackedFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/designer/RegistrationFields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup/ProgramArguments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/installer/RegistryLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/installer/RollbackJournal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run/FileHolders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/installer/RegistryScope.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run/RunLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run/RunOutcome.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uninstaller/RegistryOwnership.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uninstaller/UninstallRecord.cpp
)
