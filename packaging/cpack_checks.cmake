# Read by cpack before it packages. Without dpkg-shlibdeps cpack would quietly write packages
# that depend on none of the libraries the programs need.
if(CPACK_GENERATOR STREQUAL "DEB")
    find_program(ZANTOR_DPKG_SHLIBDEPS dpkg-shlibdeps)
    if(NOT ZANTOR_DPKG_SHLIBDEPS)
        message(FATAL_ERROR "the Debian packages need dpkg-shlibdeps: apt-get install dpkg-dev")
    endif()
endif()
