# Compile settings shared by every target of the project, the one way a
# folder declares its library, and the check that includes follow the links.
#
# The arithmetic relies on IEEE semantics of the x87 80-bit long double:
# no fast-math, no contraction of a*b+c into one rounding, and the x87
# unit kept for long double (never -mlong-double-64).
function(kilovue_target_defaults target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic
        -ffp-contract=off -fno-fast-math)
    if(KILOVUE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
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
    set_property(GLOBAL APPEND PROPERTY KILOVUE_CHECKED_TARGETS ${target})
endfunction()

# kilovue_library(<name> [STD_ONLY] SOURCES ... LINKS ... [PRIVATE_LINKS ...]
#                 [HEADER_FAMILIES ...])
# One library per folder, known to the rest of the tree as kilovue::<name>.
# LINKS are public: whoever links this library may include their headers
# too. PRIVATE_LINKS serve this library's own sources only. STD_ONLY
# libraries are built without moc and may link nothing but other STD_ONLY
# libraries. HEADER_FAMILIES names the outside headers this folder may
# include beyond what its links give (see kilovue_check_include_arrows).
function(kilovue_library name)
    cmake_parse_arguments(ARG "STD_ONLY" "" "SOURCES;LINKS;PRIVATE_LINKS;HEADER_FAMILIES" ${ARGN})
    add_library(kilovue_${name} STATIC ${ARG_SOURCES})
    add_library(kilovue::${name} ALIAS kilovue_${name})
    target_include_directories(kilovue_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(kilovue_${name} PUBLIC ${ARG_LINKS})
    if(ARG_PRIVATE_LINKS)
        target_link_libraries(kilovue_${name} PRIVATE ${ARG_PRIVATE_LINKS})
    endif()
    kilovue_target_defaults(kilovue_${name})
    set_target_properties(kilovue_${name} PROPERTIES
        KILOVUE_FOLDER_LIBRARY ON KILOVUE_HEADER_FAMILIES "${ARG_HEADER_FAMILIES}")
    if(ARG_STD_ONLY)
        set_target_properties(kilovue_${name} PROPERTIES AUTOMOC OFF KILOVUE_STD_ONLY ON)
        foreach(_link IN LISTS ARG_LINKS ARG_PRIVATE_LINKS)
            get_target_property(_std ${_link} KILOVUE_STD_ONLY)
            if(NOT _std)
                message(FATAL_ERROR "kilovue_${name} is standard C++ only and may not link ${_link}")
            endif()
        endforeach()
    endif()
endfunction()

# What <target> links itself (an interface library: what it hands on).
function(_kilovue_direct_links target out)
    get_target_property(_type ${target} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(_direct ${target} INTERFACE_LINK_LIBRARIES)
    else()
        get_target_property(_direct ${target} LINK_LIBRARIES)
    endif()
    set(${out} ${_direct} PARENT_SCOPE)
endfunction()

# The kilovue targets that <target> may include the headers of: itself, what
# it links, and what those link publicly, transitively.
function(_kilovue_reachable target out)
    set(_seen ${target})
    _kilovue_direct_links(${target} _direct)
    set(_queue)
    foreach(_item IN LISTS _direct)
        list(APPEND _queue ${_item})
    endforeach()
    while(_queue)
        list(POP_FRONT _queue _item)
        if(_item MATCHES "^\\$<LINK_ONLY:" OR NOT TARGET "${_item}")
            continue()
        endif()
        get_target_property(_real ${_item} ALIASED_TARGET)
        if(_real)
            set(_item ${_real})
        endif()
        get_target_property(_folder ${_item} KILOVUE_FOLDER_LIBRARY)
        if(NOT _folder OR _item IN_LIST _seen)
            continue()
        endif()
        list(APPEND _seen ${_item})
        get_target_property(_public ${_item} INTERFACE_LINK_LIBRARIES)
        if(_public)
            list(APPEND _queue ${_public})
        endif()
    endwhile()
    set(${out} ${_seen} PARENT_SCOPE)
endfunction()

# The outside header families a target may include: those its folder
# declares, and those of the libraries it links itself.
function(_kilovue_header_families target out)
    get_target_property(_families ${target} KILOVUE_HEADER_FAMILIES)
    if(NOT _families)
        set(_families)
    endif()
    _kilovue_direct_links(${target} _direct)
    foreach(_item IN LISTS _direct)
        if(_item STREQUAL "Qt6::PrintSupport")
            list(APPEND _families printsupport)
        elseif(_item STREQUAL "Cups::Cups")
            list(APPEND _families cups)
        elseif(_item STREQUAL "JPEG::JPEG" OR _item MATCHES "libjpeg")
            list(APPEND _families jpeg)
        endif()
    endforeach()
    set(${out} ${_families} PARENT_SCOPE)
endfunction()

# Writes what each target may include (its folder, the folders it reaches,
# its header families) and checks every file of the tree against it, now
# and again at each build when a checked file changes. Call once, after the
# last add_subdirectory.
function(kilovue_check_include_arrows)
    get_property(_targets GLOBAL PROPERTY KILOVUE_CHECKED_TARGETS)
    set(_manifest "# Written by the configure step; read by include_arrows.cmake.\n")
    set(_all_files)
    set(_owners)
    foreach(_target IN LISTS _targets)
        get_target_property(_folder ${_target} KILOVUE_FOLDER_LIBRARY)
        if(_folder)
            get_target_property(_dir ${_target} SOURCE_DIR)
            file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_dir})
            list(APPEND _owners "${_rel}=${_target}")
        endif()
    endforeach()
    string(APPEND _manifest "set(FOLDERS \"${_owners}\")\n")
    foreach(_target IN LISTS _targets)
        get_target_property(_dir ${_target} SOURCE_DIR)
        file(RELATIVE_PATH _own ${PROJECT_SOURCE_DIR} ${_dir})
        _kilovue_reachable(${_target} _reach)
        set(_allowed)
        foreach(_r IN LISTS _reach)
            get_target_property(_rdir ${_r} SOURCE_DIR)
            file(RELATIVE_PATH _rrel ${PROJECT_SOURCE_DIR} ${_rdir})
            list(APPEND _allowed ${_rrel})
        endforeach()
        _kilovue_header_families(${_target} _families)
        get_target_property(_std ${_target} KILOVUE_STD_ONLY)
        get_target_property(_sources ${_target} SOURCES)
        set(_files)
        foreach(_s IN LISTS _sources)
            if(_s MATCHES "\\.(h|cpp)$" AND NOT _s MATCHES "^/|\\$<")
                list(APPEND _files ${_own}/${_s})
            elseif(_s MATCHES "\\.(h|cpp)$" AND _s MATCHES "^${PROJECT_SOURCE_DIR}/")
                file(RELATIVE_PATH _srel ${PROJECT_SOURCE_DIR} ${_s})
                list(APPEND _files ${_srel})
            endif()
        endforeach()
        get_target_property(_folder ${_target} KILOVUE_FOLDER_LIBRARY)
        if(_folder)
            # Every file of a library's folder, listed or not.
            file(GLOB _globbed RELATIVE ${PROJECT_SOURCE_DIR} ${_dir}/*.h ${_dir}/*.cpp)
            list(APPEND _files ${_globbed})
        endif()
        list(REMOVE_DUPLICATES _files)
        foreach(_f IN LISTS _files)
            list(APPEND _all_files ${PROJECT_SOURCE_DIR}/${_f})
        endforeach()
        string(APPEND _manifest
            "list(APPEND TARGETS ${_target})\n"
            "set(${_target}_ALLOWED \"${_allowed}\")\n"
            "set(${_target}_FAMILIES \"${_families}\")\n"
            "set(${_target}_STD_ONLY \"${_std}\")\n"
            "set(${_target}_FILES \"${_files}\")\n")
    endforeach()
    set(_manifest_file ${PROJECT_BINARY_DIR}/include_arrows_manifest.cmake)
    file(WRITE ${_manifest_file} "${_manifest}")
    set(_script ${PROJECT_SOURCE_DIR}/cmake/include_arrows.cmake)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DMANIFEST=${_manifest_file} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                -P ${_script}
        RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    if(NOT _result EQUAL 0)
        message(FATAL_ERROR "${_out}${_err}")
    endif()
    list(REMOVE_DUPLICATES _all_files)
    add_custom_command(
        OUTPUT ${PROJECT_BINARY_DIR}/include_arrows.stamp
        COMMAND ${CMAKE_COMMAND} -DMANIFEST=${_manifest_file} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                -P ${_script}
        COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/include_arrows.stamp
        DEPENDS ${_all_files} ${_manifest_file} ${_script}
        COMMENT "Checking that every include follows the links"
        VERBATIM)
    add_custom_target(include_arrows ALL DEPENDS ${PROJECT_BINARY_DIR}/include_arrows.stamp)
endfunction()
