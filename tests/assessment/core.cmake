add_library(kilovue_test_support STATIC
    ${CMAKE_CURRENT_LIST_DIR}/../support/json_lite.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../support/assessment_probe.cpp)
target_include_directories(kilovue_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../support)
target_link_libraries(kilovue_test_support PUBLIC kilovue_assessment kilovue_platform)
kilovue_target_defaults(kilovue_test_support)

add_executable(kilovue-probe ${CMAKE_CURRENT_LIST_DIR}/../support/probe_main.cpp)
target_link_libraries(kilovue-probe PRIVATE kilovue_test_support)
kilovue_target_defaults(kilovue-probe)

kilovue_add_gtest(assessment_core_test
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/number_format_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/parse_decimal_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/weight_loss_test.cpp
    LIBS kilovue_test_support)
