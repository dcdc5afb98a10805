# A Debian package of an install into /usr:
#   cmake -S . -B build-deb -G Ninja -DCMAKE_INSTALL_PREFIX=/usr -DZANTOR_BUILD_TESTS=OFF \
#         -DZANTOR_BUILD_BENCH=OFF && cmake --build build-deb && (cd build-deb && cpack -G DEB)
set(CPACK_PACKAGE_NAME zantor)
set(CPACK_PACKAGE_VENDOR "The ZANTOR developers")
set(CPACK_PACKAGE_CONTACT "The ZANTOR developers <zantor@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration program for the ZANTOR gaming mouse")
# Lines of at most 80 characters, as Debian's tools want them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Sets what the six buttons of the ZANTOR USB gaming mouse do, its six DPI"
    "levels with their LED colours, the lighting, pointer speed and polling rate,"
    "and keeps five configurations. Buttons can play keyboard macros, which the"
    "program records and edits. The window lives in the tray, and zantorctl does"
    "everything from the command line.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts the skin's captions are drawn in; the Korean interface needs the CJK set.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-noto-cjk")
# The native platform of Wayland sessions; without it the window runs on XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# The autostart entry is the one file in /etc: the user's changes to it survive upgrades.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/conffiles)
file(WRITE ${CMAKE_BINARY_DIR}/conffiles "/etc/xdg/autostart/zantor.desktop\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)

include(CPack)
