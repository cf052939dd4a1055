# A Debian package of the installed layout: cpack -G DEB in the build folder.
# Its dependencies come from the programs' shared libraries (dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME trovalix)
set(CPACK_PACKAGE_VENDOR Quenmark)
set(CPACK_PACKAGE_CONTACT "Quenmark <trovalix@quenmark.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The long description: lines of at most 79 characters (a package's control
# file indents each by one, and Debian's tools read 80 at most).
set(CPACK_PACKAGE_DESCRIPTION
    "Trovalix scans a drive or a folder and shows, for every entry directly
inside it, its actual and allocated size, the efficiency and its share of
the folder, as a report, a bar chart or a pie chart. Reports can be saved
as CSV and printed. The trovalix-report command writes the same report,
charts and printed pages from the command line.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The printed report (and its PDF) is laid out for the widths of Liberation
# Sans; the window and the charts take whichever sans font fontconfig gives.
# Qt's own catalogues translate the file and print dialogs of the window.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-translations-l10n")
# Files 0644 and folders 0755 whatever the umask of the build.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)
