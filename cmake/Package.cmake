# `cpack -G DEB` in the build directory: orvanta_<version>_amd64.deb from the
# installed tree, its library dependencies worked out by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME orvanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Orvanta developers")
set(CPACK_PACKAGE_CONTACT "Orvanta developers <maintainers@users.noreply.c-seed-60c9c548.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time 3D tour of the solar system and graphics benchmark")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, but needed: the General MIDI soundfont the music plays through.
# The X core fonts draw the start-up question under a bare X server.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fluid-soundfont-gm")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-base")
# CPack puts the summary first and marks the empty line as a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The camera tours the planets, follows an asteroid into the Earth and watches
the explosion while the credits roll. An option menu changes the speed, the
lighting code path and the readouts; in interactive mode you fly freely.

orvanta-capture renders pictures and runs the benchmark without a window.")
include(CPack)
