# The built library exports exactly the functions declared in its public header: no internal
# symbol leaks into the dynamic symbol table, and no declared function is missing from it.
#   cmake -DLIBRARY=<libkasolink.so> -DHEADER=<kasolink.h> -DNM=<nm> -P check_exports.cmake
#   cmake -DLIBRARY=<kasolink.dll> -DHEADER=<kasolink.h> -DOBJDUMP=<objdump> -P check_exports.cmake
# For a DLL the names of its export table must be the header's names exactly: undecorated, with no
# leading underscore and no @N suffix of another calling convention.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/KasolinkExports.cmake)

kasolink_header_exports("${HEADER}" declared)

if(OBJDUMP)
  set(lister "${OBJDUMP}" -p)
else()
  set(lister "${NM}" -D --defined-only)
endif()
execute_process(COMMAND ${lister} "${LIBRARY}" OUTPUT_VARIABLE table RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${lister} ${LIBRARY} failed: ${errors}")
endif()
string(REPLACE ";" "\\;" table "${table}")
string(REPLACE "\n" ";" lines "${table}")
set(exported)
set(inNameTable FALSE)
foreach(line IN LISTS lines)
  if(OBJDUMP)
    # objdump -p lists the export names under "[Ordinal/Name Pointer] Table" as "\t[   n] <name>",
    # up to the next empty line.
    if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
      set(inNameTable TRUE)
    elseif(inNameTable AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
      list(APPEND exported "${CMAKE_MATCH_1}")
    elseif(inNameTable AND line STREQUAL "")
      set(inNameTable FALSE)
    endif()
  elseif(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] +([^ @]+)")
    # nm -D: "<address> <type> <name>[@@<version>]".
    list(APPEND exported "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(extra ${exported})
list(REMOVE_ITEM extra ${declared})
set(missing ${declared})
list(REMOVE_ITEM missing ${exported})
list(LENGTH declared count)
if(extra OR missing)
  list(JOIN extra "\n    " extraText)
  list(JOIN missing "\n    " missingText)
  message(FATAL_ERROR "libkasolink's exports differ from the ${count} functions of kasolink.h\n"
                      "  exported but not declared:\n    ${extraText}\n"
                      "  declared but not exported:\n    ${missingText}")
endif()
message(STATUS "libkasolink exports exactly the ${count} functions of kasolink.h")
