# Reader benchmarks: the engine's inflate against zlib and libdeflate (bench_inflate), run with the
# CLI extraction comparison by bench/run-inflate.sh.
if(BUILD_LMZIP)
  find_package(ZLIB REQUIRED)
  find_library(LIBDEFLATE_LIBRARY deflate REQUIRED)
  add_executable(bench_inflate ${CMAKE_CURRENT_LIST_DIR}/inflate_bench.cpp)
  target_link_libraries(bench_inflate PRIVATE lmzip_engine ZLIB::ZLIB ${LIBDEFLATE_LIBRARY})
endif()
