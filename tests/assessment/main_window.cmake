if(NOT TARGET kilovue_mainwindow)
    return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Test)
kilovue_add_gtest(main_window_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_window_test.cpp
    LIBS kilovue_mainwindow Qt6::Test
    GUI)
# The same tests with every logical pixel drawn as two device pixels.
add_test(NAME main_window_scaled_test COMMAND main_window_test)
set_tests_properties(main_window_scaled_test PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;KILOVUE_SOURCE_DIR=${PROJECT_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=0;QT_SCALE_FACTOR=2")
