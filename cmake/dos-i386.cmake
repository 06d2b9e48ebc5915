# The DOS build: 16-bit real-mode code for a 386, made by clang and GNU ld
# from Debian's packages alone:
#   cmake -S . -B build-dos --toolchain cmake/dos-i386.cmake
# clang's -m16 code runs in real mode with 32-bit registers and near
# pointers: one 64 KB segment for the code and one for the data, the heap
# and the stack (src/platform/dos/dos.ld); -march=i386 keeps out the
# instructions a 386 lacks (cmov). There is no C library: the program brings its own small runtime
# (src/platform/dos/runtime-dos.cpp) and uses only the header-only parts of the
# C++ library, from the 32-bit libstdc++ headers (lib32stdc++-12-dev). The
# compiler and the flags it shares with the OS/2 build are in
# cmake/freestanding-i386.cmake.
set(KAVRO_HOST dos CACHE STRING "The host the programs are built for" FORCE)
include(${CMAKE_CURRENT_LIST_DIR}/freestanding-i386.cmake)
find_program(KAVRO_DOS_LINKER NAMES ld.bfd ld REQUIRED)

# Size matters more than anything: the code lives in 64 KB. Arguments go in
# registers (-mregparm=3: the runtime and every object are built alike).
set(CMAKE_CXX_FLAGS_INIT "-m16 ${kavro_freestanding_cxx_flags} -mregparm=3")
# -Oz and the inlining that gives the least code are set last on each
# command line by cmake/hosts/dos.cmake, after the build type's own -O2.
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-Oz")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO_INIT "-Oz")
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "-Oz")
set(CMAKE_CXX_FLAGS_DEBUG_INIT "-Oz")
