# The letter's screen-less core: the text-file reading rules, the prescriber
# header file and the letter composition. Standard C++ only.
add_library(kilovue_letter STATIC
    ${CMAKE_CURRENT_LIST_DIR}/text_file.cpp ${CMAKE_CURRENT_LIST_DIR}/text_file.h
    ${CMAKE_CURRENT_LIST_DIR}/header_file.cpp ${CMAKE_CURRENT_LIST_DIR}/header_file.h
    ${CMAKE_CURRENT_LIST_DIR}/composition.cpp ${CMAKE_CURRENT_LIST_DIR}/composition.h)
target_include_directories(kilovue_letter PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kilovue_letter PUBLIC kilovue_codepage kilovue_assessment)
kilovue_target_defaults(kilovue_letter)
