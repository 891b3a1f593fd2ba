# The export list of libkasolink, read from its public header: every function declared there with
# KASOLINK_API. The linker's version script is written from it (write_export_map.cmake) and the
# exports test compares the built library with it (tests/exports/check_exports.cmake), so the
# header stays the one list of exports.
#
# kasolink_header_exports(<header> <out-var>) sets <out-var> to the function names in header order.
# It fails when a KASOLINK_API outside a comment or preprocessor line is not followed by a function
# declaration it can read, or when a name is declared twice, so that a declaration it misread
# cannot quietly drop out of the library.

function(kasolink_header_exports header out_var)
  file(READ "${header}" text)

  # Block comments, cut out one after the other (a plain search: no regex over long comments).
  while(TRUE)
    string(FIND "${text}" "/*" start)
    if(start EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${text}" ${start} -1 rest)
    string(FIND "${rest}" "*/" length)
    if(length EQUAL -1)
      message(FATAL_ERROR "${header}: unterminated comment")
    endif()
    math(EXPR end "${start} + ${length} + 2")
    string(SUBSTRING "${text}" 0 ${start} before)
    string(SUBSTRING "${text}" ${end} -1 after)
    set(text "${before} ${after}")
  endwhile()
  # Line comments and preprocessor lines (the definition of KASOLINK_API itself).
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\\1" text "${text}")

  # KASOLINK_API <return type> <name> ( ... : the name is the identifier right before the first '('.
  string(REGEX MATCHALL "KASOLINK_API[^;(]*\\(" declarations "${text}")
  string(REGEX MATCHALL "KASOLINK_API" markers "${text}")
  list(LENGTH declarations declared)
  list(LENGTH markers marked)
  if(NOT declared EQUAL marked)
    message(FATAL_ERROR "${header}: ${marked} uses of KASOLINK_API but ${declared} function declarations")
  endif()

  set(names)
  foreach(declaration IN LISTS declarations)
    if(NOT declaration MATCHES "[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*)[ \t\r\n]*\\($")
      string(REPLACE "\n" " " shown "${declaration}")
      message(FATAL_ERROR "${header}: cannot read the function name in '${shown}'")
    endif()
    set(name "${CMAKE_MATCH_1}")
    if(name IN_LIST names)
      message(FATAL_ERROR "${header}: ${name} is declared twice")
    endif()
    list(APPEND names "${name}")
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "${header}: no KASOLINK_API function found")
  endif()
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()
