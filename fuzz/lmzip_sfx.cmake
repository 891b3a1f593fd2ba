# Fuzz target of the self-extractor: the configuration block and the executable image parsing.
# Uses the instrumented engine of lmzip_reader.cmake.
add_fuzz_target(fuzz_sfx_config ${CMAKE_CURRENT_LIST_DIR}/lmzip/fuzz_sfx_config.cpp)
target_link_libraries(fuzz_sfx_config PRIVATE lmzip_engine_fuzz)
