# cmake -DMANIFEST=<file> -DSOURCE_DIR=<tree> -DSCRIPT=<include_arrows.cmake>
#       -DWORK=<empty folder> -P include_arrows_test.cmake
#
# The include check passes on the tree as it is, and fails, naming the file
# and the arrow, on a copy of one file that includes across a forbidden
# arrow: a window into the other window, the main window into printing, a
# core into Qt, the main window into Qt's print support.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${MANIFEST} -DSOURCE_DIR=${SOURCE_DIR}
                        -P ${SCRIPT}
    RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "the tree as it is fails the include check:\n${_out}${_err}")
endif()

function(expect_fault file include expected)
    file(REMOVE_RECURSE ${WORK})
    file(READ ${SOURCE_DIR}/${file} _text)
    file(WRITE ${WORK}/${file} "${_text}\n#include ${include}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${MANIFEST} -DSOURCE_DIR=${WORK}
                            -P ${SCRIPT}
        RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    if(_result EQUAL 0)
        message(FATAL_ERROR "${file} including ${include} passed the include check")
    endif()
    string(FIND "${_err}" "${file}:" _named)
    string(FIND "${_err}" "${expected}" _said)
    if(_named EQUAL -1 OR _said EQUAL -1)
        message(FATAL_ERROR "${file} including ${include}: expected \"${expected}\", got:\n${_err}")
    endif()
    message(STATUS "${file} + ${include}: refused")
endfunction()

expect_fault(letter/window/letter_window.cpp [["assessment/window/main_window.h"]]
    "kilovue::letter_window does not link kilovue::assessment_window, so letter/window -> assessment/window is not an arrow")
expect_fault(assessment/window/main_window.cpp [["platform/printing/printer.h"]]
    "kilovue::assessment_window does not link kilovue::printing, so assessment/window -> platform/printing is not an arrow")
expect_fault(letter/core/composition.cpp "<QString>"
    "kilovue::letter_core is standard C++ only and may include no Qt header")
expect_fault(assessment/core/number_format.h "<QtCore/qglobal.h>"
    "kilovue::assessment_core is standard C++ only")
expect_fault(assessment/window/main_window.cpp "<QPrinter>"
    "printsupport headers belong to the folders that link it (kilovue::assessment_window does not)")
expect_fault(platform/widgets/gauge.cpp [["letter/window/letter_window.h"]]
    "kilovue::widgets does not link kilovue::letter_window")
file(REMOVE_RECURSE ${WORK})
