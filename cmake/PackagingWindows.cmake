# The Windows installer (`cpack -G NSIS`, see scripts/package-windows): both programs in one
# folder under Program Files, a Start-menu entry for the editor, an entry under "Apps & features"
# with its uninstaller, and the program icon on all of them. The uninstaller removes what the
# installer laid out and leaves the user's settings (in %APPDATA%) as they are.
#
# No file type is registered: the editor does not read its command line (a second start only
# brings the running window to the front), so opening a ".ordo" file with it would show the editor
# without that file's mapping.
file(STRINGS "${CMAKE_SOURCE_DIR}/resources/MakerIdentity.h" ORDO_HOMEPAGE REGEX "makerWebSite = \"[^\"]+\"")
string(REGEX REPLACE ".*makerWebSite = \"([^\"]+)\".*" "\\1" ORDO_HOMEPAGE "${ORDO_HOMEPAGE}")

install(TARGETS vint-ordo vint-ordo-cli RUNTIME DESTINATION .)
install(FILES "${CMAKE_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR "NSIS")
set(CPACK_PACKAGE_NAME "Tastrobox Vint Ordo")
set(CPACK_PACKAGE_VENDOR "Orlotech Sound")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and firmware upgrader for Tastrobox Vint MIDI keyboards")
set(CPACK_PACKAGE_FILE_NAME "vint-ordo-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Tastrobox Vint Ordo")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Tastrobox Vint Ordo")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)

# The editor in the Start menu, started from the installation folder itself (not bin\).
set(CPACK_PACKAGE_EXECUTABLES "vint-ordo" "Tastrobox Vint Ordo")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
set(CPACK_NSIS_DISPLAY_NAME "Tastrobox Vint Ordo")
set(CPACK_NSIS_PACKAGE_NAME "Tastrobox Vint Ordo")
set(CPACK_NSIS_INSTALLED_ICON_NAME "vint-ordo.exe")
set(CPACK_NSIS_MUI_ICON "${ORDO_ICON_FILE}")
set(CPACK_NSIS_MUI_UNIICON "${ORDO_ICON_FILE}")
set(CPACK_NSIS_URL_INFO_ABOUT "${ORDO_HOMEPAGE}")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# The programs are 64-bit, and so is the installer: it installs under the 64-bit Program Files
# and writes the 64-bit view of the registry.
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
include(CPack)
