# NOT BUILT HERE (no NDK on these machines): the libraries of the NDK build, made from
# their sources, under the same target names the rest of the build links (see
# docs/android.md for where the sources come from). Included by the top-level
# CMakeLists.txt instead of the pkg-config / find_package look-ups when ANDROID is set.
set(HUEDROP_THIRD_PARTY_DIR "${CMAKE_SOURCE_DIR}/third_party" CACHE PATH
  "Folder with the sqlite/, libpng/ and minizip/ sources of the NDK build")
set(_tp "${HUEDROP_THIRD_PARTY_DIR}")
foreach(_need sqlite/sqlite3.c libpng/png.c libpng/scripts/pnglibconf.h.prebuilt minizip/unzip.c)
  if(NOT EXISTS "${_tp}/${_need}")
    message(FATAL_ERROR "Missing ${_tp}/${_need}: put the sources there as docs/android.md says")
  endif()
endforeach()

find_package(Threads REQUIRED)
# jni.h, EGL, GLES 2, OpenSL ES and zlib are in the NDK's sysroot.
set(JNI_INCLUDE_DIRS "${CMAKE_SYSROOT}/usr/include")
find_package(ZLIB REQUIRED)
add_library(PkgConfig::GLESV2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::GLESV2 PROPERTIES INTERFACE_LINK_LIBRARIES GLESv2)
add_library(PkgConfig::EGL INTERFACE IMPORTED)
set_target_properties(PkgConfig::EGL PROPERTIES INTERFACE_LINK_LIBRARIES EGL)

include(cmake/ThirdPartySources.cmake)
