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
# no other one still reaches its own headers. Which concern of platform/ a file may include is
# not the compiler's to tell then: zantor_write_layer_table writes each target's files and
# links for cmake/CheckLayers.cmake, which allows an include of a concern only from the concern
# itself and the targets that link it.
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
    set_property(GLOBAL APPEND PROPERTY zantor_layer_libraries ${target})
endfunction()

# Writes <file> for CheckLayers.cmake: the targets built from src/, the layers' libraries first
# in the order they were made, and for each its files (paths from src/) and the libraries of
# layers it links itself, public or private. Called once every target of src/ is made.
function(zantor_write_layer_table file)
    get_property(libraries GLOBAL PROPERTY zantor_layer_libraries)
    set(src ${CMAKE_SOURCE_DIR}/src)
    set(targets ${libraries})
    set(folders ${src})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        get_property(made DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND folders ${subfolders})
        foreach(target IN LISTS made)
            get_target_property(type ${target} TYPE)
            if(type MATCHES "LIBRARY|EXECUTABLE" AND NOT target IN_LIST targets)
                list(APPEND targets ${target})
            endif()
        endforeach()
    endwhile()
    set(table "# Written by zantor_write_layer_table (cmake/ZantorLayers.cmake).\n")
    string(APPEND table "set(layer_targets \"${targets}\")\n")
    foreach(target IN LISTS targets)
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(sources ${target} SOURCES)
        get_target_property(links ${target} LINK_LIBRARIES)
        set(files "")
        foreach(source IN LISTS sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
            cmake_path(IS_PREFIX src ${path} in_src)
            if(in_src) # not the code generated in the build folder
                file(RELATIVE_PATH path ${src} ${path})
                list(APPEND files ${path})
            endif()
        endforeach()
        set(layer_links "")
        foreach(link IN LISTS links)
            if(link IN_LIST libraries)
                list(APPEND layer_links ${link})
            endif()
        endforeach()
        string(APPEND table "set(files_${target} \"${files}\")\n"
                            "set(links_${target} \"${layer_links}\")\n")
    endforeach()
    file(CONFIGURE OUTPUT ${file} CONTENT "${table}" @ONLY)
endfunction()
