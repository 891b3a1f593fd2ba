# bench_kasolink_serial: the library's serial exchanges against a bare termios client, both over
# pseudo-terminals.
if(TARGET kasolink_internal)
  add_executable(bench_kasolink_serial ${CMAKE_CURRENT_SOURCE_DIR}/kasolink_serial.cpp)
  target_include_directories(bench_kasolink_serial PRIVATE ${PROJECT_SOURCE_DIR}/kasolink/tests)
  target_link_libraries(bench_kasolink_serial PRIVATE kasolink_internal pthread)
endif()
