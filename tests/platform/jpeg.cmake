kilovue_add_gtest(jpeg_image_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/jpeg_image_test.cpp
    LIBS kilovue_platform kilovue_resources JPEG::JPEG
    GUI)
