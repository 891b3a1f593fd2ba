# fuzz_deflate_roundtrip: the engine's deflate encoder on arbitrary input at every level and read
# piece size; every stream must inflate (zlib, raw) back to the input.
find_package(ZLIB REQUIRED)
add_fuzz_target(fuzz_deflate_roundtrip ${CMAKE_CURRENT_LIST_DIR}/deflate_roundtrip_fuzz.cpp)
target_link_libraries(fuzz_deflate_roundtrip PRIVATE lmzip_engine_fuzz ZLIB::ZLIB)
