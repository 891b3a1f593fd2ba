# bench_kasolink_exchange: the library's exchanges against a bare-socket client on loopback.
if(TARGET kasolink_internal)
  add_executable(bench_kasolink_exchange ${CMAKE_CURRENT_SOURCE_DIR}/kasolink_exchange.cpp)
  target_link_libraries(bench_kasolink_exchange PRIVATE kasolink_internal pthread)
endif()
