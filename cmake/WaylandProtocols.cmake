# Client code for a Wayland protocol, made by wayland-scanner from its XML description:
#   zantor_wayland_protocol(<target> <xml>)
# adds the protocol's code to <target> and its header (<name>-client-protocol.h) to the target's
# include path. Protocols Debian ships are in wayland-protocols; the others are in protocols/.
find_program(ZANTOR_WAYLAND_SCANNER wayland-scanner REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)

function(zantor_wayland_protocol target xml)
    get_filename_component(name ${xml} NAME_WE)
    set(out ${CMAKE_BINARY_DIR}/wayland-protocols)
    add_custom_command(
        OUTPUT ${out}/${name}-client-protocol.h ${out}/${name}-protocol.c
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
        COMMAND ${ZANTOR_WAYLAND_SCANNER} client-header ${xml} ${out}/${name}-client-protocol.h
        COMMAND ${ZANTOR_WAYLAND_SCANNER} private-code ${xml} ${out}/${name}-protocol.c
        DEPENDS ${xml}
        VERBATIM)
    target_sources(${target} PRIVATE ${out}/${name}-client-protocol.h ${out}/${name}-protocol.c)
    target_include_directories(${target} SYSTEM PRIVATE ${out})
endfunction()
