# The DOS build: 16-bit real-mode code for a 386, made by clang and GNU ld
# from Debian's packages alone:
#   cmake -S . -B build-dos --toolchain cmake/dos-i386.cmake
# clang's -m16 code runs in real mode with 32-bit registers and near
# pointers: one 64 KB segment for the code and one for the data, the heap
# and the stack (src/platform/dos/dos.ld); -march=i386 keeps out the
# instructions a 386 lacks (cmov). There is no C library: the program brings its own small runtime
# (src/platform/dos/runtime-dos.cpp) and uses only the header-only parts of the
# C++ library, from the 32-bit libstdc++ headers (lib32stdc++-12-dev).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(KAVRO_HOST dos CACHE STRING "The host the programs are built for" FORCE)

find_program(CMAKE_CXX_COMPILER NAMES clang++-14 clang++ REQUIRED)
find_program(KAVRO_DOS_LINKER NAMES ld.bfd ld REQUIRED)
set(CMAKE_CXX_COMPILER_TARGET i386-linux-gnu)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_CXX_FLAGS_INIT "-m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-stack-protector \
-fno-asynchronous-unwind-tables -fno-threadsafe-statics -ffunction-sections -fdata-sections -nostdlib \
-nostdinc++ -nostdlibinc -mregparm=3")
# No header directory comes from the GCC installation that clang finds for
# i386-linux-gnu (with gcc-i686-linux-gnu installed it is that cross
# compiler's, whose C++ headers are incomplete):
# cmake/freestanding-headers.cmake names each one.
# Size matters more than anything: the code lives in 64 KB. Arguments go in
# registers (-mregparm=3: the runtime and every object are built alike).
# -Oz and the inlining that gives the least code are set last on each
# command line by cmake/hosts/dos.cmake, after the build type's own -O2.
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-Oz")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO_INIT "-Oz")
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "-Oz")
set(CMAKE_CXX_FLAGS_DEBUG_INIT "-Oz")
