# The dialogs' portable part: the message form's layout rules, built into the core.
set(DEVUDO_DIALOGS_PORTABLE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MessageFormLayout.cpp
)
