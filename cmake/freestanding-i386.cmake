# The shared part of the toolchain files for the hosts without a C library
# (cmake/dos-i386.cmake, cmake/os2-i386.cmake): clang for a 386, with the
# system and the compiler's target, and in kavro_freestanding_cxx_flags the
# flags that both builds compile with, to which each toolchain file adds
# its own (the code's mode, the calling convention) in CMAKE_CXX_FLAGS_INIT.
# No header directory comes from the GCC installation that clang finds for
# i386-linux-gnu (with gcc-i686-linux-gnu installed, that cross compiler's,
# whose C++ headers are incomplete): cmake/freestanding-headers.cmake names
# each one.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)

find_program(CMAKE_CXX_COMPILER NAMES clang++-14 clang++ REQUIRED)
set(CMAKE_CXX_COMPILER_TARGET i386-linux-gnu)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(kavro_freestanding_cxx_flags "-march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pic \
-fno-stack-protector -fno-asynchronous-unwind-tables -fno-threadsafe-statics -ffunction-sections \
-fdata-sections -nostdlib -nostdinc++ -nostdlibinc")
