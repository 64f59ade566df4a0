find_package(Qt6 REQUIRED COMPONENTS Test)
foreach(_widget_test gauge clignote_label iaever_button pro_label_edit small_widgets)
    kilovue_add_gtest(${_widget_test}_test
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/${_widget_test}_test.cpp
        LIBS kilovue_platform Qt6::Test
        GUI)
endforeach()
# The same tests with every logical pixel drawn as two device pixels.
foreach(_widget_test gauge iaever_button pro_label_edit small_widgets)
    add_test(NAME ${_widget_test}_scaled_test COMMAND ${_widget_test}_test)
    set_tests_properties(${_widget_test}_scaled_test PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;KILOVUE_SOURCE_DIR=${PROJECT_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=0;QT_SCALE_FACTOR=2")
endforeach()
