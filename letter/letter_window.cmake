# The letter window, TForm2, on the platform layer. It waits for the main
# window's target, which it reads at printing time.
if(KILOVUE_CORE_ONLY OR NOT TARGET kilovue_mainwindow)
    return()
endif()
add_library(kilovue_letterwindow STATIC
    ${CMAKE_CURRENT_LIST_DIR}/cp1252_text.cpp ${CMAKE_CURRENT_LIST_DIR}/cp1252_text.h
    ${CMAKE_CURRENT_LIST_DIR}/letter_window.cpp ${CMAKE_CURRENT_LIST_DIR}/letter_window.h)
target_include_directories(kilovue_letterwindow PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kilovue_letterwindow PUBLIC
    kilovue_letter kilovue_platform kilovue_mainwindow kilovue_resources Qt6::PrintSupport)
kilovue_target_defaults(kilovue_letterwindow)
