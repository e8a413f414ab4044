# Read by CTest once the test programs have listed their tests: each test
# named in LongTests.txt gets the seconds it took there as its cost, so that
# a run with no timings of its own (a fresh clone) starts the longest tests
# first instead of finding one defined late and running it alone at the end.
# A later run in the same build goes by the timings CTest measured itself.
# The list only orders the run: a test missing from it runs all the same.
get_cmake_property(variables VARIABLES)
list(FILTER variables INCLUDE REGEX "^test_.+_TESTS$")
set(listed)
foreach(variable IN LISTS variables)
  list(APPEND listed ${${variable}})
endforeach()
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/LongTests.txt" lines REGEX "^[0-9]")
foreach(line IN LISTS lines)
  if(line MATCHES "^([0-9.]+) +([^ ]+)$")
    set(seconds ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    list(FIND listed "${name}" at)
    if(at GREATER -1)
      set_tests_properties("${name}" PROPERTIES COST ${seconds})
    endif()
  endif()
endforeach()
