# SQLite, libpng and minizip built from their sources in HUEDROP_THIRD_PARTY_DIR (the NDK
# and the web build), under the target names the rest of the build links. ZLIB::ZLIB
# must exist before this is included.
# Third-party code keeps its own warnings out of our -Werror.
function(huedrop_third_party target)
  target_compile_options(${target} PRIVATE -w)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# SQLite: the amalgamation, thread-safe, WAL with NORMAL sync as the store sets it.
add_library(huedrop_sqlite3 STATIC "${_tp}/sqlite/sqlite3.c")
target_include_directories(huedrop_sqlite3 SYSTEM PUBLIC "${_tp}/sqlite")
target_compile_definitions(huedrop_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0
  SQLITE_TEMP_STORE=3)
target_link_libraries(huedrop_sqlite3 PUBLIC Threads::Threads)
huedrop_third_party(huedrop_sqlite3)
add_library(SQLite::SQLite3 ALIAS huedrop_sqlite3)

# libpng: the portable C sources with the prebuilt configuration; no NEON code (the
# game decodes a handful of pictures at start).
set(_png_generated "${CMAKE_BINARY_DIR}/third_party/libpng")
configure_file("${_tp}/libpng/scripts/pnglibconf.h.prebuilt" "${_png_generated}/pnglibconf.h" COPYONLY)
set(_png_sources png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio
  pngwrite pngwtran pngwutil)
list(TRANSFORM _png_sources PREPEND "${_tp}/libpng/")
list(TRANSFORM _png_sources APPEND ".c")
add_library(huedrop_png STATIC ${_png_sources})
target_include_directories(huedrop_png SYSTEM PUBLIC "${_tp}/libpng" "${_png_generated}")
target_compile_definitions(huedrop_png PRIVATE PNG_ARM_NEON_OPT=0 PNG_INTEL_SSE_OPT=0)
target_link_libraries(huedrop_png PUBLIC ZLIB::ZLIB)
huedrop_third_party(huedrop_png)
add_library(PNG::PNG ALIAS huedrop_png)

# minizip (zlib's contrib/minizip): reading only, with its decryption compiled in (no
# NOUNCRYPT), 32-bit file calls as Android's older C libraries have no fopen64.
add_library(huedrop_minizip STATIC "${_tp}/minizip/unzip.c" "${_tp}/minizip/ioapi.c")
target_include_directories(huedrop_minizip SYSTEM PUBLIC "${_tp}/minizip")
target_compile_definitions(huedrop_minizip PRIVATE IOAPI_NO_64)
target_link_libraries(huedrop_minizip PUBLIC ZLIB::ZLIB)
huedrop_third_party(huedrop_minizip)
add_library(PkgConfig::MINIZIP ALIAS huedrop_minizip)
