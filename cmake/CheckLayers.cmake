# Fails when a file of src/ includes a header of a layer above its own, a concern of platform/
# its library does not link, or Qt outside the folders that may use it.
#   cmake -DSOURCE_DIR=<src> -DLAYER_TABLE=<build>/layers/table.cmake -P CheckLayers.cmake
#
# What each folder may include, bottom to top (platform/ui and the skinned windows are the
# Qt halves of their folders).
cmake_minimum_required(VERSION 3.25)

set(may_platform  platform)
set(may_protocol  protocol platform)
set(may_macro     macro protocol platform)
set(may_config    config macro protocol platform)
set(may_device    device config macro protocol platform)
set(may_skin      skin device config macro protocol platform)
set(may_simulator simulator protocol platform)
set(may_session   session simulator device config macro protocol platform)
set(may_app       app session skin simulator device config macro protocol platform)
set(may_cli       cli session skin simulator device config macro protocol platform)
set(layers platform protocol macro config device skin simulator session app cli)

# Files that may include Qt: the window layer, the skinned windows, the window program.
set(qt_files "^(platform/ui/|app/|skin/(kov_menu|kov_menu_accessible|menu_dlg|menu_keys|menu_window|message_dlg|region_from_mask|skin_accessible|skin_image|warning_dlg)\\.)")

# Within platform/, and from every layer into it, the table the configure step writes decides
# (zantor_write_layer_table, cmake/ZantorLayers.cmake): a file belongs to the target that lists
# it, else to the one that lists its .cpp, else to the first target that lists a file of its
# folder. It may include a header of platform/ when that header's target is its own or one its
# target links itself: process/ includes desktop/bus/ because zantor_platform_process links
# zantor_platform_bus.
if(NOT EXISTS "${LAYER_TABLE}")
    message(FATAL_ERROR "No table of the targets of src/ (LAYER_TABLE=${LAYER_TABLE})")
endif()
include(${LAYER_TABLE})
foreach(library IN LISTS layer_targets)
    foreach(file IN LISTS files_${library})
        string(MAKE_C_IDENTIFIER "${file}" key)
        set(listed_${key} ${library})
        cmake_path(GET file PARENT_PATH folder)
        string(MAKE_C_IDENTIFIER "${folder}" key)
        if(NOT DEFINED folder_${key})
            set(folder_${key} ${library})
        endif()
    endforeach()
endforeach()

# The target `file` (a path from src/) belongs to, into `out`; empty when none lists a file of
# its folder.
function(library_of file out)
    string(REGEX REPLACE "\\.h$" ".cpp" source "${file}")
    cmake_path(GET file PARENT_PATH folder)
    string(MAKE_C_IDENTIFIER "${file}" file_key)
    string(MAKE_C_IDENTIFIER "${source}" source_key)
    string(MAKE_C_IDENTIFIER "${folder}" folder_key)
    if(DEFINED listed_${file_key})
        set(${out} ${listed_${file_key}} PARENT_SCOPE)
    elseif(DEFINED listed_${source_key})
        set(${out} ${listed_${source_key}} PARENT_SCOPE)
    elseif(DEFINED folder_${folder_key})
        set(${out} ${folder_${folder_key}} PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(faults "")
foreach(file IN LISTS files)
    string(REGEX MATCH "^[a-z]+" layer ${file})
    if(NOT layer IN_LIST layers)
        string(APPEND faults "\n  ${file}: not in a layer (${layers})")
        continue()
    endif()
    library_of(${file} library)
    if(NOT library)
        string(APPEND faults "\n  ${file}: in no target of the build")
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        if(line MATCHES "#[ \t]*include[ \t]*\"(([a-z_]+)/[^\"]*)\"")
            set(header ${CMAKE_MATCH_1})
            set(target ${CMAKE_MATCH_2})
            if(NOT target IN_LIST may_${layer})
                string(APPEND faults "\n  ${file}: ${layer} may not include ${target}/ (${line})")
            elseif(target STREQUAL "platform")
                library_of(${header} concern)
                if(NOT concern)
                    string(APPEND faults "\n  ${file}: ${header} is in no target of the build")
                elseif(NOT concern STREQUAL library AND NOT concern IN_LIST links_${library})
                    string(APPEND faults
                           "\n  ${file}: ${library} does not link ${concern} (${line})")
                endif()
            endif()
        elseif(line MATCHES "#[ \t]*include[ \t]*<Q[A-Za-z]*>" AND NOT file MATCHES "${qt_files}")
            string(APPEND faults "\n  ${file}: Qt outside the window layers (${line})")
        endif()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "Includes that break the layer rule:${faults}")
endif()
list(LENGTH files count)
message(STATUS "${count} files follow the layer rule")
