target_sources(kilovue_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/message_box.cpp ${CMAKE_CURRENT_LIST_DIR}/message_box.h)
