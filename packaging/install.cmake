# What `cmake --install` puts where, and the Debian package CPack makes of
# it (`make deb`). The three programs go into one folder, the bin folder,
# since the clock looks for ZVb.exe beside its own executable.
include(GNUInstallDirs)

install(TARGETS zentrova ordscan zvb zentrova-office RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS packaging/kiosk/zentrova-kiosk packaging/kiosk/zentrova-weekly-export
        DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/man/zentrova.1 docs/man/ordscan.1 docs/man/ZVb.exe.1 docs/man/zentrova-kiosk.1
        docs/man/zentrova-office.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The README's links into docs/ hold in the installed folder too.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB ZENTROVA_DOCS CONFIGURE_DEPENDS docs/*.md)
install(FILES ${ZENTROVA_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES packaging/kiosk/60-zentrova-printer.rules
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES packaging/kiosk/zentrova-console.kmap DESTINATION ${CMAKE_INSTALL_DATADIR}/zentrova)

# The unit and the kiosk's settings name installed paths, so they are made
# at install time, for the prefix of that install (CPack's /usr, or what
# `cmake --install --prefix` says). Under /usr the settings go to /etc.
configure_file(packaging/install_kiosk.cmake.in packaging/install_kiosk.cmake @ONLY)
install(SCRIPT ${CMAKE_CURRENT_BINARY_DIR}/packaging/install_kiosk.cmake)

# --- The Debian package: `make deb`, or cpack in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentrova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zentrova <dev@zentrova.local>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "shop-floor time clock and work-order journal")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Zentrova is a time clock for a small shop, run all day on one terminal:\n"
       "up to 33 employees clock in and out and open and close work orders, and\n"
       "every event goes to a history file and to a journal printer. The package\n"
       "holds the clock (zentrova), its companion utility (ordscan), the\n"
       "maintenance program (ZVb.exe), their manual pages, a kiosk start for\n"
       "a console (zentrova@.service, zentrova-kiosk), and the read-only office\n"
       "view of the data in a web browser (zentrova-office, zentrova-office.service).")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link, found by dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# loadkeys for Ctrl+Page Up on the console; lp and nc for printer commands.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "kbd")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client, netcat-openbsd, tmux")
set(CPACK_STRIP_FILES ON)
# Installed as into the real root, so that the install script sees the
# prefix /usr and puts the settings into /etc.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/packaging/conffiles
     "/etc/default/zentrova\n/etc/default/zentrova-office\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/packaging/conffiles)
include(CPack)
