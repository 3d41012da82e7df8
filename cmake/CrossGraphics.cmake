# GL targets for a cross build that has only the arm64 GL runtime installed (the
# engine's renderer calls GLES 2; the headers are the host's). EGL is needed only by
# the headless host, which a cross build does not build, so its target stays empty.
find_library(HUEDROP_GLESV2_LIBRARY NAMES GLESv2 libGLESv2.so.2 REQUIRED)
add_library(PkgConfig::GLESV2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::GLESV2 PROPERTIES INTERFACE_LINK_LIBRARIES "${HUEDROP_GLESV2_LIBRARY}")
find_library(HUEDROP_EGL_LIBRARY NAMES EGL libEGL.so.1)
add_library(PkgConfig::EGL INTERFACE IMPORTED)
if(HUEDROP_EGL_LIBRARY)
  set_target_properties(PkgConfig::EGL PROPERTIES INTERFACE_LINK_LIBRARIES "${HUEDROP_EGL_LIBRARY}")
endif()
