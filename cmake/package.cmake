# The Debian package (cpack -G DEB, see scripts/package-check.sh): everything cmake --install puts
# in place, and the Debian changelog and lintian overrides, which only the package carries. The
# libraries the program links are found by dpkg-shlibdeps; what it needs beyond them is named here.
find_program(PICTAVO_GZIP gzip REQUIRED)
set(debian_out ${CMAKE_BINARY_DIR}/debian-files)
configure_file(packaging/changelog.Debian ${debian_out}/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${debian_out}/changelog.Debian.gz
  COMMAND ${PICTAVO_GZIP} -9nc ${debian_out}/changelog.Debian > ${debian_out}/changelog.Debian.gz
  DEPENDS ${debian_out}/changelog.Debian
  COMMENT "Compressing the Debian changelog")
add_custom_target(debian_files ALL DEPENDS ${debian_out}/changelog.Debian.gz)
install(FILES ${debian_out}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pictavo
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME pictavo
        COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pictavo)
set(CPACK_PACKAGE_VERSION ${PICTAVO_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PICTAVO_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/strip-notes.cmake)
set(CPACK_PACKAGE_CONTACT "Pictavo maintainers <maintainers@users.noreply.c-seed-2783c146.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen capture in the style of Windows 3.1")
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pictavo captures a window picked with the mouse, a window's client area,
the active window, the whole desktop, a rectangle dragged with the right
mouse button or a rectangle of fixed size, at once or after a delay, with
or without the mouse cursor. The picture can be viewed at 50 to 400 %
or on the full screen, saved as a BMP or PNG file, copied to the clipboard
or printed through CUPS.")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PICTAVO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts every window is drawn with; libcups is loaded only when printing.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcups2")
# In a Wayland session: the screen comes through the desktop portal, and the clipboard outlives
# the program through wl-copy.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-desktop-portal, wl-clipboard")
# One package of everything, the Debian-only component included.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
include(CPack)
