# Writes the export list of libkasolink from the functions of the public header:
# - FORMAT map (the default): the linker version script of libkasolink.so; the header's functions
#   are global, everything else (the library's C++ internals, standard-library template
#   instances) is local;
# - FORMAT def: the module-definition file of kasolink.dll, which names its exports (undecorated:
#   the functions use the C calling convention) and is installed for hosts that make their own
#   import library from it.
#   cmake -DHEADER=<kasolink.h> -DOUTPUT=<file> [-DFORMAT=map|def] -P write_export_map.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/KasolinkExports.cmake)

kasolink_header_exports("${HEADER}" names)
if(FORMAT STREQUAL "def")
  set(map "; Generated from kasolink.h at build time: the exports of kasolink.dll.\nLIBRARY kasolink.dll\nEXPORTS\n")
  foreach(name IN LISTS names)
    string(APPEND map "    ${name}\n")
  endforeach()
else()
  set(map "/* Generated from kasolink.h at build time: the exports of libkasolink. */\n{\n  global:\n")
  foreach(name IN LISTS names)
    string(APPEND map "    ${name};\n")
  endforeach()
  string(APPEND map "  local:\n    *;\n};\n")
endif()
# Rewritten only when the list changes, so that an edit of a comment does not relink the library.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${map}" @ONLY)
