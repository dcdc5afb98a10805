# Fails when a file of src/ includes a header of a layer above its own, or includes Qt
# outside the folders that may use it.  cmake -DSOURCE_DIR=<src> -P CheckLayers.cmake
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

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(faults "")
foreach(file IN LISTS files)
    string(REGEX MATCH "^[a-z]+" layer ${file})
    if(NOT layer IN_LIST layers)
        string(APPEND faults "\n  ${file}: not in a layer (${layers})")
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        if(line MATCHES "#[ \t]*include[ \t]*\"([a-z_]+)/")
            set(target ${CMAKE_MATCH_1})
            if(NOT target IN_LIST may_${layer})
                string(APPEND faults "\n  ${file}: ${layer} may not include ${target}/ (${line})")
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
