# Cross build for 64-bit ARM Linux with Debian's cross compiler and the arm64 packages
# of the same archive installed beside the host's (multiarch, no sysroot):
#   dpkg --add-architecture arm64   (scripts/setup.sh --arm64 does all of this)
#   apt-get install g++-aarch64-linux-gnu qemu-user libsqlite3-dev:arm64 ...
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
# Test programs run under qemu-aarch64 (ctest uses CMAKE_CROSSCOMPILING_EMULATOR).
# scripts/test_arm64.sh builds and runs the tests that need no GL context.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Libraries come from /usr/lib/aarch64-linux-gnu; headers are shared with the host.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

find_program(HUEDROP_QEMU_AARCH64 qemu-aarch64)
if(HUEDROP_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${HUEDROP_QEMU_AARCH64}")
endif()

# The host's JVM cannot load an arm64 library: the JVM tests are for native builds.
set(CMAKE_DISABLE_FIND_PACKAGE_Java ON)
# Only the GL runtime (libGLESv2.so.2, no -dev package and no Mesa) is installed for
# arm64; cmake/CrossGraphics.cmake makes the targets from it.
set(HUEDROP_CROSS_GRAPHICS ON)
