# What `cmake --install` puts where, and the Debian package CPack makes of
# it (`make deb`). The three programs go into one folder, the bin folder,
# since the clock looks for ZVb.exe beside its own executable.
include(GNUInstallDirs)

install(TARGETS zentrova ordscan zvb zentrova-office RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS packaging/kiosk/zentrova-kiosk packaging/kiosk/zentrova-weekly-export
        DESTINATION ${CMAKE_INSTALL_BINDIR})
# The manual pages go in compressed, as Debian's policy asks (gzip -9n: no
# name and time in the file, so the same pages give the same bytes).
set(ZENTROVA_MAN_PAGES zentrova ordscan ZVb.exe zentrova-kiosk zentrova-office
    zentrova-weekly-export)
set(zv_compressed "")
foreach(page ${ZENTROVA_MAN_PAGES})
  set(zv_in ${CMAKE_CURRENT_SOURCE_DIR}/docs/man/${page}.1)
  set(zv_out ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${zv_out}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
                     COMMAND sh -c "gzip -9n -c '${zv_in}' > '${zv_out}'"
                     DEPENDS ${zv_in} VERBATIM)
  list(APPEND zv_compressed ${zv_out})
endforeach()
# The package's maintainer: whoever builds it for the shop says who they are
# (-DZENTROVA_MAINTAINER="Name <address>", or Debian's DEBFULLNAME and
# DEBEMAIL). The project itself has no address anyone reads: the stand-in
# is its commits' name, which lintian rightly calls a bogus host.
set(zv_maintainer "Zentrova <dev@zentrova.local>")
if(DEFINED ENV{DEBEMAIL} AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  set(zv_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
set(ZENTROVA_MAINTAINER "${zv_maintainer}" CACHE STRING "Maintainer of the Debian package")
# A native package's changelog and its copyright statement.
configure_file(packaging/debian/changelog.in packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
                   COMMAND sh -c "gzip -9n -c '${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog' > '${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz'"
                   DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog VERBATIM)
add_custom_target(packaged_docs ALL DEPENDS ${zv_compressed}
                  ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${zv_compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz packaging/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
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
set(CPACK_PACKAGE_CONTACT "${ZENTROVA_MAINTAINER}")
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
