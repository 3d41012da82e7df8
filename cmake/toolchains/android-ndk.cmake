# NOT BUILT HERE: these machines cannot reach the Android NDK. This is the toolchain the
# app's Gradle build (or a developer with the NDK) uses for libhuedrop.so; docs/android.md
# describes the whole NDK build. It wraps the NDK's own toolchain file with our defaults:
#   cmake -S . -B build-android-arm64 -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/android-ndk.cmake \
#     -DANDROID_NDK=/path/to/ndk -DANDROID_ABI=arm64-v8a
#   cmake --build build-android-arm64 --target huedrop_native
# Gradle passes ANDROID_NDK, ANDROID_ABI and ANDROID_PLATFORM itself and uses the NDK's
# file directly; the settings below are then given as cmake arguments (docs/android.md).
if(NOT ANDROID_NDK)
  if(DEFINED ENV{ANDROID_NDK_ROOT})
    set(ANDROID_NDK "$ENV{ANDROID_NDK_ROOT}")
  elseif(DEFINED ENV{ANDROID_NDK_HOME})
    set(ANDROID_NDK "$ENV{ANDROID_NDK_HOME}")
  else()
    message(FATAL_ERROR "Set ANDROID_NDK (or ANDROID_NDK_ROOT) to the NDK's folder")
  endif()
endif()
if(NOT ANDROID_ABI)
  set(ANDROID_ABI arm64-v8a)  # also armeabi-v7a, x86_64 (emulators)
endif()
if(NOT ANDROID_PLATFORM)
  set(ANDROID_PLATFORM android-21)  # minSdk 21: 64-bit ABIs, OpenSL ES, GLES 2
endif()
set(ANDROID_STL c++_static)  # one library in the app: the C++ runtime goes inside it
include("${ANDROID_NDK}/build/cmake/android.toolchain.cmake")

# Only the game library: no desktop window, no tests, no benchmarks on the device.
set(HUEDROP_DESKTOP OFF CACHE BOOL "" FORCE)
set(HUEDROP_TESTS OFF CACHE BOOL "" FORCE)
set(HUEDROP_BENCH OFF CACHE BOOL "" FORCE)
