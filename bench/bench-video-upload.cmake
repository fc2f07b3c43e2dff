# The video upload's multipart client against a plain streamed POST of the
# same generated file (300 MB by default) to the local school server run as a
# program; prints the throughput ratio and the client's peak memory growth.
add_executable(bench_video_upload ${CMAKE_CURRENT_LIST_DIR}/bench_video_upload.cpp)
target_link_libraries(bench_video_upload PRIVATE velmora_settings appcore)
add_dependencies(bench_video_upload school-server)
