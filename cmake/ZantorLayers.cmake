# One static library per layer of src/, and per concern of platform/. A layer's headers are
# reachable only through an include root of its own, build/layers/<folder>/<folder> ->
# src/<folder>, which a target sees only when it links a library of that layer: an include that
# runs up the layers does not compile.
#
#   zantor_add_layer(<target> <folder> [QT] SOURCES <file>... [DEPENDS <target>...]
#                    [PRIVATE_DEPENDS <target>...])
#
# DEPENDS are the layers (and libraries) the library's headers use; PRIVATE_DEPENDS the ones
# only its sources use. A folder may hold several libraries (the plain half and the Qt half,
# platform's concerns): each of them carries the folder's include root, so a concern that uses
# no other one still reaches its own headers.
function(zantor_add_layer target folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "QT" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS")
    add_library(${target} STATIC ${arg_SOURCES})
    set(root ${CMAKE_BINARY_DIR}/layers/${folder})
    if(NOT EXISTS ${root}/${folder})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${arg_DEPENDS} PRIVATE ${arg_PRIVATE_DEPENDS})
    if(arg_QT)
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
    endif()
endfunction()
