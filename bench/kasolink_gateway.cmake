# bench_kasolink_gateway: 1,000 receipts from 8 terminals through kasolink-gateway against the same
# receipts straight through the library (the gateway tests' process runner and client).
if(TARGET kasolink-gateway AND TARGET kasolink_sim_client)
  add_executable(bench_kasolink_gateway ${CMAKE_CURRENT_SOURCE_DIR}/kasolink_gateway.cpp
                 ${PROJECT_SOURCE_DIR}/kasolink/tests/gateway/gateway_process.cpp)
  target_include_directories(bench_kasolink_gateway PRIVATE ${PROJECT_SOURCE_DIR}/kasolink/tests/gateway)
  target_link_libraries(bench_kasolink_gateway PRIVATE kasolink_gateway_core kasolink_sim_client)
  target_compile_definitions(bench_kasolink_gateway PRIVATE KASOLINK_GATEWAY_BIN="$<TARGET_FILE:kasolink-gateway>")
  add_dependencies(bench_kasolink_gateway kasolink-gateway)
endif()
