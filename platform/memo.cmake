target_sources(kilovue_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/memo.cpp ${CMAKE_CURRENT_LIST_DIR}/memo.h)
