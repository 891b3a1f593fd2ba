# Fuzz targets of the zip engine: the directory reader, each decompressor, and the writer's update
# path. The engine is built again here with the fuzzer's instrumentation.
file(GLOB_RECURSE lmzip_fuzz_engine_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/lmzip/engine/*.cpp)
add_library(lmzip_engine_fuzz STATIC ${lmzip_fuzz_engine_sources})
target_include_directories(lmzip_engine_fuzz PUBLIC ${CMAKE_SOURCE_DIR})
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(PkgConfig REQUIRED)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
target_link_libraries(lmzip_engine_fuzz PUBLIC OpenSSL::Crypto PkgConfig::NETTLE)
target_compile_options(lmzip_engine_fuzz PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
foreach(target zip_directory zip_update inflate unshrink unreduce explode)
  add_fuzz_target(fuzz_${target} ${CMAKE_CURRENT_LIST_DIR}/lmzip/fuzz_${target}.cpp)
  target_link_libraries(fuzz_${target} PRIVATE lmzip_engine_fuzz)
endforeach()
