# The built library exports exactly the functions declared in its public header: no internal
# symbol leaks into the dynamic symbol table, and no declared function is missing from it.
#   cmake -DLIBRARY=<libkasolink.so> -DHEADER=<kasolink.h> -DNM=<nm> -P check_exports.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/KasolinkExports.cmake)

kasolink_header_exports("${HEADER}" declared)

execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}"
                OUTPUT_VARIABLE table RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} -D --defined-only ${LIBRARY} failed: ${errors}")
endif()
# Lines are "<address> <type> <name>[@@<version>]".
string(REPLACE ";" "\\;" table "${table}")
string(REPLACE "\n" ";" lines "${table}")
set(exported)
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] +([^ @]+)")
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
