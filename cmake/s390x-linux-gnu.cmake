# Cross build for 64-bit IBM Z (s390x): big-endian, built so that the tests
# prove every record reader on that byte order.
#   cmake -S . -B build-s390x -G Ninja -DKAVRO_PNG=OFF --toolchain cmake/s390x-linux-gnu.cmake
set(kavro_cross_triple s390x-linux-gnu)
set(kavro_cross_processor s390x)
set(kavro_cross_architecture s390x)
set(kavro_cross_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
