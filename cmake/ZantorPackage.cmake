# The Debian packages, from any build folder (the packages install into /usr whatever prefix
# the build was configured for):
#   cmake --build build && (cd build && cpack -G DEB)
# give zantorctl_<version>_<arch>.deb (the command-line tool, `listen`, the udev rule and the
# user unit; no Qt) and zantor_<version>_<arch>.deb (the window), which depends on the first.
set(CPACK_PACKAGE_NAME zantor)
set(CPACK_PACKAGE_VENDOR "The ZANTOR developers")
set(CPACK_PACKAGE_CONTACT "The ZANTOR developers <zantor@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${PROJECT_HOMEPAGE_URL})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL cli window)
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The window depends on zantorctl of the same version.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_WINDOW_DEPENDS cli)

# Description lines of at most 80 characters, as Debian's tools want them.
set(CPACK_DEBIAN_CLI_PACKAGE_NAME ${ZANTOR_PACKAGE_cli})
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION utils)
# Up to 0.1.0 one package, zantor, held zantorctl, the udev rule and the user unit: without these
# an upgrade stops on "trying to overwrite '/usr/bin/zantorctl'". Fixed at the version of the
# split, not the current one.
set(CPACK_DEBIAN_CLI_PACKAGE_REPLACES "zantor (<< 0.2.0)")
set(CPACK_DEBIAN_CLI_PACKAGE_BREAKS "zantor (<< 0.2.0)")
# And 0.1.0's global link of the user unit moves from graphical-session.target to the unit's
# target now (packaging/zantorctl.postinst).
# cpack takes a control file by its name.
configure_file(${CMAKE_SOURCE_DIR}/packaging/zantorctl.postinst
               ${CMAKE_BINARY_DIR}/packaging/cli/postinst COPYONLY)
set(CPACK_DEBIAN_CLI_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/cli/postinst)
string(JOIN "\n" CPACK_COMPONENT_CLI_DESCRIPTION
    "command-line configuration tool for the ZANTOR gaming mouse"
    "Sets what the six buttons of the ZANTOR USB gaming mouse do, its six DPI"
    "levels with their LED colours, the lighting, pointer speed and polling rate,"
    "and keeps five configurations, from the command line and without Qt."
    "The command zantorctl listen carries out the buttons that need the computer"
    "(media keys, macros, program starts) in sessions without the window; a"
    "systemd user unit runs it. The package holds the udev rule that gives the"
    "user at the computer access to the mouse.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME ${ZANTOR_PACKAGE_window})
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION x11)
string(JOIN "\n" CPACK_COMPONENT_WINDOW_DESCRIPTION
    "configuration program for the ZANTOR gaming mouse"
    "Sets what the six buttons of the ZANTOR USB gaming mouse do, its six DPI"
    "levels with their LED colours, the lighting, pointer speed and polling rate,"
    "and keeps five configurations. Buttons can play keyboard macros, which the"
    "program records and edits. The window lives in the tray and starts with the"
    "session.")
# The skin's captions are drawn in Liberation Sans. Without the CJK fonts every Korean caption
# shows as empty boxes (in the English interface only the button that switches to Korean).
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "fonts-liberation2")
# The native platform of Wayland sessions; without it the window runs on XWayland.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-wayland, xdg-utils")
# The autostart entry is the one file in /etc: the user's changes to it survive upgrades.
set(ZANTOR_WINDOW_CONTROL ${CMAKE_BINARY_DIR}/packaging/window)
file(WRITE ${ZANTOR_WINDOW_CONTROL}/conffiles "/etc/xdg/autostart/zantor.desktop\n")
set(CPACK_DEBIAN_WINDOW_PACKAGE_CONTROL_EXTRA ${ZANTOR_WINDOW_CONTROL}/conffiles)

set(CPACK_GENERATOR DEB)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/cpack_checks.cmake)
include(CPack)
