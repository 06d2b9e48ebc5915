# The OS/2 build (cmake/os2-i386.cmake): OS2CHK.EXE, the tests' program
# that runs the OS/2 host parts under the OS/2 layer and reports what they
# did. Included by CMakeLists.txt instead of the hosted targets.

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
