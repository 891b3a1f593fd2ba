# kasolink for Windows on i686: see mingw-w64.cmake.
set(MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
