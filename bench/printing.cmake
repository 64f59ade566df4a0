# "Imprimer" confirmed to the job handed to a private cupsd, for a 40-line
# and a 1,000-line letter, against QTextDocument::print of the same text to
# the same queue; prints the ratios. Needs root (tools/private-cupsd).
if(NOT TARGET kilovue_letterprint)
    return()
endif()
add_executable(bench_printing ${CMAKE_CURRENT_LIST_DIR}/printing_bench.cpp)
target_include_directories(bench_printing PRIVATE ${PROJECT_SOURCE_DIR}/tests/letter)
target_link_libraries(bench_printing PRIVATE kilovue_letterprint benchmark::benchmark)
kilovue_target_defaults(bench_printing)
