# fuzz_kasolink_exchange: the exchange operations, by the TCP link's rules, fed with arbitrary
# device bytes.
set(kasolink_dir ${CMAKE_CURRENT_SOURCE_DIR}/../kasolink)
add_fuzz_target(fuzz_kasolink_exchange
    ${CMAKE_CURRENT_SOURCE_DIR}/kasolink_exchange_fuzz.cpp
    ${kasolink_dir}/protocol/link_exchange.cpp
    ${kasolink_dir}/protocol/exchange_rules.cpp
    ${kasolink_dir}/protocol/data_block.cpp
    ${kasolink_dir}/protocol/answer_sink.cpp
    ${kasolink_dir}/platform/pages_posix.cpp
    ${kasolink_dir}/link/link_driver.cpp
    ${kasolink_dir}/link/link_trace.cpp)
target_include_directories(fuzz_kasolink_exchange PRIVATE ${kasolink_dir} ${kasolink_dir}/include)
