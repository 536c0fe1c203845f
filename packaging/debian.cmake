# The Debian package: build/dynaskop_VERSION_amd64.deb, made by CPack
# (scripts/package). Its dependencies come from the binaries themselves.
set(DYNASKOP_MAINTAINER "Korvane Service <service@korvane.com>"
    CACHE STRING "The Maintainer field of the Debian package")

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/dynaskop)
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
configure_file(changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
# gzip -n: no name or time stamp inside, so the same sources make the same
# package.
add_custom_command(OUTPUT ${changelog}
  COMMAND gzip -9nc ${CMAKE_CURRENT_BINARY_DIR}/changelog > ${changelog}
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${doc_dir})
install(FILES copyright DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dynaskop)
set(CPACK_PACKAGE_VENDOR Korvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "service tool for Korvane DC motor controllers")
set(CPACK_PACKAGE_DESCRIPTION
  "Dynaskop Monitor is the desktop service tool for Korvane's battery-powered DC
motor controllers. Over a serial cable it identifies the controller model,
changes its EEPROM parameters, shows live values and records them to CSV,
writes the throttle response curve, upgrades the firmware from an Intel HEX
file through the bootloader, exports the error history and resets the
controller.

The package holds the window (dynaskop), the command-line tool for the same
work from a shell or a script (dynaskop-cli), and a simulated controller on a
pseudo-terminal to try both without one (dynaskop-sim).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DYNASKOP_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/stripprograms.cmake)
include(CPack)
