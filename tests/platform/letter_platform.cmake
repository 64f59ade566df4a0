kilovue_add_gtest(memo_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/memo_test.cpp
    LIBS kilovue_platform
    GUI)
kilovue_add_gtest(message_box_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/message_box_test.cpp
    LIBS kilovue_platform
    GUI)
