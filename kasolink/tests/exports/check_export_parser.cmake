# The header reader behind the export list finds every declaration form in parser_fixture.h, in
# order, and nothing from comments, preprocessor lines or undecorated declarations; and it refuses
# a header with a KASOLINK_API it cannot read as a function (unreadable_fixture.h) instead of
# leaving that export out.
#   cmake -P check_export_parser.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/KasolinkExports.cmake)

if(DEFINED READ_ONLY)  # the child run below: just read the header
  kasolink_header_exports("${READ_ONLY}" names)
  return()
endif()

kasolink_header_exports("${CMAKE_CURRENT_LIST_DIR}/parser_fixture.h" names)
set(expected plain pointerResult spreadOverLines takesCallback digits_2_str)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "read '${names}', expected '${expected}'")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -DREAD_ONLY=${CMAKE_CURRENT_LIST_DIR}/unreadable_fixture.h
                        -P "${CMAKE_CURRENT_LIST_FILE}"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
string(REGEX REPLACE "[ \n]+" " " errors "${errors}")  # CMake wraps its messages
if(status EQUAL 0 OR NOT errors MATCHES "2 uses of KASOLINK_API but 1 function declarations")
  message(FATAL_ERROR "unreadable_fixture.h was not refused as it should be: ${errors}")
endif()
