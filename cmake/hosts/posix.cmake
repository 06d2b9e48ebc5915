# The POSIX host: Linux, built natively or for another processor with a
# toolchain file of cmake/ (aarch64-linux-gnu.cmake and its siblings), whose
# programs and tests then run under qemu-user. The programs and tools are
# hosted: CMakeLists.txt makes them from the lists below.

# Each host service's POSIX part, and the neutral parts that only this host
# links: the look-up that finds a DOS path's names in a file system that
# tells case apart, and the pool of helper threads of the read-ahead and of
# the look-up's listings (the other hosts have no read-ahead, and their file
# systems ignore case themselves).
set(kavro_host_sources
  src/platform/posix/clock-posix.cpp
  src/platform/posix/confined_files-posix.cpp
  src/platform/posix/console_output-posix.cpp
  src/platform/posix/dos_path-posix.cpp
  src/platform/posix/fatal-posix.cpp
  src/platform/posix/file_replacement-posix.cpp
  src/platform/posix/files-posix.cpp
  src/platform/posix/path_rules-posix.cpp
  src/platform/posix/prompt_lines-posix.cpp
  src/platform/posix/read_ahead-posix.cpp
  src/platform/posix/signals-posix.cpp
  src/platform/posix/whole_files-posix.cpp
  src/platform/posix/held_directory-posix.cpp
  src/platform/posix/helper_threads-posix.cpp
  src/platform/posix/host_directories-posix.cpp
  src/platform/directories_ahead.cpp
  src/platform/directory_listings.cpp
  src/platform/dos_path_resolver.cpp
  src/platform/dos_path_split.cpp
  src/platform/nodes_by_identity.cpp)
# Every layer is there.
set(kavro_host_left_out)
set(kavro_host_freestanding OFF)
# The help texts send a reader to the manual page.
set(kavro_host_manual_before "man ")
set(kavro_host_manual_after "")
# kavro-view's PNG pictures wherever libansilove is found (KAVRO_PNG).
set(kavro_host_no_png)

# On 32-bit Linux (armhf) the C library's file offsets, inode numbers and
# times are 32 bits wide unless asked: a seek far past the end would wrap,
# a directory whose entries have 64-bit numbers or positions could not be
# read, and times would end in 2038.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)
endif()
# The hardening Debian gives its own packages: a stack protector, checked
# C library calls (they need optimisation) and read-only relocations.
set(kavro_host_program_link_options)
if(NOT KAVRO_SANITIZE AND NOT KAVRO_FUZZ)
  add_compile_options(-fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro,-z,now)
  # A run is short and often small: the C++ library linked in saves the
  # dynamic loader most of a millisecond of symbol binding at every start.
  set(kavro_host_program_link_options -static-libstdc++ -static-libgcc)
endif()

# The tests that need POSIX calls: time zones set through TZ, pipes and
# FIFOs, symbolic links, file modes, pseudo-terminals and signals; and
# the process tests, which run the programs of this build (and of a
# Windows build beside it under Wine, of a DOS build under DOSBox and of an
# OS/2 build under the OS/2 layer).
set(kavro_host_variant_tests src/driver/run-posix_test.cpp)
set(kavro_host_tests
  src/platform/directory_listings_test.cpp
  src/bbsfiles/exclusion-posix_test.cpp
  src/platform/dos_path_resolver_test.cpp
  src/platform/dos_path_split_test.cpp
  src/platform/nodes_by_identity_test.cpp
  src/platform/dos_path_test.cpp
  src/platform/posix/file_replacement-posix_test.cpp
  src/platform/files_test.cpp
  src/platform/helper_threads_test.cpp
  src/platform/read_ahead_test.cpp
  src/viewer/bulletin_input_test.cpp
  src/viewer/output_file_test.cpp
  tests/support/in_process_run.cpp)
