# The printing of the composed letter, on the platform's printer. A target of
# its own: the window links it (below, once the window's fragment has run),
# and the printing tests need no window.
if(KILOVUE_CORE_ONLY)
    return()
endif()
add_library(kilovue_letterprint STATIC
    ${CMAKE_CURRENT_LIST_DIR}/letter_printing.cpp ${CMAKE_CURRENT_LIST_DIR}/letter_printing.h)
target_include_directories(kilovue_letterprint PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kilovue_letterprint PUBLIC kilovue_platform)
kilovue_target_defaults(kilovue_letterprint)

function(_kilovue_link_letterprint)
    if(TARGET kilovue_letterwindow)
        target_link_libraries(kilovue_letterwindow PUBLIC kilovue_letterprint)
    endif()
endfunction()
cmake_language(DEFER CALL _kilovue_link_letterprint)
