# Small helpers so every folder can add its own targets without touching shared lists.

# Adds every CMakeLists.txt found one level below DIR.
function(huedrop_add_subdirs dir)
  file(GLOB children LIST_DIRECTORIES true "${dir}/*")
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# huedrop_unit_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS x])
# A GoogleTest program registered with ctest; the tests run from the build folder
# with HUEDROP_ASSETS pointing at the shipped resources.
function(huedrop_unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  # While several people add files at once, a developer build may skip sources that
  # are not written yet (never in CI, which builds everything).
  if(HUEDROP_LENIENT_SOURCES)
    set(present "")
    foreach(src ${T_SOURCES})
      if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${src}")
        list(APPEND present ${src})
      endif()
    endforeach()
    set(T_SOURCES ${present})
    if(NOT T_SOURCES)
      return()
    endif()
    foreach(lib ${T_LIBS})
      if(NOT TARGET ${lib} AND lib MATCHES "^(game_|engine)")
        return()
      endif()
    endforeach()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  # Shared test helpers: #include "support/TempDir.h".
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE
    HUEDROP_ASSETS_DIR="${HUEDROP_ASSETS_DIR}"
    HUEDROP_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    HUEDROP_SHARED_DIR="${CMAKE_SOURCE_DIR}/../shared")
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "HUEDROP_ASSETS=${HUEDROP_ASSETS_DIR};SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;EGL_PLATFORM=surfaceless"
    LABELS "${T_LABELS}")
endfunction()

# huedrop_benchmark(NAME SOURCES ... LIBS ...)
function(huedrop_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE HUEDROP_ASSETS_DIR="${HUEDROP_ASSETS_DIR}")
endfunction()
