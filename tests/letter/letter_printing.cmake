# The letter printed on a real print system: each test program starts a
# private cupsd of its own (tools/private-cupsd, needs root) and stops it.
if(NOT TARGET kilovue_letterprint)
    return()
endif()
kilovue_add_gtest(letter_printing_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/letter_printing_test.cpp
    LIBS kilovue_letterprint
    GUI)
set_tests_properties(letter_printing_test PROPERTIES TIMEOUT 300)

# Without a printer: a print server without any queue, and none at all.
kilovue_add_gtest(letter_no_printer_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/no_printer_test.cpp
    LIBS kilovue_letterprint
    GUI
    ENV KILOVUE_PRINT_SERVER=empty)
add_test(NAME letter_no_print_server_test COMMAND letter_no_printer_test)
set_tests_properties(letter_no_print_server_test PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;KILOVUE_SOURCE_DIR=${PROJECT_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=0;KILOVUE_PRINT_SERVER=none")
