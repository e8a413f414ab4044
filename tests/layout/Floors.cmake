# Runs the floor check of tools/layout/include-arrows.sh on a Source tree.
#   cmake -DTOOL=<include-arrows.sh> -DSOURCE_DIR=<tree> [-DEXPECT_FAULTS=a;b;...] -P Floors.cmake
# Without EXPECT_FAULTS the tree must keep its floors; with it the check must
# fail and name every fault listed.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND bash "${TOOL}" "${SOURCE_DIR}" --check
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message(STATUS "${output}${errors}")
if(NOT DEFINED EXPECT_FAULTS)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The floors are not kept in ${SOURCE_DIR}")
  endif()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "The check passed a tree with faults: ${SOURCE_DIR}")
endif()
foreach(fault IN LISTS EXPECT_FAULTS)
  string(FIND "${output}" "fault: ${fault}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The check did not name: ${fault}")
  endif()
endforeach()
