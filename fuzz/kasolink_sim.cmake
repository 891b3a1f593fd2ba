# fuzz_sim_frame: the simulator's frame parser and command handlers on arbitrary link bytes.
# The simulator's sources are compiled into the target so that the fuzzer instruments them.
file(GLOB kasolink_sim_fuzz_sources ${CMAKE_SOURCE_DIR}/kasolink/sim/*.cpp)
list(REMOVE_ITEM kasolink_sim_fuzz_sources ${CMAKE_SOURCE_DIR}/kasolink/sim/main.cpp)
list(FILTER kasolink_sim_fuzz_sources EXCLUDE REGEX "_windows\\.cpp$")
add_fuzz_target(fuzz_sim_frame ${CMAKE_SOURCE_DIR}/kasolink/tests/sim/fuzz_sim_frame.cpp ${kasolink_sim_fuzz_sources})
target_include_directories(fuzz_sim_frame PRIVATE ${CMAKE_SOURCE_DIR}/kasolink ${CMAKE_SOURCE_DIR}/kasolink/sim/posix)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
find_package(PNG REQUIRED)
target_link_libraries(fuzz_sim_frame PRIVATE Threads::Threads PkgConfig::QRENCODE PNG::PNG)
