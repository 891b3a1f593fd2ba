# bench_lmzip_listing: the desktop application's column sort on the real window's list of 10,000
# and 70,000 entries, against the stock sort/filter proxy. Run through bench/run-listing.sh.
if(TARGET lmzip_app)
  add_executable(bench_lmzip_listing ${CMAKE_CURRENT_LIST_DIR}/listing_bench.cpp)
  target_link_libraries(bench_lmzip_listing PRIVATE lmzip_app)
endif()
