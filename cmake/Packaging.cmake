# The manual page, and `cpack -G DEB`: a Debian package laid out as the distribution's own ODBC
# driver packages are. Configure with TALSETUP_DEBIAN_LAYOUT=ON for the package (the libraries in
# /usr/lib/<multiarch>/odbc); the default layout is what scripts/demo.sh installs.

# Debian installs manual pages compressed, and man reads them so from any prefix.
# talsetup-register, the earlier name of `kestrine-dsn register`, shows the same page.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(kestrine_man_pages "")
foreach(page kestrine-dsn talsetup-register)
  set(compressed ${CMAKE_BINARY_DIR}/share/man/man1/${page}.1.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/man/man1
    # -n: no name or time in the header, so that the same page makes the same file.
    COMMAND ${GZIP_PROGRAM} -9n -c ${PROJECT_SOURCE_DIR}/man/${page}.1 > ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}.1
    VERBATIM)
  list(APPEND kestrine_man_pages ${compressed})
endforeach()
add_custom_target(kestrine_man_pages ALL DEPENDS ${kestrine_man_pages})
install(FILES ${kestrine_man_pages} DESTINATION share/man/man1)

if(NOT TALSETUP_DEBIAN_LAYOUT)
  return()
endif()

set(TALSETUP_PACKAGE_NAME odbc-kestrine)
set(TALSETUP_DESKTOP_PACKAGE_NAME talsetup-desktop)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(TALSETUP_DRIVER_DIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${TALSETUP_INSTALL_DIR})
set(TALSETUP_TEMPLATE ${CPACK_PACKAGING_INSTALL_PREFIX}/share/${TALSETUP_PACKAGE_NAME}/odbcinst.ini)
set(package_files ${CMAKE_BINARY_DIR}/packaging)

configure_file(${PROJECT_SOURCE_DIR}/packaging/deb/odbcinst.ini.in ${package_files}/odbcinst.ini @ONLY)
install(FILES ${package_files}/odbcinst.ini DESTINATION share/${TALSETUP_PACKAGE_NAME})
# A data source of each kind, as the peers' driver packages show theirs.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/deb/odbc.ini DESTINATION share/doc/${TALSETUP_PACKAGE_NAME}/examples)

configure_file(${PROJECT_SOURCE_DIR}/packaging/deb/postinst.in ${package_files}/postinst @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
configure_file(${PROJECT_SOURCE_DIR}/packaging/deb/prerm ${package_files}/prerm COPYONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(package_changelog ${package_files}/changelog.gz)
add_custom_command(OUTPUT ${package_changelog}
  COMMAND ${GZIP_PROGRAM} -9n -c ${PROJECT_SOURCE_DIR}/packaging/deb/changelog > ${package_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/deb/changelog
  VERBATIM)
add_custom_target(kestrine_package_changelog ALL DEPENDS ${package_changelog})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/deb/copyright ${package_changelog}
  DESTINATION share/doc/${TALSETUP_PACKAGE_NAME})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/deb/lintian-overrides DESTINATION share/lintian/overrides
  RENAME ${TALSETUP_PACKAGE_NAME})
# Every package has its own copyright and changelog.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/deb/copyright ${package_changelog}
  DESTINATION share/doc/${TALSETUP_DESKTOP_PACKAGE_NAME} COMPONENT desktop)

# Two packages: odbc-kestrine (the libraries, the components, the client driver, the terminal
# front end and the tools, for servers and containers as for desktops) and talsetup-desktop (the
# desktop front end and GTK 3 with it), which odbc-kestrine only suggests.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
if(TALSETUP_DESKTOP_FRONTEND)
  set(CPACK_COMPONENTS_ALL main desktop)
else()
  set(CPACK_COMPONENTS_ALL main)
endif()
set(CPACK_PACKAGE_NAME ${TALSETUP_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kestrine DSN developers <kestrine-dsn@example.invalid>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_MAIN_PACKAGE_NAME ${TALSETUP_PACKAGE_NAME})
set(CPACK_DEBIAN_MAIN_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_MAIN_DESCRIPTION "Kestrine ODBC drivers and data-source setup for unixODBC
The setup library of the Kestrine ODBC Engine Interface driver, which adds,
configures and removes its data sources through unixODBC's installer, the
Kestrine ODBC Client Interface driver, the engine's components, the terminal
dialogs and the kestrine-dsn command. The two drivers are registered in
odbcinst.ini when the package is installed. The dialogs on a desktop are in
the package talsetup-desktop.")
# The maintainer scripts run odbcinst; the installer's library comes from shlibdeps (the client
# driver links it; the tools bind it at run time). SQLite is loaded by the utility library at the
# catalogue's first use, which shlibdeps cannot see: it is named here.
set(CPACK_DEBIAN_MAIN_PACKAGE_DEPENDS "odbcinst, libsqlite3-0")
set(CPACK_DEBIAN_MAIN_PACKAGE_SUGGESTS ${TALSETUP_DESKTOP_PACKAGE_NAME})
set(CPACK_DEBIAN_MAIN_PACKAGE_CONTROL_EXTRA "${package_files}/postinst;${package_files}/prerm")

set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME ${TALSETUP_DESKTOP_PACKAGE_NAME})
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SECTION x11)
set(CPACK_COMPONENT_DESKTOP_DESCRIPTION "Kestrine ODBC data-source dialogs on the desktop
The desktop front end of the Kestrine ODBC Engine Interface driver's setup
library: its dialogs as windows of the desktop (GTK 3), for programs that run
at a display. Without it the dialogs open in a terminal.")
# The library starts the program from its own folder: the same build of both.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS "${TALSETUP_PACKAGE_NAME} (= ${PROJECT_VERSION})")
include(CPack)
