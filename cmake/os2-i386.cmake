# The OS/2 build: 32-bit code for OS/2 2.0 and later, made by clang and GNU
# ld from Debian's packages and made into LX programs by the project's own
# converter (src/tools/elf-to-lx, built for this machine by the build):
#   cmake -S . -B build-os2 --toolchain cmake/os2-i386.cmake
# There is no C library: the program brings its own small runtime
# (src/platform/os2/runtime-os2.cpp over the one it shares with the DOS
# build) and uses only the header-only parts of the C++ library, from the
# 32-bit libstdc++ headers (lib32stdc++-12-dev). OS/2's _System convention
# passes every argument on the stack, as the compiler does without
# -mregparm.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(KAVRO_HOST os2 CACHE STRING "The host the programs are built for" FORCE)

find_program(CMAKE_CXX_COMPILER NAMES clang++-14 clang++ REQUIRED)
find_program(KAVRO_OS2_LINKER NAMES ld.bfd ld REQUIRED)
set(CMAKE_CXX_COMPILER_TARGET i386-linux-gnu)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# No header directory comes from the GCC installation that clang finds for
# i386-linux-gnu (with gcc-i686-linux-gnu installed, that cross compiler's,
# whose C++ headers are incomplete): cmake/freestanding-headers.cmake names
# each one.
set(CMAKE_CXX_FLAGS_INIT "-m32 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-stack-protector \
-fno-asynchronous-unwind-tables -fno-threadsafe-statics -ffunction-sections -fdata-sections -nostdlib \
-nostdinc++ -nostdlibinc")
