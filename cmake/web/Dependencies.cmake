# The libraries of the WebAssembly build (emcmake; docs/web.md), made from Debian's source
# packages that scripts/web_deps.sh unpacks into HUEDROP_THIRD_PARTY_DIR, under the
# target names the rest of the build links. Included by the top-level CMakeLists.txt
# instead of the pkg-config / find_package look-ups when EMSCRIPTEN is set.
set(HUEDROP_THIRD_PARTY_DIR "${CMAKE_BINARY_DIR}/deps/third_party" CACHE PATH
  "Folder with the sqlite/, zlib/, libpng/, minizip/ and jni/ sources (scripts/web_deps.sh)")
set(_tp "${HUEDROP_THIRD_PARTY_DIR}")
foreach(_need sqlite/sqlite3.c zlib/inflate.c libpng/png.c minizip/unzip.c jni/jni.h utfcpp/utf8.h)
  if(NOT EXISTS "${_tp}/${_need}")
    message(FATAL_ERROR "Missing ${_tp}/${_need}: run scripts/web_deps.sh ${CMAKE_BINARY_DIR}/deps")
  endif()
endforeach()

find_package(Threads REQUIRED)
# Only the types of jni.h are used (the bridge's Java side is absent in a browser).
set(JNI_INCLUDE_DIRS "${_tp}/jni")
include_directories(SYSTEM "${_tp}/utfcpp")
# WebGL 1 is the browser's ES 2; Emscripten links its GL and EGL layers by itself.
add_library(PkgConfig::GLESV2 INTERFACE IMPORTED)
add_library(PkgConfig::EGL INTERFACE IMPORTED)

# zlib: the library's C files (the same set its own makefile builds).
set(_zlib_sources adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees
  trees uncompr zutil)
list(TRANSFORM _zlib_sources PREPEND "${_tp}/zlib/")
list(TRANSFORM _zlib_sources APPEND ".c")
add_library(huedrop_zlib STATIC ${_zlib_sources})
target_include_directories(huedrop_zlib SYSTEM PUBLIC "${_tp}/zlib")
target_compile_options(huedrop_zlib PRIVATE -w)
add_library(ZLIB::ZLIB ALIAS huedrop_zlib)

include(cmake/ThirdPartySources.cmake)
