# Cross build for 32-bit ARMv7 with hardware floating point (armhf):
# Raspberry Pi 2 and later with a 32-bit system.
#   cmake -S . -B build-armhf -G Ninja -DKAVRO_PNG=OFF --toolchain cmake/arm-linux-gnueabihf.cmake
set(kavro_cross_triple arm-linux-gnueabihf)
set(kavro_cross_processor armv7)
set(kavro_cross_architecture armhf)
set(kavro_cross_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
