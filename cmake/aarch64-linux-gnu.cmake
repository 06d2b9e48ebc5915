# Cross build for 64-bit ARM (arm64): Raspberry Pi 3, 4 and 5 with a 64-bit
# system.
#   cmake -S . -B build-arm64 -G Ninja -DKAVRO_PNG=OFF --toolchain cmake/aarch64-linux-gnu.cmake
set(kavro_cross_triple aarch64-linux-gnu)
set(kavro_cross_processor aarch64)
set(kavro_cross_architecture arm64)
set(kavro_cross_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
