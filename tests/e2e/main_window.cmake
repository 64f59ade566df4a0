# The real program in a real (virtual) X server, driven with xdotool and
# read from screenshots and from the accessibility bus.
if(TARGET kilovue)
    set(_e2e_env "KILOVUE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    add_test(NAME main_window_e2e
        COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/main_window_e2e.py $<TARGET_FILE:kilovue>)
    add_test(NAME main_window_atspi
        COMMAND dbus-run-session -- /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/main_window_atspi.py
                $<TARGET_FILE:kilovue>)
    set_tests_properties(main_window_e2e main_window_atspi PROPERTIES
        ENVIRONMENT "${_e2e_env}" SKIP_RETURN_CODE 77 TIMEOUT 180 RUN_SERIAL TRUE)
endif()
