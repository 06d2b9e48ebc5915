# The OS/2 build: 32-bit code for OS/2 2.0 and later, made by clang and GNU
# ld from Debian's packages and made into LX programs by the project's own
# converter (src/tools/elf-to-lx, built for this machine by the build):
#   cmake -S . -B build-os2 --toolchain cmake/os2-i386.cmake
# There is no C library: the program brings its own small runtime
# (src/platform/os2/runtime-os2.cpp over the one it shares with the DOS
# build) and uses only the header-only parts of the C++ library, from the
# 32-bit libstdc++ headers (lib32stdc++-12-dev). The compiler and the flags
# it shares with the DOS build are in cmake/freestanding-i386.cmake.
set(KAVRO_HOST os2 CACHE STRING "The host the programs are built for" FORCE)
include(${CMAKE_CURRENT_LIST_DIR}/freestanding-i386.cmake)
find_program(KAVRO_OS2_LINKER NAMES ld.bfd ld REQUIRED)

# 32-bit code; OS/2's _System convention passes every argument on the
# stack, as the compiler does without -mregparm.
set(CMAKE_CXX_FLAGS_INIT "-m32 ${kavro_freestanding_cxx_flags}")
