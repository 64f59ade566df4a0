kilovue_add_gtest(letter_core_test
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/text_file_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/header_file_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/composition_test.cpp
    LIBS kilovue_letter)
