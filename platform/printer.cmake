# The printer, its drawing surface and the print dialog, on Qt's print support.
target_sources(kilovue_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/printer.cpp ${CMAKE_CURRENT_LIST_DIR}/printer.h
    ${CMAKE_CURRENT_LIST_DIR}/print_dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/print_dialog.h)
