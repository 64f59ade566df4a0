# JPEG decoding with libjpeg, and the picture control that shows a JPEG.
target_sources(kilovue_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/jpeg_image.cpp ${CMAKE_CURRENT_LIST_DIR}/jpeg_image.h
    ${CMAKE_CURRENT_LIST_DIR}/image_control.cpp ${CMAKE_CURRENT_LIST_DIR}/image_control.h)
target_link_libraries(kilovue_platform PUBLIC JPEG::JPEG)
