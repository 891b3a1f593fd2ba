# fuzz_kasolink_serial: the serial exchange operations fed with arbitrary device bytes.
set(kasolink_dir ${CMAKE_CURRENT_SOURCE_DIR}/../kasolink)
add_fuzz_target(fuzz_kasolink_serial
    ${CMAKE_CURRENT_SOURCE_DIR}/kasolink_serial_fuzz.cpp
    ${kasolink_dir}/link/serial_driver.cpp
    ${kasolink_dir}/link/link_trace.cpp
    ${kasolink_dir}/protocol/link_exchange.cpp
    ${kasolink_dir}/protocol/exchange_rules.cpp
    ${kasolink_dir}/link/serial_port.cpp
    ${kasolink_dir}/link/serial_port_posix.cpp
    ${kasolink_dir}/link/link_driver.cpp
    ${kasolink_dir}/protocol/data_block.cpp
    ${kasolink_dir}/protocol/answer_sink.cpp
    ${kasolink_dir}/platform/pages_posix.cpp)
target_include_directories(fuzz_kasolink_serial PRIVATE ${kasolink_dir} ${kasolink_dir}/include)
