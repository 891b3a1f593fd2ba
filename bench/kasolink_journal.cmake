# bench_kasolink_journal: journal reads from kasolink-sim in every output form, over TCP and over a
# pseudo-terminal paced as a serial line, against a bare client doing the same block exchange.
if(TARGET kasolink AND TARGET kasolink-sim)
  set(sim_tests ${PROJECT_SOURCE_DIR}/kasolink/tests/sim)
  add_executable(bench_kasolink_journal ${CMAKE_CURRENT_SOURCE_DIR}/kasolink_journal.cpp
                 ${sim_tests}/sim_process.cpp ${sim_tests}/wire_util.cpp)
  target_include_directories(bench_kasolink_journal PRIVATE ${PROJECT_SOURCE_DIR}/kasolink ${sim_tests})
  target_link_libraries(bench_kasolink_journal PRIVATE kasolink pthread)
  target_compile_definitions(bench_kasolink_journal PRIVATE KASOLINK_SIM_BIN="$<TARGET_FILE:kasolink-sim>")
  add_dependencies(bench_kasolink_journal kasolink-sim)
endif()
