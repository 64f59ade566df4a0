if(TARGET kilovue_letterwindow)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    kilovue_add_gtest(letter_window_test
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/letter_window_test.cpp
        LIBS kilovue_letterwindow Qt6::Test
        GUI)
endif()
