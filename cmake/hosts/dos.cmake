# The DOS host (cmake/dos-i386.cmake): KAVRO.EXE from the same board,
# ranking, bulletin and driver sources as the other builds, with the DOS host
# parts and the program's own runtime; and SCRDUMP.EXE, the tests' tool that
# saves the text screen. Freestanding: this file makes its programs itself,
# and CMakeLists.txt makes none of the hosted targets.
set(kavro_host_freestanding ON)
set(kavro_host_manual_before "man ")
set(kavro_host_manual_after "")

# The C++ library's headers, without a C library behind them.
set(kavro_freestanding_host_name DOS)
include(cmake/freestanding-headers.cmake)
# Last on each command line, so that they count: CMake puts the build
# type's -O2 (-O3) after the toolchain's flags. Inlining up to a cost of 8
# gives the least code of the thresholds measured (-100: 93.8 KB, 0: 66.8,
# 5, the default of -Oz: 65.6, 8: 65.5, 15: 67.5, 30: 67.1).
add_compile_options(-Oz -mllvm -inline-threshold=8)

# The runtime: DOS's own part over the one it shares with the OS/2 build.
set(kavro_dos_runtime src/platform/dos/runtime-dos.cpp ${kavro_part_freestanding_runtime})
# Each host service's DOS part, and the neutral parts that the build picks:
# KAVRO.EXE has no read-ahead (one reader, no helpers), no look-up of DOS
# paths and no drive advice (DOS resolves drives and case itself, so no
# drive variable can be the cause of a failed path), no words for a trial
# replacement's failure (nothing on DOS makes a trial), and ends a run
# without exceptions.
set(kavro_dos_platform_parts
  src/platform/dos/clock-dos.cpp
  src/platform/dos/console_output-dos.cpp
  src/platform/dos/fatal-dos.cpp
  src/platform/dos/file_replacement-dos.cpp
  src/platform/dos/files-dos.cpp
  src/platform/dos/path_rules-dos.cpp
  src/platform/dos/signals-dos.cpp
  ${kavro_part_no_dos_path_look_up}
  ${kavro_part_freestanding_ending}
  ${kavro_part_freestanding_signals}
  ${kavro_part_no_drive_hints}
  ${kavro_part_no_replacement_hints}
  ${kavro_part_no_read_ahead})
# The layers that only the Linux and Windows programs have, each left out,
# with the part in its place where the program needs one:
set(kavro_host_left_out
  # the check (--check, its report and JSON document): check-dos.cpp says
  # that this build has none, and leaves its room in the 64 KB code segment
  # to the run;
  check
  # --help's text without what the build leaves out: usage-dos.cpp;
  usage
  # the hints of the exclusion list's warnings: exclusion_hints-none.cpp;
  exclusion_hints
  # the drive advice: drive_hints-none.cpp;
  drive_hints
  # the words for what a trial replacement foresees, whose only trial is the
  # check's: replacement_hints-none.cpp;
  replacement_hints
  # the look for a board changed under the run, as DOS tells no identity of
  # a file: board_change-none.cpp;
  board_change
  # the ending by exceptions, which the build is compiled without:
  # ending-freestanding.cpp jumps back to the innermost step;
  ending
  # the terminal and the signals' shared part: KAVRO.EXE draws its screen
  # straight into video memory and hooks Ctrl-Break and Ctrl-C itself
  # (signals-dos.cpp);
  terminal
  # the held directories of kavro-view and kavro-mkboard, which this build
  # does not make.
  tool_files)
set(kavro_host_sources ${kavro_dos_platform_parts}
  src/bbsfiles/exclusion_hints-none.cpp ${kavro_part_no_board_change} src/driver/check-dos.cpp
  src/driver/usage-dos.cpp)
kavro_host_layer_sources(kavro_dos_layers)
set(kavro_dos_sources
  ${kavro_platform_sources} ${kavro_dos_layers} ${kavro_host_sources} ${kavro_program_part_kavro}
  ${kavro_bbsfiles_sources} ${kavro_ranking_sources} ${kavro_bulletin_sources} ${kavro_driver_sources}
  ${kavro_program_main})

