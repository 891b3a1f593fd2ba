# fuzz_kasolink_bitmap: the bitmap reader and the image formats of the graphics commands.
set(kasolink_dir ${CMAKE_CURRENT_SOURCE_DIR}/../kasolink)
add_fuzz_target(fuzz_kasolink_bitmap
    ${CMAKE_CURRENT_SOURCE_DIR}/kasolink_bitmap_fuzz.cpp
    ${kasolink_dir}/commands/bitmap_reader.cpp
    ${kasolink_dir}/commands/image_formats.cpp)
target_include_directories(fuzz_kasolink_bitmap PRIVATE ${kasolink_dir} ${kasolink_dir}/include)
