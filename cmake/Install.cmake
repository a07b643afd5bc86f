# Installation: `cmake --install build --prefix P` (DESTDIR works too) puts the
# programs in P/bin and their data in P/share/orvanta, where they find it from
# their own location, plus what desktops and manuals need.
set(ORVANTA_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(ORVANTA_APP_ID org.orvanta.Orvanta)

install(TARGETS orvanta orvanta-capture RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET orvanta-video)
    install(TARGETS orvanta-video LIBRARY DESTINATION ${ORVANTA_VIDEO_MODULE_DIR})
endif()
# The generated data set; a user's own init.txt and the generator's stamp stay.
install(DIRECTORY ${ORVANTA_RUN_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/orvanta/data
        PATTERN .datagen.stamp EXCLUDE PATTERN init.txt EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Shaders/ DESTINATION ${CMAKE_INSTALL_DATADIR}/orvanta/Shaders)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/references/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/orvanta/references)

install(FILES ${ORVANTA_PACKAGING_DIR}/orvanta.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORVANTA_RUN_DIR}/icons/orvanta.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
configure_file(${ORVANTA_PACKAGING_DIR}/${ORVANTA_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/${ORVANTA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${ORVANTA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages from each program's --help and --version, with the sections
# the help cannot hold (keys, files, exit status) from packaging/*.h2m.
if(ORVANTA_MAN_PAGES)
    find_program(HELP2MAN help2man REQUIRED)
    set(orvanta_summary "real-time 3D tour of the solar system and graphics benchmark")
    set(orvanta-capture_summary "render Orvanta pictures and benchmarks without a window")
    set(man_pages "")
    foreach(program orvanta orvanta-capture)
        set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
        add_custom_command(
            OUTPUT ${page}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
            COMMAND ${HELP2MAN} --no-info --section 1 --source "Orvanta ${PROJECT_VERSION}"
                    --name ${${program}_summary}
                    --include ${ORVANTA_PACKAGING_DIR}/${program}.h2m --output ${page}
                    $<TARGET_FILE:${program}>
            COMMAND gzip -9 -n -f ${page}
            DEPENDS ${program} ${ORVANTA_PACKAGING_DIR}/${program}.h2m
            COMMENT "Writing the manual page ${program}.1"
            VERBATIM)
        list(APPEND man_pages ${page}.gz)
    endforeach()
    add_custom_target(orvanta_man ALL DEPENDS ${man_pages})
    install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# Bash completion from each program's own option table (--completion bash),
# where bash-completion loads it on first use of the command.
set(completions "")
foreach(program orvanta orvanta-capture)
    set(script ${CMAKE_BINARY_DIR}/completions/${program})
    add_custom_command(
        OUTPUT ${script}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/completions
        COMMAND $<TARGET_FILE:${program}> --completion bash > ${script}
        DEPENDS ${program}
        COMMENT "Writing the bash completion of ${program}"
        VERBATIM)
    list(APPEND completions ${script})
endforeach()
add_custom_target(orvanta_completions ALL DEPENDS ${completions})
install(FILES ${completions} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Debian wants the copyright and a compressed changelog in the package's doc
# folder; `gzip -n` (here and for the manual pages) keeps the bytes
# independent of the build time.
configure_file(${ORVANTA_PACKAGING_DIR}/changelog ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND gzip -9 -n -f -k ${CMAKE_BINARY_DIR}/packaging/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(orvanta_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${ORVANTA_PACKAGING_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvanta)
