# The Windows host: 64-bit Windows, cross-built with mingw-w64
# (cmake/mingw-w64-x86_64.cmake); its programs and tests run under Wine.
# The programs and tools are hosted: CMakeLists.txt makes them from the
# lists below.

# Each host service's Windows part, the text conversions they share, and no
# read-ahead: the files are opened for sequential reading and Windows'
# cache manager reads ahead within each file on its own.
set(kavro_host_sources
  src/platform/win32/clock-win32.cpp
  src/platform/win32/confined_files-win32.cpp
  src/platform/win32/console_output-win32.cpp
  src/platform/win32/dos_path-win32.cpp
  src/platform/win32/fatal-win32.cpp
  src/platform/win32/file_replacement-win32.cpp
  src/platform/win32/files-win32.cpp
  src/platform/win32/path_rules-win32.cpp
  src/platform/win32/prompt_lines-win32.cpp
  src/platform/win32/signals-win32.cpp
  src/platform/win32/whole_files-win32.cpp
  src/platform/win32/windows_text-win32.cpp
  ${kavro_part_no_read_ahead})
# Every layer is there.
set(kavro_host_left_out)
set(kavro_host_freestanding OFF)
# The help texts send a reader to the text manual in the ZIP.
set(kavro_host_manual_before "")
set(kavro_host_manual_after ".txt, beside the program")

# kavro-view draws no PNG pictures here: the reason, which KAVRO_PNG=AUTO
# tells and KAVRO_PNG=ON fails with.
set(kavro_host_no_png "the Windows build has no libansilove")
# A stack protector, with its library linked in; the programs are
# relocatable with a non-executable stack (the PE forms of Debian's
# hardening).
set(kavro_host_program_link_options)
if(NOT KAVRO_SANITIZE AND NOT KAVRO_FUZZ)
  add_compile_options(-fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--nxcompat)
endif()
# A Windows build made on Linux runs its programs and tests under Wine.
if(CMAKE_CROSSCOMPILING)
  include(${PROJECT_SOURCE_DIR}/cmake/wine.cmake)
endif()
# Every Windows program starts with its standard streams in binary mode,
# and its manifest makes UTF-8 its code page, so that the command line
# arrives as UTF-8 as on Linux.
enable_language(RC)
add_library(kavro_binary_streams OBJECT src/platform/win32/binary_streams-win32.cpp
                                        src/platform/win32/utf8_code_page-win32.rc)
link_libraries(kavro_binary_streams)

# The test program runs in process only: the Windows programs run as
# processes from a Linux build's tests (KAVRO_WINDOWS_BUILD there).
set(kavro_host_variant_tests)
set(kavro_host_tests
  src/bbsfiles/paths-win32_test.cpp
  src/platform/win32/files-win32_test.cpp
  tests/console-win32_test.cpp)
set(kavro_host_test_support tests/support/process-win32.cpp)
set(kavro_host_runs_process_tests OFF)
set(kavro_host_test_runner wine)
set(kavro_host_test_runner_package wine64)
set(kavro_host_test_definitions)
set(kavro_host_suites_left_out)

# The ZIP for Windows users.
set(kavro_host_package ${PROJECT_SOURCE_DIR}/cmake/windows-package.cmake)
