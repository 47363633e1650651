# Run after a test program is built (see ZovTestSuites.cmake): lists its GoogleTest suites and writes
# one add_test per suite into CTEST_FILE.
cmake_minimum_required(VERSION 3.25)

set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT 120
  RESULT_VARIABLE result
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}\n${errors}")
endif()

# "<suite> <seconds>" lines: the suites that take long, with a rough time each; "<suite> <seconds>
# each": a suite whose tests are each a test of its own, with that rough time each.
if(COST_FILE AND EXISTS "${COST_FILE}")
  file(STRINGS "${COST_FILE}" cost_lines REGEX "^[^#]")
  foreach(line IN LISTS cost_lines)
    if(line MATCHES "^([^ ]+) +([0-9.]+)( +each)?$")
      set("cost_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
      if(CMAKE_MATCH_3)
        set("each_${CMAKE_MATCH_1}" ON)
      endif()
    endif()
  endforeach()
endif()

# One test: its name, the GoogleTest filter it runs and its cost (empty: none).
set(script "")
macro(zov_write_test name filter cost)
  string(APPEND script
    "add_test([==[${name}]==] \"${TEST_EXECUTABLE}\" [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY \"${WORKING_DIR}\""
    " TIMEOUT ${TEST_TIMEOUT}${cost} ENVIRONMENT [==[${TEST_ENVIRONMENT}]==])\n")
endmacro()

# A long suite is a test of its own. The short ones go by eights, named "A+B+…" (so that ctest -R
# finds each by its name): a start of a sanitized test program costs most of a second of processor
# time, more than most short suites take.
set(group_size 8)
set(group_names "")
set(group_filter "")
set(group_count 0)
macro(zov_write_group)
  if(group_count GREATER 0)
    zov_write_test("${group_names}" "${group_filter}" "")
  endif()
  set(group_names "")
  set(group_filter "")
  set(group_count 0)
endmacro()

string(REPLACE "\n" ";" lines "${listing}")
set(split_suite "")
foreach(line IN LISTS lines)
  # A test line of a suite whose tests go one by one: two spaces, the name, perhaps a comment.
  if(split_suite AND line MATCHES "^  ([^ #]+)")
    zov_write_test("${split_suite}.${CMAKE_MATCH_1}" "${split_suite}.${CMAKE_MATCH_1}" " COST ${cost_${split_suite}}")
    continue()
  endif()
  set(split_suite "")
  # A suite line starts at the first column and ends with '.', perhaps followed by a type comment.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(each_${suite})
      set(split_suite "${suite}")
    elseif(DEFINED "cost_${suite}")
      zov_write_test("${suite}" "${suite}.*" " COST ${cost_${suite}}")
    else()
      if(group_count GREATER 0)
        string(APPEND group_names "+")
        string(APPEND group_filter ":")
      endif()
      string(APPEND group_names "${suite}")
      string(APPEND group_filter "${suite}.*")
      math(EXPR group_count "${group_count} + 1")
      if(group_count EQUAL group_size)
        zov_write_group()
      endif()
    endif()
  endif()
endforeach()
zov_write_group()
file(WRITE "${CTEST_FILE}" "${script}")
