# zov_add_test_suites(<target> [ENVIRONMENT <var=value>...] [TIMEOUT <seconds>])
# Registers one CTest test per GoogleTest suite of <target>, named after the suite and running the
# suite's tests in one process (--gtest_filter=<suite>.*). A process per test would start the
# program's libraries, a sanitizer runtime and an application object thousands of times, which
# costs more than most tests; a suite shares its fixture's kind and stays a small unit to rerun.
# The suites are listed after each build of the target, as gtest_discover_tests does for tests.
# tests/suite-costs.txt names the long suites: ctest starts them first, so that on a machine with
# few cores the run does not end with one long suite going alone.
function(zov_add_test_suites target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "ENVIRONMENT" ${ARGN})
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 1500)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -D "CTEST_FILE=${ctest_file}"
            -D "TEST_ENVIRONMENT=${ARG_ENVIRONMENT}"
            -D "TEST_TIMEOUT=${ARG_TIMEOUT}"
            -D "COST_FILE=${PROJECT_SOURCE_DIR}/tests/suite-costs.txt"
            -P "${PROJECT_SOURCE_DIR}/cmake/ZovTestSuitesAdd.cmake"
    BYPRODUCTS "${ctest_file}"
    VERBATIM)
  file(WRITE "${include_file}"
    "if(EXISTS \"${ctest_file}\")\n"
    "  include(\"${ctest_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