set(kavro_dos_link_script ${PROJECT_SOURCE_DIR}/src/platform/dos/dos.ld)
find_program(KAVRO_DOS_OBJCOPY NAMES objcopy REQUIRED)
# A DOS program: its objects linked by GNU ld into an ELF file with a map,
# whose bytes objcopy makes the MZ executable; the build prints its size.
function(kavro_dos_objects name)
  add_library(${name}_objects OBJECT ${ARGN})
  target_include_directories(${name}_objects PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_compile_definitions(${name}_objects PRIVATE
    KAVRO_COMPILER_TEXT="clang ${CMAKE_CXX_COMPILER_VERSION}, 16-bit DOS")
endfunction()
function(kavro_dos_program name all)
  set(base ${PROJECT_BINARY_DIR}/${name})
  add_custom_command(OUTPUT ${base}.EXE
    COMMAND ${KAVRO_DOS_LINKER} -m elf_i386 --gc-sections --no-warn-rwx-segments -T ${kavro_dos_link_script}
            -Map ${base}.map -o ${base}.elf $<TARGET_OBJECTS:${name}_objects>
    COMMAND ${KAVRO_DOS_OBJCOPY} -O binary ${base}.elf ${base}.EXE
    COMMAND ${CMAKE_COMMAND} -DNAME=${name}.EXE -DMAP=${base}.map -P ${PROJECT_SOURCE_DIR}/cmake/dos-size.cmake
    DEPENDS ${name}_objects $<TARGET_OBJECTS:${name}_objects> ${kavro_dos_link_script}
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${name} ${all} DEPENDS ${base}.EXE)
endfunction()

kavro_dos_objects(SCRDUMP src/tools/dos-screen-dump/main-dos.cpp ${kavro_dos_runtime})
kavro_dos_program(SCRDUMP ALL)
# HOSTCHK.EXE: the DOS host parts and the file service under DOS, for the
# tests (tests/kavro_dos_test.cpp).
kavro_dos_objects(HOSTCHK tests/dos/host_check-dos.cpp
  ${kavro_platform_sources} ${kavro_dos_platform_parts} ${kavro_program_part_kavro} ${kavro_dos_runtime})
kavro_dos_program(HOSTCHK ALL)
# RUNIN.EXE: runs a program with a given free memory, or with Ctrl-Break
# raised while it runs, for the tests (tests/dos/run_in-dos.cpp).
kavro_dos_objects(RUNIN tests/dos/run_in-dos.cpp ${kavro_dos_runtime})
kavro_dos_program(RUNIN ALL)

# KAVRO.EXE; every build also prints its bytes by source (the link map of
# KAVRO-measured, linked even where it would not fit, with what it lacks).
kavro_dos_objects(KAVRO ${kavro_dos_sources} ${kavro_dos_runtime})
kavro_dos_program(KAVRO ALL)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/KAVRO-measured.map
  COMMAND ${KAVRO_DOS_LINKER} -m elf_i386 --gc-sections --no-warn-rwx-segments --noinhibit-exec
          -T ${kavro_dos_link_script} -Map ${PROJECT_BINARY_DIR}/KAVRO-measured.map
          -o ${PROJECT_BINARY_DIR}/KAVRO-measured.elf $<TARGET_OBJECTS:KAVRO_objects>
          > ${PROJECT_BINARY_DIR}/KAVRO-measured.log 2>&1 || true
  COMMAND ${CMAKE_COMMAND} -DNAME=KAVRO.EXE -DMAP=${PROJECT_BINARY_DIR}/KAVRO-measured.map -DPARTS=ON
          -DLOG=${PROJECT_BINARY_DIR}/KAVRO-measured.log
          -P ${PROJECT_SOURCE_DIR}/cmake/dos-size.cmake
  DEPENDS KAVRO_objects $<TARGET_OBJECTS:KAVRO_objects> ${kavro_dos_link_script}
  COMMAND_EXPAND_LISTS)
add_custom_target(kavro-dos-size ALL DEPENDS ${PROJECT_BINARY_DIR}/KAVRO-measured.map)

# The download for DOS: KAVRO101.ZIP (KAVRO and the version's digits, an
# 8.3 name, as a DOS board's file list holds it) with KAVRO.EXE, its manual
# KAVRO.TXT and the licence LICENSE.TXT, with CR LF line ends and 8.3 names,
# as DOS wants them.
include(cmake/freestanding-package.cmake)
string(REPLACE "." "" kavro_dos_version ${PROJECT_VERSION})
string(SUBSTRING "KAVRO${kavro_dos_version}" 0 8 kavro_dos_zip_name)
kavro_freestanding_zip(kavro-dos-package KAVRO ${PROJECT_BINARY_DIR}/${kavro_dos_zip_name}.ZIP
  ${PROJECT_SOURCE_DIR}/man/kavro-dos.txt)
