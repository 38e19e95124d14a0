# Cross build for 64-bit ARM Linux (the phones' processors) with Debian's cross compilers and the
# :arm64 libraries of multiarch; test programs run under qemu's user-mode emulator.
# usage: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake ...  (scripts/arm64.sh does it)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Multiarch keeps the arm64 libraries, their pkg-config files and CMake packages under
# /usr/lib/aarch64-linux-gnu; headers are shared with the host in /usr/include.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# PT_ARM64_LIBS: a prefix whose libraries come before the system's (scripts/arm64.sh builds
# Bullet and Recast/Detour there, without fused multiply-adds).
if(PT_ARM64_LIBS)
  set(ENV{PKG_CONFIG_LIBDIR} "${PT_ARM64_LIBS}/lib/pkgconfig:$ENV{PKG_CONFIG_LIBDIR}")
  list(PREPEND CMAKE_PREFIX_PATH "${PT_ARM64_LIBS}")
endif()

# ctest and gtest's test discovery run every test program through the emulator; the loader
# and libraries come from the :arm64 packages installed at /.
find_program(PT_QEMU_AARCH64 qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${PT_QEMU_AARCH64}")
