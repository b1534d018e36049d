# Writes the desktop entry at install time, when the prefix that its Exec must name is known:
# the package's, or the one given to cmake --install.
set(TAVROLIN_INSTALLED_PROGRAM "${CMAKE_INSTALL_PREFIX}/${TAVROLIN_BINDIR}/tavrolin")
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TAVROLIN_DATADIR}/applications/${TAVROLIN_APP_ID}.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${TAVROLIN_DESKTOP_ENTRY}" "${entry}" @ONLY)
file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
