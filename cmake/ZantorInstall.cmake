# What `cmake --install` puts where. Everything stays inside the prefix given when installing,
# except that the autostart entry of a /usr install goes to /etc/xdg/autostart, the one place
# desktops read it.
#   <prefix>/bin                      zantor, zantorctl
#   <prefix>/libexec/zantor           zantorctl-commands.so, the commands zantorctl loads for all
#                                     but the reading ones
#   <prefix>/share/zantor             the read-only data: skins, layouts, built-in macros, and
#                                     in defaults/ the first copy of each user file
#   <prefix>/lib/udev/rules.d         the rule that gives the logged-in user the mouse
#   <prefix>/share/applications, icons, metainfo
#   <prefix>/lib/systemd/user         zantor-listen.service, for sessions without the window, and
#                                     zantor-listen-display.service, which restarts it with the
#                                     display once the graphical session has one
#   <prefix>/share/doc/zantor[ctl]    copyright, changelog of each package
#   <prefix>/share/man/man1           zantor.1, zantorctl.1
#   <prefix>/share/bash-completion    zantorctl's completion, and share/zsh/vendor-completions
#                                     (/usr) or share/zsh/site-functions (any other prefix)
#   <prefix>/share/gnome-shell/extensions/zantor-focus@zantor.github.io  the focus extension
set(ZANTOR_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/resources/desktop)

