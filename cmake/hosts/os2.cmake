# The OS/2 host (cmake/os2-i386.cmake): VELSOR.EXE from the same board,
# ranking, bulletin and driver sources as the other builds, with the OS/2
# host parts (src/platform/os2/) and the program's own runtime; and
# OS2CHK.EXE, the tests' program that runs the OS/2 runtime and calls under
# the OS/2 layer and reports what they did. Freestanding: this file makes
# its programs itself, and CMakeLists.txt makes none of the hosted targets.
# Its programs run under the OS/2 layer (tests/os2/build-2ine) from the
# process tests of a POSIX build (KAVRO_OS2_BUILD, KAVRO_OS2_LAYER there).
set(kavro_host_freestanding ON)
# The help text names its manual itself (usage-os2.cpp: VELSOR.TXT, beside
# the program, in the download); nothing else in the build names it.
set(kavro_host_manual_before "")
set(kavro_host_manual_after ".txt, beside the program")

# The C++ library's headers, without a C library behind them, as the DOS
# build has them.
set(kavro_freestanding_host_name OS/2)
include(cmake/freestanding-headers.cmake)

# The converter, a program of this machine, built here by its compiler (in
# the source directory, whose paths the lists give).
find_program(KAVRO_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(kavro_elf_to_lx ${PROJECT_BINARY_DIR}/host-tools/elf-to-lx)
add_custom_command(OUTPUT ${kavro_elf_to_lx}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/host-tools
  COMMAND ${KAVRO_HOST_CXX} -std=c++20 -O2 -Wall -Wextra -o ${kavro_elf_to_lx}
          ${kavro_elf_to_lx_sources} ${kavro_elf_to_lx_main}
  DEPENDS ${kavro_elf_to_lx_sources} ${kavro_elf_to_lx_main} src/tools/elf-to-lx/elf_image.h
          src/tools/elf-to-lx/image_conversion.h src/tools/elf-to-lx/lx_module.h
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  VERBATIM)
add_custom_target(kavro-elf-to-lx DEPENDS ${kavro_elf_to_lx})

# The runtime: OS/2's own part and its VIO calls over the runtime it shares
# with the DOS build.
set(kavro_os2_runtime src/platform/os2/runtime-os2.cpp src/platform/os2/vio_calls-os2.cpp
  ${kavro_part_freestanding_runtime})
set(kavro_os2_link_script ${PROJECT_SOURCE_DIR}/src/platform/os2/os2.ld)
# An OS/2 program: its objects linked by GNU ld at their final addresses,
# relocations kept (-q) and the imports left to the converter, into an ELF
# image with a map, which elf-to-lx makes the LX file NAME.EXE.
function(kavro_os2_objects name)
  add_library(${name}_objects OBJECT ${ARGN})
  target_include_directories(${name}_objects PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_compile_definitions(${name}_objects PRIVATE
    KAVRO_COMPILER_TEXT="clang ${CMAKE_CXX_COMPILER_VERSION}, 32-bit OS/2")
endfunction()
function(kavro_os2_program name)
  set(base ${PROJECT_BINARY_DIR}/${name})
  add_custom_command(OUTPUT ${base}.EXE
    COMMAND ${KAVRO_OS2_LINKER} -m elf_i386 -q --gc-sections --unresolved-symbols=ignore-all --no-warn-rwx-segments
            -T ${kavro_os2_link_script} -Map ${base}.map -o ${base}.elf $<TARGET_OBJECTS:${name}_objects>
    COMMAND ${kavro_elf_to_lx} ${base}.elf ${base}.EXE ${name}
    DEPENDS ${name}_objects $<TARGET_OBJECTS:${name}_objects> ${kavro_os2_link_script} ${kavro_elf_to_lx}
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${base}.EXE)
endfunction()

# OS2CHK.EXE: the OS/2 calls and the runtime under the OS/2 layer, for the
# tests (tests/kavro_os2_test.cpp).
kavro_os2_objects(OS2CHK tests/os2/host_check-os2.cpp ${kavro_os2_runtime})
kavro_os2_program(OS2CHK)

# Each host service's OS/2 part, and the neutral parts that the build picks:
# no look-up of DOS paths and no drive advice (OS/2 resolves drives and case
# itself, so paths are used as stored and no drive variable can be the
# cause of a failed path), no words for a trial replacement (nothing here
# makes a trial), no look for a board changed under the run (OS/2 tells no
# identity of a file), no read-ahead (one reader, no helpers), and a run's
# end without exceptions.
set(kavro_host_sources
  src/platform/os2/clock-os2.cpp
  src/platform/os2/console_output-os2.cpp
  src/platform/os2/fatal-os2.cpp
  src/platform/os2/file_replacement-os2.cpp
  src/platform/os2/files-os2.cpp
  src/platform/os2/path_rules-os2.cpp
  src/platform/os2/signals-os2.cpp
  ${kavro_part_no_dos_path_look_up}
  ${kavro_part_freestanding_ending}
  ${kavro_part_freestanding_signals}
  ${kavro_part_no_drive_hints}
  ${kavro_part_no_replacement_hints}
  ${kavro_part_no_board_change}
  ${kavro_part_no_read_ahead}
  src/driver/check-os2.cpp
  src/driver/usage-os2.cpp)
# The layers that only the Linux and Windows programs have, each left out,
# with the part in its place where the program needs one (the OS/2 build
# has no 64 KB limit: the exclusion list's warnings keep their hints):
set(kavro_host_left_out
  # the check (--check, its report and JSON document): check-os2.cpp says
  # that this build has none; the JSON library needs exceptions or the C
  # library's locale calls, which this runtime has not;
  check
  # --help's text without the check: usage-os2.cpp;
  usage
  # the drive advice: drive_hints-none.cpp;
  drive_hints
  # the words for what a trial replacement foresees, whose only trial is the
  # check's: replacement_hints-none.cpp;
  replacement_hints
  # the look for a board changed under the run, as OS/2 tells no identity
  # of a file: board_change-none.cpp;
  board_change
  # the ending by exceptions, which the build is compiled without:
  # ending-freestanding.cpp jumps back to the innermost step;
  ending
  # the terminal and the signals' shared part: the screen goes through VIO
  # and Ctrl-C through an exception handler (signals-os2.cpp);
  terminal
  # the held directories of kavro-view and kavro-mkboard, which this build
  # does not make.
  tool_files)
kavro_host_layer_sources(kavro_os2_layers)
set(kavro_os2_sources
  ${kavro_platform_sources} ${kavro_os2_layers} ${kavro_host_sources} ${kavro_program_part_velsor}
  ${kavro_bbsfiles_sources} ${kavro_ranking_sources} ${kavro_bulletin_sources} ${kavro_driver_sources}
  ${kavro_program_main})

# VELSOR.EXE.
kavro_os2_objects(VELSOR ${kavro_os2_sources} ${kavro_os2_runtime})
kavro_os2_program(VELSOR)

# The download for OS/2: VELS101.ZIP (VELS and the version's digits, an 8.3
# name) with VELSOR.EXE, its manual VELSOR.TXT and the licence LICENSE.TXT,
# the texts with CR LF line ends, as OS/2 wants them.
include(cmake/freestanding-package.cmake)
string(REPLACE "." "" kavro_os2_version_digits ${PROJECT_VERSION})
kavro_freestanding_zip(kavro-os2-package VELSOR ${PROJECT_BINARY_DIR}/VELS${kavro_os2_version_digits}.ZIP
  ${PROJECT_SOURCE_DIR}/man/velsor-os2.txt)
