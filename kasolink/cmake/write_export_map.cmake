# Writes the linker version script of libkasolink: the functions of the public header are global,
# everything else (the library's C++ internals, standard-library template instances) is local.
#   cmake -DHEADER=<kasolink.h> -DOUTPUT=<map file> -P write_export_map.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/KasolinkExports.cmake)

kasolink_header_exports("${HEADER}" names)
set(map "/* Generated from kasolink.h at build time: the exports of libkasolink. */\n{\n  global:\n")
foreach(name IN LISTS names)
  string(APPEND map "    ${name};\n")
endforeach()
string(APPEND map "  local:\n    *;\n};\n")
# Rewritten only when the list changes, so that an edit of a comment does not relink the library.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${map}" @ONLY)
