# The OS/2 build (cmake/os2-i386.cmake): VELSOR.EXE from the same board,
# ranking, bulletin and driver sources as the other builds, with the OS/2
# host parts (src/platform/os2/) and the program's own runtime; and
# OS2CHK.EXE, the tests' program that runs the OS/2 runtime and calls under
# the OS/2 layer and reports what they did. Included by CMakeLists.txt
# instead of the hosted targets.

# The C++ library's headers, 32-bit, without a C library behind them, as
# the DOS build has them: its string and algorithm templates are made here
# (no extern templates), and glibc's 32-bit stubs header, which nothing
# needs, is an empty one.
set(kavro_os2_include ${PROJECT_BINARY_DIR}/os2-include)
file(WRITE ${kavro_os2_include}/gnu/stubs-32.h "/* no glibc functions are used */\n")
file(WRITE ${kavro_os2_include}/bits/c++config.h
     "#include_next <bits/c++config.h>\n#undef _GLIBCXX_EXTERN_TEMPLATE\n#define _GLIBCXX_EXTERN_TEMPLATE 0\n")
set(kavro_os2_cxx_include /usr/include/c++/12)
set(kavro_os2_cxx_target_include /usr/include/x86_64-linux-gnu/c++/12/32)
if(NOT EXISTS ${kavro_os2_cxx_target_include}/bits/c++config.h)
  message(FATAL_ERROR "The OS/2 build needs the 32-bit C++ headers: apt-get install lib32stdc++-12-dev")
endif()
include_directories(BEFORE ${kavro_os2_include})
include_directories(SYSTEM ${kavro_os2_cxx_include} ${kavro_os2_cxx_target_include})
add_compile_options("SHELL:-idirafter /usr/include" "SHELL:-idirafter /usr/include/x86_64-linux-gnu")

