# Runs inside ctest (from a test program's include file): registers one ctest
# test per GoogleTest suite of the program, each running the suite's cases in
# one process with --gtest_filter. Under Wine a process start is the dearest
# part of a short test, so cases share one where they need no fresh process.
#
# The suites are listed by the program itself (--gtest_list_tests) and kept
# beside it until the program changes.

function(devudo_register_suites)
  cmake_parse_arguments(ARG "" "EXECUTABLE;PREFIX;LIST_FILE" "EMULATOR;PROPERTIES" ${ARGN})
  if(NOT EXISTS "${ARG_EXECUTABLE}")
    add_test("${ARG_PREFIX}NOT_BUILT" "${ARG_EXECUTABLE}")
    return()
  endif()

  if(NOT EXISTS "${ARG_LIST_FILE}" OR NOT "${ARG_LIST_FILE}" IS_NEWER_THAN "${ARG_EXECUTABLE}")
    execute_process(COMMAND ${ARG_EMULATOR} "${ARG_EXECUTABLE}" --gtest_list_tests
      OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "Listing the tests of ${ARG_EXECUTABLE} failed (${result}):\n${listing}\n${errors}")
    endif()
    # Suites stand at the start of a line and end in a dot; their cases are
    # indented. Typed and parameterised suites carry a comment or a slash.
    string(REPLACE "\r" "" listing "${listing}")
    string(REPLACE ";" "" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(suites "")
    foreach(line IN LISTS lines)
      if(line MATCHES "^([^ #]+)\\.")
        list(APPEND suites "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    if(NOT suites)
      message(FATAL_ERROR "${ARG_EXECUTABLE} lists no test")
    endif()
    file(WRITE "${ARG_LIST_FILE}" "${suites}")
  endif()

  file(READ "${ARG_LIST_FILE}" suites)
  foreach(suite IN LISTS suites)
    string(REPLACE "/" "." name "${suite}")
    add_test("${ARG_PREFIX}${name}" ${ARG_EMULATOR} "${ARG_EXECUTABLE}" "--gtest_filter=${suite}.*")
    set_tests_properties("${ARG_PREFIX}${name}" PROPERTIES ${ARG_PROPERTIES})
  endforeach()
endfunction()
