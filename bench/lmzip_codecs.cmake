# bench_lmzip_codecs: the engine's deflate and CRC-32 (and, once merged, its inflate) against zlib
# and libdeflate on the generated codec corpus, printed as ratios. Run through bench/run-codecs.sh.
if(BUILD_LMZIP AND TARGET lmzip_engine)
  find_package(ZLIB REQUIRED)
  find_path(LIBDEFLATE_INCLUDE_DIR libdeflate.h REQUIRED)
  find_library(LIBDEFLATE_LIBRARY deflate REQUIRED)
  add_executable(bench_lmzip_codecs ${CMAKE_CURRENT_LIST_DIR}/lmzip_codecs.cpp)
  target_include_directories(bench_lmzip_codecs PRIVATE ${LIBDEFLATE_INCLUDE_DIR})
  target_link_libraries(bench_lmzip_codecs PRIVATE lmzip_engine ZLIB::ZLIB ${LIBDEFLATE_LIBRARY})
  target_compile_definitions(bench_lmzip_codecs PRIVATE
      LMZIP_CORPUS_DIR="${SAMPLE_DATA_DIR}/corpus")
endif()
