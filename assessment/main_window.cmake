# The main window, TForm1, on the platform layer.
add_library(kilovue_mainwindow STATIC
    ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp ${CMAKE_CURRENT_LIST_DIR}/main_window.h)
target_include_directories(kilovue_mainwindow PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kilovue_mainwindow PUBLIC kilovue_assessment kilovue_platform kilovue_resources)
kilovue_target_defaults(kilovue_mainwindow)