# Two components, one package each: `cli` is zantorctl with everything it needs and no Qt (the
# data, the rule, the user unit); `window` is zantor with its images, menu entry, icons and autostart.
# The skin images are the window's alone.
set(ZANTOR_PACKAGE_cli zantorctl)
set(ZANTOR_PACKAGE_window zantor)
file(GLOB ZANTOR_SKIN_IMAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/skins/*.jpg)

# The user's own files go to defaults/, from where each user's first copy is made: with a
# prefix of ~/.local, share/zantor is also that user's home, and an install must not overwrite
# the files there.
install(DIRECTORY resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zantor COMPONENT cli
        PATTERN "udev" EXCLUDE PATTERN "desktop" EXCLUDE PATTERN "*.jpg" EXCLUDE
        REGEX "/skins/config$" EXCLUDE PATTERN "Macro_EN.dat" EXCLUDE PATTERN "Macro_CN.dat" EXCLUDE)
install(FILES resources/skins/config/config.ini
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zantor/defaults/skins/config COMPONENT cli)
install(FILES resources/Macro_EN.dat resources/Macro_CN.dat
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zantor/defaults COMPONENT cli)
install(FILES ${ZANTOR_SKIN_IMAGES} DESTINATION ${CMAKE_INSTALL_DATADIR}/zantor/skins
        COMPONENT window)

# udev reads /usr/lib/udev/rules.d: for another prefix, the README says what to copy.
install(FILES resources/udev/70-zantor.rules DESTINATION lib/udev/rules.d COMPONENT cli)

install(FILES ${ZANTOR_DESKTOP_DIR}/zantor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT window)
install(FILES ${ZANTOR_DESKTOP_DIR}/io.github.zantor.Zantor.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT window)
install(FILES ${ZANTOR_DESKTOP_DIR}/zantor.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT window)

# The autostart entry follows the prefix given when installing, not the one configured: a
# /usr install (and the package) puts it in /etc/xdg/autostart, where desktops read it; any
# other prefix keeps it inside, so a per-user install of any build needs no root.
install(CODE "
    string(REGEX REPLACE \"/+$\" \"\" prefix \"\${CMAKE_INSTALL_PREFIX}\")
    if(prefix STREQUAL \"/usr\")
        set(autostart /etc/xdg/autostart)
    else()
        set(autostart \${prefix}/etc/xdg/autostart)
    endif()
    file(INSTALL DESTINATION \${autostart} TYPE FILE RENAME zantor.desktop
         FILES ${ZANTOR_DESKTOP_DIR}/zantor-autostart.desktop)" COMPONENT window)

# The unit names zantorctl by its path, which is known only when installing (--prefix).
install(CODE "
    set(BINDIR \${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})
    set(unit \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/user/zantor-listen.service)
    configure_file(${ZANTOR_DESKTOP_DIR}/zantor-listen.service \${unit} @ONLY)
    message(STATUS \"Installing: \${unit}\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \${unit})" COMPONENT cli)
install(FILES ${ZANTOR_DESKTOP_DIR}/zantor-listen-display.service DESTINATION lib/systemd/user
        COMPONENT cli)
# Why zantorctl's postinst calls systemctl, for lintian.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zantorctl.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME zantorctl COMPONENT cli)

# The changelog in the form Debian's tools read, compressed reproducibly.
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
    COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/changelog)
add_custom_target(zantor_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
# Each package has its own documentation folder, named after it.
foreach(component cli window)
    set(docdir ${CMAKE_INSTALL_DATADIR}/doc/${ZANTOR_PACKAGE_${component}})
    install(FILES ${CMAKE_BINARY_DIR}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
            DESTINATION ${docdir} COMPONENT ${component})
endforeach()

# The manual pages, compressed as Debian's tools want them, and zantorctl's bash completion.
foreach(page zantor zantorctl)
    set(source ${CMAKE_SOURCE_DIR}/docs/man/${page}.1)
    set(compressed ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND gzip -9 -n -c ${source} > ${compressed}
        DEPENDS ${source})
    list(APPEND ZANTOR_MAN_PAGES ${compressed})
endforeach()
add_custom_target(zantor_man_pages ALL DEPENDS ${ZANTOR_MAN_PAGES})
install(FILES ${CMAKE_BINARY_DIR}/man/zantorctl.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT cli)
install(FILES ${CMAKE_BINARY_DIR}/man/zantor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT window)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/shell/zantorctl.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zantorctl
        COMPONENT cli)
# zsh's completion reuses the bash one, by its installed path (known only when installing).
# zsh looks in vendor-completions under /usr (Debian's zsh) and in site-functions elsewhere
# (/usr/local); for ~/.local the README says which line adds the folder.
install(CODE "
    set(ZANTOR_BASH_COMPLETION \${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/bash-completion/completions/zantorctl)
    string(REGEX REPLACE \"/+$\" \"\" prefix \"\${CMAKE_INSTALL_PREFIX}\")
    if(prefix STREQUAL \"/usr\")
        set(folder vendor-completions)
    else()
        set(folder site-functions)
    endif()
    set(zsh \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zsh/\${folder}/_zantorctl)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/shell/_zantorctl.in \${zsh} @ONLY)
    message(STATUS \"Installing: \${zsh}\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \${zsh})" COMPONENT cli)

# The GNOME Shell extension that reports the focused window, for the user to enable once.
# GNOME Shell 45 and later load it as a module, 43 and 44 as a script. The script by default,
# for Debian 12's GNOME Shell 43, unless the GNOME Shell of the build machine is 45 or later;
# -DZANTOR_GNOME_SHELL_LEGACY=OFF chooses the module.
set(gnome_legacy_default ON)
find_program(ZANTOR_GNOME_SHELL gnome-shell)
if(ZANTOR_GNOME_SHELL)
    execute_process(COMMAND ${ZANTOR_GNOME_SHELL} --version OUTPUT_VARIABLE gnome_shell_version
                    ERROR_QUIET)
    if(gnome_shell_version MATCHES "([0-9]+)\\." AND CMAKE_MATCH_1 GREATER_EQUAL 45)
        set(gnome_legacy_default OFF)
    endif()
endif()
option(ZANTOR_GNOME_SHELL_LEGACY "install the GNOME Shell 43/44 form of the focus extension"
       ${gnome_legacy_default})
set(ZANTOR_GNOME_EXTENSION zantor-focus@zantor.github.io)
if(ZANTOR_GNOME_SHELL_LEGACY)
    set(gnome_extension_source ${CMAKE_SOURCE_DIR}/packaging/gnome-shell/legacy)
else()
    set(gnome_extension_source ${CMAKE_SOURCE_DIR}/packaging/gnome-shell/${ZANTOR_GNOME_EXTENSION})
endif()
install(FILES ${gnome_extension_source}/metadata.json ${gnome_extension_source}/extension.js
        DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/extensions/${ZANTOR_GNOME_EXTENSION}
        COMPONENT cli)
