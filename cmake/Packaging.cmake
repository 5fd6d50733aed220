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
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(TALSETUP_DRIVER_DIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${TALSETUP_INSTALL_DIR})
set(TALSETUP_TEMPLATE ${CPACK_PACKAGING_INSTALL_PREFIX}/share/${TALSETUP_PACKAGE_NAME}/odbcinst.ini)
set(package_files ${CMAKE_BINARY_DIR}/packaging)

configure_file(${PROJECT_SOURCE_DIR}/packaging/deb/odbcinst.ini.in ${package_files}/odbcinst.ini @ONLY)
install(FILES ${package_files}/odbcinst.ini DESTINATION share/${TALSETUP_PACKAGE_NAME})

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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TALSETUP_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kestrine DSN developers <kestrine-dsn@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Kestrine ODBC drivers and data-source setup for unixODBC")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The setup library of the Kestrine ODBC Engine Interface driver, which adds,
configures and removes its data sources through unixODBC's installer, the
Kestrine ODBC Client Interface driver, the engine's components, and the
kestrine-dsn command. The two drivers are registered in odbcinst.ini when the
package is installed.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The maintainer scripts run odbcinst; the installer's library comes from shlibdeps (the client
# driver links it; the tools bind it at run time). SQLite is loaded by the utility library at the
# catalogue's first use, which shlibdeps cannot see: it is named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "odbcinst, libsqlite3-0")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${package_files}/postinst;${package_files}/prerm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
