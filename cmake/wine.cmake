# Running the cross-built Windows programs and tests under Wine. The build
# gets a Wine prefix of its own, made at configure time, so that no test
# sees Wine set itself up (and nothing asks a question or opens a window);
# ctest runs every test program through build/wine-run --test.
find_program(KAVRO_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
find_program(KAVRO_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT KAVRO_WINE OR NOT KAVRO_WINESERVER)
  message(STATUS "Wine not found: the Windows tests are built but cannot run here (on Debian: apt-get install wine64)")
  return()
endif()
set(KAVRO_WINEPREFIX ${PROJECT_BINARY_DIR}/wine-prefix CACHE PATH "Wine prefix for running the Windows tests")
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${PROJECT_BINARY_DIR}/wine-run @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(NOT EXISTS ${KAVRO_WINEPREFIX}/system.reg)
  message(STATUS "Setting up the Wine prefix ${KAVRO_WINEPREFIX}")
  execute_process(COMMAND ${PROJECT_BINARY_DIR}/wine-run wineboot --init
    RESULT_VARIABLE kavro_wineboot OUTPUT_QUIET ERROR_QUIET TIMEOUT 180)
  if(NOT kavro_wineboot EQUAL 0)
    message(WARNING "wineboot failed (${kavro_wineboot}): the Windows tests may not run")
  endif()
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run --test)
