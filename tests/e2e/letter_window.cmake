# The letter window in a real (virtual) X server, driven with xdotool.
if(TARGET kilovue)
    add_test(NAME letter_window_e2e
        COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/letter_window_e2e.py $<TARGET_FILE:kilovue>)
    set_tests_properties(letter_window_e2e PROPERTIES
        ENVIRONMENT "KILOVUE_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        SKIP_RETURN_CODE 77 TIMEOUT 180 RUN_SERIAL TRUE)
endif()
