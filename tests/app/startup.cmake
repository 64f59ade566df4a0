if(TARGET kilovue_app)
    # The same start-up under a comma locale and under a point locale.
    kilovue_add_gtest(startup_comma_test
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp
        LIBS kilovue_app
        GUI
        ENV "LC_ALL=" "LANG=C" "LC_NUMERIC=fr_FR.UTF-8" "KILOVUE_EXPECT_SEPARATOR=,")
    add_executable(startup_point_test ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp)
    target_link_libraries(startup_point_test PRIVATE kilovue_app kilovue_test_gui_main GTest::gtest)
    kilovue_target_defaults(startup_point_test)
    add_test(NAME startup_point_test COMMAND startup_point_test)
    set_tests_properties(startup_point_test PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;LC_ALL=;LANG=C;LC_NUMERIC=en_GB.UTF-8;KILOVUE_EXPECT_SEPARATOR=.")
endif()
