# Installs tovik like any desktop program and packages it (cpack.cmake).

# The program looks for its data at <exe>/../share/tovik, so these two folders stay
# siblings whatever GNUInstallDirs says; the tree can then be moved as a whole.
set(TOVIK_INSTALL_BINDIR bin)
set(TOVIK_INSTALL_DATADIR share/tovik)

install(TARGETS tovik RUNTIME DESTINATION ${TOVIK_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/assets/kukuyomi.txt ${JINGLE_FILES}
        DESTINATION ${TOVIK_INSTALL_DATADIR})

# The pictures are compiled into the binary as resources; only the icon is needed
# outside it, by the desktop.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tovik.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/assets/pictures/tovik.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tovik.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian wants the manual page and the changelog compressed, without timestamps.
find_program(TOVIK_GZIP gzip REQUIRED)
set(TOVIK_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(
    OUTPUT ${TOVIK_PACKAGING_OUT}/tovik.1.gz ${TOVIK_PACKAGING_OUT}/changelog.Debian.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOVIK_PACKAGING_OUT}
    COMMAND sh -c "\"$0\" -9 -n -c \"$1\" > \"$2\"" ${TOVIK_GZIP}
            ${CMAKE_CURRENT_LIST_DIR}/tovik.1 ${TOVIK_PACKAGING_OUT}/tovik.1.gz
    COMMAND sh -c "\"$0\" -9 -n -c \"$1\" > \"$2\"" ${TOVIK_GZIP}
            ${CMAKE_CURRENT_LIST_DIR}/changelog ${TOVIK_PACKAGING_OUT}/changelog.Debian.gz
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tovik.1 ${CMAKE_CURRENT_LIST_DIR}/changelog
    COMMENT "Compressing the manual page and the changelog"
    VERBATIM)
add_custom_target(tovik_docs ALL
    DEPENDS ${TOVIK_PACKAGING_OUT}/tovik.1.gz ${TOVIK_PACKAGING_OUT}/changelog.Debian.gz)

install(FILES ${TOVIK_PACKAGING_OUT}/tovik.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${TOVIK_PACKAGING_OUT}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(${CMAKE_CURRENT_LIST_DIR}/cpack.cmake)
