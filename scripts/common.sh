# Shared by scripts/sample and scripts/test (sourced, not run): the Debian
# packages the build and the tests need, and the configure-and-build step.

# What the build needs; the viewer's PNG pictures need libansilove, its JSON
# nlohmann/json (header only).
kavro_build_packages=(cmake ninja-build g++ libgtest-dev libansilove-dev nlohmann-json3-dev)
# What the test suite needs beyond the build: DOSBox for the DOS-side test,
# groff for the manual page check, Chromium for the web page in a real browser,
# Python for its own reading of the programs' JSON, chattr for the check's
# cases of immutable and append-only files (setpriv and unshare come with
# util-linux, which every Debian system has).
kavro_test_packages=(dosbox groff-base chromium python3 e2fsprogs)
# What the Windows build, its tests under Wine and its ZIP need: the
# mingw-w64 cross compiler, Wine, GoogleTest's sources (built for that build
# alone), groff for the manual pages as text and unzip to check the ZIP.
kavro_windows_packages=(g++-mingw-w64-x86-64-posix wine wine64 googletest groff-base unzip)
# What the DOS build and its tests under DOSBox need: clang and GNU ld for
# the 16-bit code, the 32-bit C++ headers, DOSBox.
kavro_dos_packages=(clang binutils lib32stdc++-12-dev dosbox)
# What the OS/2 build and its tests under the OS/2 layer need: clang and
# GNU ld for the 32-bit code, the 32-bit C++ headers; for the layer (2ine,
# built by tests/os2/build-2ine) the i686 cross compiler and its C library,
# the 32-bit ncurses, ncurses' headers, patch, and apt-get download for the
# SDL2 headers.
kavro_os2_packages=(clang binutils lib32stdc++-12-dev gcc-i686-linux-gnu libc6-dev-i386-cross lib32ncursesw6
  lib32tinfo6 libncurses-dev patch)
# What the builds for Linux on other processors and their tests need:
# Debian's cross compilers, qemu-user to run their programs and tests on
# this machine, and GoogleTest's sources (built for each of them). Never
# g++-multilib: Debian's multilib compilers conflict with these.
kavro_cross_packages=(g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-s390x-linux-gnu qemu-user-static googletest)
# The cross builds, each as its Debian architecture and its toolchain file
# in cmake/: arm64 and armhf for the Raspberry Pi, s390x for a big-endian
# machine.
kavro_cross_targets=(arm64:aarch64-linux-gnu armhf:arm-linux-gnueabihf s390x:s390x-linux-gnu)

kavro_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# kavro_build BUILD_DIRECTORY [TARGET...]: configures the build directory
# (Ninja for a new one, an existing one with its own generator; its
# KAVRO_PNG as it stands, and whatever kavro_configure holds) and builds the
# targets, or everything.
kavro_configure=()
kavro_build() {
  local build=$1 generator=(-G Ninja)
  shift
  if [ -f "$build/CMakeCache.txt" ]; then generator=(); fi
  cmake -S "$kavro_root" -B "$build" "${generator[@]}" "${kavro_configure[@]}" >/dev/null  # errors still show
  if [ $# -gt 0 ]; then
    cmake --build "$build" --target "$@"
  else
    cmake --build "$build"
  fi
}
