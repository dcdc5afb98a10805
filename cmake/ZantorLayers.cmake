# One static library per layer of src/. A layer's headers are reachable only through an
# include root of its own, build/layers/<folder>/<folder> -> src/<folder>, which a target sees
# only when it links that layer: an include that runs up the layers does not compile.
#
#   zantor_add_layer(<target> <folder> [QT] SOURCES <file>... [DEPENDS <target>...]
#                    [PRIVATE_DEPENDS <target>...])
#
# DEPENDS are the layers (and libraries) the layer's headers use; PRIVATE_DEPENDS the ones only
# its sources use. A folder with two libraries (the plain half and the Qt half) gives its
# include root to the first.
function(zantor_add_layer target folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "QT" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS")
    add_library(${target} STATIC ${arg_SOURCES})
    set(root ${CMAKE_BINARY_DIR}/layers/${folder})
    if(NOT EXISTS ${root}/${folder})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    get_property(rooted GLOBAL PROPERTY zantor_layer_root_${folder})
    if(NOT rooted)
        set_property(GLOBAL PROPERTY zantor_layer_root_${folder} ${target})
        target_include_directories(${target} PUBLIC ${root})
    endif()
    target_link_libraries(${target} PUBLIC ${arg_DEPENDS} PRIVATE ${arg_PRIVATE_DEPENDS})
    if(arg_QT)
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
    endif()
endfunction()
