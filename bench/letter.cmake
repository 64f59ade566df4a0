# Letter composition with a large body against reading the same lines with
# std::getline; prints the ratios.
add_executable(bench_letter ${CMAKE_CURRENT_LIST_DIR}/letter_bench.cpp)
target_link_libraries(bench_letter PRIVATE kilovue_letter kilovue_platform benchmark::benchmark)
kilovue_target_defaults(bench_letter)
