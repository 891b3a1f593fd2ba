# bench_kasolink_journal: journal reads from kasolink-sim in every output form, over TCP and over a
# pseudo-terminal paced as a serial line, against a bare client doing the same block exchange.
if(TARGET kasolink AND TARGET kasolink_sim_client)
  add_executable(bench_kasolink_journal ${CMAKE_CURRENT_SOURCE_DIR}/kasolink_journal.cpp)
  target_include_directories(bench_kasolink_journal PRIVATE ${PROJECT_SOURCE_DIR}/kasolink)
  target_link_libraries(bench_kasolink_journal PRIVATE kasolink kasolink_sim_client)
endif()
