# Start-up time, peak memory and idle CPU of the program against a bare Qt
# Widgets window; run bench/startup_run.py with the three programs.
add_executable(startup_bare ${CMAKE_CURRENT_LIST_DIR}/startup_bare.cpp)
target_link_libraries(startup_bare PRIVATE Qt6::Widgets)
kilovue_target_defaults(startup_bare)

find_library(KILOVUE_XCB_LIBRARY xcb)
if(KILOVUE_XCB_LIBRARY)
    add_executable(startup_probe ${CMAKE_CURRENT_LIST_DIR}/startup_probe.cpp)
    target_link_libraries(startup_probe PRIVATE ${KILOVUE_XCB_LIBRARY})
    kilovue_target_defaults(startup_probe)
endif()
