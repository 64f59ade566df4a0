# The pictures embedded in the program: the main window's background and the
# two window icons. Made by tools/make-resources.
add_library(kilovue_resources STATIC
    ${CMAKE_CURRENT_LIST_DIR}/resources.cpp ${CMAKE_CURRENT_LIST_DIR}/resources.h)
target_include_directories(kilovue_resources PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kilovue_resources PUBLIC Qt6::Core)
kilovue_target_defaults(kilovue_resources)
qt_add_resources(kilovue_resources kilovue_pictures
    PREFIX /kilovue
    BASE ${CMAKE_CURRENT_LIST_DIR}
    FILES
        ${CMAKE_CURRENT_LIST_DIR}/background.jpg
        ${CMAKE_CURRENT_LIST_DIR}/kilovue.png
        ${CMAKE_CURRENT_LIST_DIR}/letter.png)
