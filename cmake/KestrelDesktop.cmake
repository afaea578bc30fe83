# Sets KESTREL_DESKTOP: ON when KESTREL_BUILD_DESKTOP asks for the SDL2/OpenGL front-end and its
# libraries are installed (tools/setup.sh installs them). The front-end, its tests, benchmarks
# and the programs that use it all follow this one answer, whatever order the folders come in.
set(KESTREL_DESKTOP OFF)
if(KESTREL_BUILD_DESKTOP)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(KESTREL_DESKTOP_LIBS QUIET IMPORTED_TARGET GLOBAL
      sdl2 harfbuzz fribidi freetype2)
  endif()
  find_package(OpenGL QUIET COMPONENTS OpenGL)
  # stb_image is header-only: the front-end compiles its PNG decoder from the header.
  find_path(KESTREL_STB_INCLUDE_DIR stb/stb_image.h)
  if(KESTREL_DESKTOP_LIBS_FOUND AND OpenGL_FOUND AND KESTREL_STB_INCLUDE_DIR)
    set(KESTREL_DESKTOP ON)
  else()
    message(STATUS "Desktop front-end not built: it needs pkg-config, sdl2, harfbuzz, fribidi, "
      "freetype2, OpenGL and stb_image (tools/setup.sh installs them)")
  endif()
endif()
