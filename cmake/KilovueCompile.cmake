# Compile settings shared by every target of the project, and the one way a
# folder declares its library.
#
# The arithmetic relies on IEEE semantics of the x87 80-bit long double:
# no fast-math, no contraction of a*b+c into one rounding, and the x87
# unit kept for long double (never -mlong-double-64).
function(kilovue_target_defaults target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic
        -ffp-contract=off -fno-fast-math)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${target} PRIVATE -Wno-unused-command-line-argument)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_CONTEXTLESS_CONNECT QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII)
    if(KILOVUE_SANITIZE)
        target_compile_options(${target} PRIVATE
            -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# kilovue_library(<name> [STD_ONLY] SOURCES ... LINKS ...)
# One library per folder, known to the rest of the tree as kilovue::<name>.
# STD_ONLY libraries are built without moc and may link nothing but other
# STD_ONLY libraries; the check runs at configure time.
function(kilovue_library name)
    cmake_parse_arguments(ARG "STD_ONLY" "" "SOURCES;LINKS" ${ARGN})
    add_library(kilovue_${name} STATIC ${ARG_SOURCES})
    add_library(kilovue::${name} ALIAS kilovue_${name})
    target_include_directories(kilovue_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(kilovue_${name} PUBLIC ${ARG_LINKS})
    kilovue_target_defaults(kilovue_${name})
    if(ARG_STD_ONLY)
        set_target_properties(kilovue_${name} PROPERTIES AUTOMOC OFF KILOVUE_STD_ONLY ON)
        foreach(_link IN LISTS ARG_LINKS)
            get_target_property(_std ${_link} KILOVUE_STD_ONLY)
            if(NOT _std)
                message(FATAL_ERROR "kilovue_${name} is standard C++ only and may not link ${_link}")
            endif()
        endforeach()
    endif()
endfunction()