# The converter, a program of this machine, built here by its compiler.
find_program(KAVRO_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(kavro_elf_to_lx ${PROJECT_BINARY_DIR}/host-tools/elf-to-lx)
set(kavro_elf_to_lx_all_sources ${kavro_elf_to_lx_sources} src/tools/elf-to-lx/main.cpp)
list(TRANSFORM kavro_elf_to_lx_all_sources PREPEND ${PROJECT_SOURCE_DIR}/)
add_custom_command(OUTPUT ${kavro_elf_to_lx}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/host-tools
  COMMAND ${KAVRO_HOST_CXX} -std=c++20 -O2 -Wall -Wextra -o ${kavro_elf_to_lx} ${kavro_elf_to_lx_all_sources}
  DEPENDS ${kavro_elf_to_lx_all_sources} ${PROJECT_SOURCE_DIR}/src/tools/elf-to-lx/elf_image.h
          ${PROJECT_SOURCE_DIR}/src/tools/elf-to-lx/image_conversion.h ${PROJECT_SOURCE_DIR}/src/tools/elf-to-lx/lx_module.h
  VERBATIM)
add_custom_target(kavro-elf-to-lx DEPENDS ${kavro_elf_to_lx})

set(kavro_os2_runtime src/platform/os2/runtime-os2.cpp src/platform/freestanding_runtime.cpp
  src/platform/os2/vio_calls-os2.cpp)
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

# The layers that only the Linux and Windows programs have, each left out
# by an OS/2 part in its place: the check (--check and its JSON, whose
# library needs exceptions or the C library's locale calls, which this
# runtime has not: check-os2.cpp says so) and the help text's lines of it
# (usage-os2.cpp). The exclusion list's warnings keep their hints.
set(kavro_os2_driver_sources ${kavro_driver_sources})
list(TRANSFORM kavro_os2_driver_sources REPLACE "/check\\.cpp$" "/check-os2.cpp")
list(TRANSFORM kavro_os2_driver_sources REPLACE "/usage\\.cpp$" "/usage-os2.cpp")
# The host layer: the shared platform sources, and an OS/2 part of each host
# service (src/platform/os2/NAME-os2.cpp), from the lists in CMakeLists.txt,
# so that a new one is in the OS/2 build too (or fails its build) unless it
# is named below. What is the same as on DOS is the DOS part: the drive
# advice (OS/2 maps its drives itself), the ending without exceptions, paths
# used as stored (OS/2 resolves drives, separators and case itself), the
# devices' names in any directory; and no read-ahead, as on Windows.
set(kavro_os2_platform_sources ${kavro_platform_sources})
list(TRANSFORM kavro_os2_platform_sources REPLACE "/drive_hints\\.cpp$" "/drive_hints-dos.cpp")
list(TRANSFORM kavro_os2_platform_sources REPLACE "/ending\\.cpp$" "/ending-dos.cpp")
# The screen goes through VIO and Ctrl-C through an exception handler, so
# the terminal and the signals' shared part are not linked; nor are the
# services that only kavro-view and kavro-mkboard use.
list(REMOVE_ITEM kavro_os2_platform_sources
  src/platform/confined_files.cpp src/platform/signals.cpp src/platform/terminal.cpp)
set(kavro_os2_host_services ${kavro_platform_host_services})
list(REMOVE_ITEM kavro_os2_host_services confined_files prompt_lines whole_files)
list(TRANSFORM kavro_os2_host_services PREPEND src/platform/os2/ OUTPUT_VARIABLE kavro_os2_host_sources)
list(TRANSFORM kavro_os2_host_sources APPEND -os2.cpp)
list(TRANSFORM kavro_os2_host_sources REPLACE "/os2/dos_path-os2\\.cpp$" "/dos_path-dos.cpp")
list(TRANSFORM kavro_os2_host_sources REPLACE "/os2/path_rules-os2\\.cpp$" "/path_rules-dos.cpp")
list(TRANSFORM kavro_os2_host_sources REPLACE "/os2/read_ahead-os2\\.cpp$" "/read_ahead-win32.cpp")
set(kavro_os2_sources
  ${kavro_os2_platform_sources} ${kavro_os2_host_sources} src/platform/variant-velsor.cpp
  ${kavro_bbsfiles_sources} ${kavro_ranking_sources} ${kavro_bulletin_sources} ${kavro_os2_driver_sources}
  src/driver/main.cpp)

# VELSOR.EXE.
kavro_os2_objects(VELSOR ${kavro_os2_sources} ${kavro_os2_runtime})
kavro_os2_program(VELSOR)

# The download for OS/2: VELS101.ZIP (VELS and the version's digits, an 8.3
# name) with VELSOR.EXE, its manual VELSOR.TXT and the licence LICENSE.TXT,
# the texts with CR LF line ends, as OS/2 wants them.
find_program(KAVRO_SED sed REQUIRED)
string(REPLACE "." "" kavro_os2_version_digits ${PROJECT_VERSION})
set(kavro_os2_package ${PROJECT_BINARY_DIR}/package)
set(kavro_os2_zip ${PROJECT_BINARY_DIR}/VELS${kavro_os2_version_digits}.ZIP)
add_custom_command(OUTPUT ${kavro_os2_zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kavro_os2_package}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/VELSOR.EXE ${kavro_os2_package}/VELSOR.EXE
  COMMAND ${KAVRO_SED} -e "s/\\r$//" -e "s/$/\\r/" ${PROJECT_SOURCE_DIR}/man/velsor-os2.txt > ${kavro_os2_package}/VELSOR.TXT
  COMMAND ${KAVRO_SED} -e "s/\\r$//" -e "s/$/\\r/" ${PROJECT_SOURCE_DIR}/LICENSE > ${kavro_os2_package}/LICENSE.TXT
  COMMAND ${CMAKE_COMMAND} -E rm -f ${kavro_os2_zip}
  COMMAND ${CMAKE_COMMAND} -E chdir ${kavro_os2_package} ${CMAKE_COMMAND} -E tar cf ${kavro_os2_zip} --format=zip
          VELSOR.EXE VELSOR.TXT LICENSE.TXT
  DEPENDS VELSOR ${PROJECT_BINARY_DIR}/VELSOR.EXE ${PROJECT_SOURCE_DIR}/man/velsor-os2.txt ${PROJECT_SOURCE_DIR}/LICENSE
  VERBATIM)
add_custom_target(kavro-os2-package ALL DEPENDS ${kavro_os2_zip})
