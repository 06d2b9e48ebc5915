# The shared part of the toolchain files for Linux on another processor
# (cmake/aarch64-linux-gnu.cmake and its siblings), with Debian's cross
# compilers. Each sets before including this file:
#   kavro_cross_triple        the GNU triple, also the name of the target's
#                             library root /usr/TRIPLE
#   kavro_cross_processor     CMAKE_SYSTEM_PROCESSOR
#   kavro_cross_architecture  the Debian architecture of the package
#   kavro_cross_qemu          the qemu-user program that runs the target's code
# The tests run under qemu-user (qemu-user-static), which needs no binfmt
# handler: ctest starts each test program through it, and the process tests
# start the programs they run through it too (KAVRO_EMULATOR in the tests).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${kavro_cross_processor})
set(KAVRO_HOST posix CACHE STRING "The host the programs are built for" FORCE)

find_program(CMAKE_C_COMPILER NAMES ${kavro_cross_triple}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${kavro_cross_triple}-g++ REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${kavro_cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The package's architecture field: cpack would otherwise ask dpkg for the
# build machine's own.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${kavro_cross_architecture})

# qemu-user with the target's C library: -L makes /usr/TRIPLE the root of
# the dynamic loader's and the libraries' paths.
find_program(KAVRO_QEMU NAMES ${kavro_cross_qemu}-static ${kavro_cross_qemu} NO_CMAKE_FIND_ROOT_PATH)
if(KAVRO_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KAVRO_QEMU} -L /usr/${kavro_cross_triple})
endif()
