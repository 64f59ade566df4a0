# The whole use under Xvfb with a private cupsd: the letter printed through
# the real print dialog and read back from the PDF the print system wrote.
if(TARGET kilovue)
    add_test(NAME letter_printing_e2e
        COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/letter_printing_e2e.py
                $<TARGET_FILE:kilovue>)
    set_tests_properties(letter_printing_e2e PROPERTIES
        ENVIRONMENT "KILOVUE_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        SKIP_RETURN_CODE 77 TIMEOUT 180 RUN_SERIAL TRUE)
endif()