set(kavro_host_test_support tests/support/process-posix.cpp)
set(kavro_host_runs_process_tests ON)
# A cross build's tests run under qemu-user (CMAKE_CROSSCOMPILING_EMULATOR,
# from linux-cross.cmake); the process tests start the programs they run
# through it too, and leave out the suites that start them otherwise.
set(kavro_host_test_runner qemu)
set(kavro_host_test_runner_package qemu-user-static)
set(kavro_host_test_definitions)
# Only beside a Windows build: WindowsRun compares the two builds' bulletins.
set(kavro_host_suites_left_out WindowsRun "compares with a Windows build's programs, beside one only")
if(CMAKE_CROSSCOMPILING)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " kavro_emulator)
    set(kavro_host_test_definitions KAVRO_EMULATOR="${kavro_emulator}")
  endif()
  list(APPEND kavro_host_suites_left_out
    DocumentedCommands "the documents' commands start the programs by name from a shell and systemd, which know no emulator"
    Os2Layer "the OS/2 layer is i386 code of this machine, run without an emulator, beside the native build alone"
    Os2Programs "the OS/2 layer is i386 code of this machine, run without an emulator, beside the native build alone"
    SetUpScripts "the set-up scripts build and run this machine's programs, tested in its own build"
    ShippedUnits "the units' and the cron line's commands start the programs from env and a shell, which know no emulator")
endif()
# The DOS build whose programs the DOS process tests run under DOSBox.
set(KAVRO_DOS_BUILD "" CACHE PATH "A DOS build directory (cmake/dos-i386.cmake) whose programs the tests run in DOSBox")
list(APPEND kavro_host_test_definitions KAVRO_DOS_BUILD_DIR="${KAVRO_DOS_BUILD}")
# The OS/2 layer (tests/os2/build-2ine) that the OS/2 process tests run LX
# programs under, and the OS/2 build whose programs they run there.
set(KAVRO_OS2_LAYER "" CACHE PATH "The OS/2 layer's directory (made by tests/os2/build-2ine) that the OS/2 tests run under")
set(KAVRO_OS2_BUILD "" CACHE PATH "An OS/2 build directory (cmake/os2-i386.cmake) whose programs the tests run under the OS/2 layer")
list(APPEND kavro_host_test_definitions KAVRO_OS2_LAYER_DIR="${KAVRO_OS2_LAYER}" KAVRO_OS2_BUILD_DIR="${KAVRO_OS2_BUILD}")
# With a Windows build beside this one (cmake -DKAVRO_WINDOWS_BUILD=DIR),
# the process tests run once more on its programs under Wine, as
# "windows:..." tests, and a run of each build's kavro is compared; they
# leave out the suites that cannot hold there, each with the reason.
set(KAVRO_WINDOWS_BUILD "" CACHE PATH "A Windows build directory whose programs the process tests also run under Wine")
function(kavro_host_test_runs)
  if(NOT KAVRO_WINDOWS_BUILD)
    return()
  endif()
  if(NOT EXISTS ${KAVRO_WINDOWS_BUILD}/wine-run)
    message(FATAL_ERROR "KAVRO_WINDOWS_BUILD=${KAVRO_WINDOWS_BUILD} is no Windows build with Wine (no wine-run there)")
  endif()
  set(not_under_wine
    DosboxView "DOSBox reads the bulletin kavro writes, and WindowsRun shows that the Windows kavro writes the same bytes"
    DosKavro "runs the DOS build's KAVRO.EXE in DOSBox against the Linux kavro and its screen model"
    DosPrograms "runs the DOS build's programs in DOSBox, and no Windows program"
    ManualPages "formats the manual pages with groff, and no program runs"
    Os2Layer "runs OS/2 programs under the OS/2 layer, and no Windows program"
    Os2Programs "runs the OS/2 build's programs under the OS/2 layer, and no Windows program"
    SetUpScripts "runs the set-up scripts and cmake of this machine, and no Windows program"
    ShippedUnits "systemd's units and cron start the Linux programs"
    ViewerInBrowser "the web page is the same bytes from either kavro-view (ViewOutputs), so Chromium lays it out once")
  kavro_suite_filter(kavro_windows_filter PROCESS EXCLUDING ${not_under_wine})
  gtest_discover_tests(kavro_tests DISCOVERY_TIMEOUT 60 TEST_PREFIX "windows:"
    TEST_FILTER "${kavro_windows_filter}"
    PROPERTIES ENVIRONMENT "KAVRO_WINDOWS_BUILD=${KAVRO_WINDOWS_BUILD}")
endfunction()

set(kavro_host_package ${PROJECT_SOURCE_DIR}/cmake/debian-package.cmake)
