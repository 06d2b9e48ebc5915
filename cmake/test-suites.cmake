# Choosing the test suites of a run: the suites that the process test files
# (${kavro_process_tests}) define, read from their TEST and TEST_F lines, so
# that a new suite runs everywhere unless a list of exclusions names it.

# kavro_suite_filter(OUT ALL|PROCESS EXCLUDING SUITE REASON ...): a
# GoogleTest filter for every test (ALL) or for the process test suites
# (PROCESS), less the suites given, each followed by the reason it is left
# out (a reason holds no semicolon). An excluded suite that no process test
# file defines is an error, so that a list of exclusions cannot outlive its
# suites.
function(kavro_suite_filter out scope)
  set(defined)
  foreach(file ${kavro_process_tests})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${file} lines REGEX "^TEST(_F|_P)?\\([A-Za-z0-9_]+,")
    foreach(line ${lines})
      string(REGEX REPLACE "^TEST(_F|_P)?\\(([A-Za-z0-9_]+),.*" "\\2" suite "${line}")
      # A parameterised suite's tests are named INSTANTIATION/SUITE.TEST/N.
      if(line MATCHES "^TEST_P")
        set(suite "*/${suite}")
      endif()
      list(APPEND defined ${suite})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES defined)
  set(excluded)
  list(LENGTH ARGN count)
  if(count GREATER 0)
    list(POP_FRONT ARGN keyword)
    if(NOT keyword STREQUAL EXCLUDING)
      message(FATAL_ERROR "kavro_suite_filter: EXCLUDING expected, not ${keyword}")
    endif()
  endif()
  while(ARGN)
    list(POP_FRONT ARGN suite reason)
    if(NOT suite IN_LIST defined AND NOT "*/${suite}" IN_LIST defined)
      message(FATAL_ERROR "The suite ${suite} is left out of a test run (${reason}), but no file of kavro_process_tests defines it")
    endif()
    list(APPEND excluded ${suite} "*/${suite}")
  endwhile()
  list(REMOVE_DUPLICATES excluded)
  if(scope STREQUAL ALL)
    set(included "*")
  else()
    set(included ${defined})
    list(REMOVE_ITEM included ${excluded})
  endif()
  list(TRANSFORM included APPEND ".*")
  list(JOIN included ":" filter)
  if(scope STREQUAL ALL AND excluded)
    list(TRANSFORM excluded APPEND ".*")
    list(JOIN excluded ":" negative)
    string(APPEND filter "-${negative}")
  endif()
  set(${out} "${filter}" PARENT_SCOPE)
endfunction()

# kavro_missing_tool_test(TOOL PACKAGE): a test that says the tool the tests
# need is missing; it is skipped, or fails where every tool must be there
# (KAVRO_REQUIRE_TOOLS=1, as in CI).
function(kavro_missing_tool_test tool package)
  add_test(NAME missing-${tool} COMMAND sh -c
    "echo 'missing tool: ${tool} (Debian package ${package})'; [ \"$KAVRO_REQUIRE_TOOLS\" != 1 ] || exit 1; exit 77")
  set_tests_properties(missing-${tool} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()
