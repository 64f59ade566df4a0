# Fails when a C++ file of the source tree is not clang-formatted.
file(GLOB_RECURSE _files
    ${SOURCE_DIR}/app/*.cpp ${SOURCE_DIR}/app/*.h
    ${SOURCE_DIR}/base/*.cpp ${SOURCE_DIR}/base/*.h
    ${SOURCE_DIR}/assessment/*.cpp ${SOURCE_DIR}/assessment/*.h
    ${SOURCE_DIR}/letter/*.cpp ${SOURCE_DIR}/letter/*.h
    ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/platform/*.h
    ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
    ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h
    ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.h)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${_files}
    RESULT_VARIABLE _result ERROR_VARIABLE _errors)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "clang-format: files need formatting:\n${_errors}")
endif()
