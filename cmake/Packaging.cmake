# What `cmake --install` lays out, and the Debian package built from it (`cpack -G DEB`,
# see scripts/package). The application id is set here only: the desktop entry, the metainfo
# and the icons take their names from it.
include(GNUInstallDirs)

# Under the same reserved example domain as the maker's web site (resources/MakerIdentity.h),
# which stands in until the maker publishes its own.
set(ORDO_APP_ID "com.example.orlotech_sound.vint_ordo")
set(ORDO_PACKAGE_NAME "vint-ordo")
set(ORDO_RELEASE_DATE "2026-12-17")
set(ORDO_RELEASE_DATE_RFC2822 "Thu, 17 Dec 2026 00:00:00 +0000")
set(ORDO_MAINTAINER_EMAIL "packages@example.com")
set(ORDO_ICON_SIZES 16 24 32 48 64 128 256 512)

file(STRINGS "${CMAKE_SOURCE_DIR}/resources/MakerIdentity.h" ORDO_HOMEPAGE REGEX "makerWebSite = \"[^\"]+\"")
string(REGEX REPLACE ".*makerWebSite = \"([^\"]+)\".*" "\\1" ORDO_HOMEPAGE "${ORDO_HOMEPAGE}")

# The files below are made in the build folder, where the tests validate them.
set(ORDO_PACKAGING_DIR "${CMAKE_BINARY_DIR}/packaging")
configure_file(packaging/desktop-entry.desktop.in "${ORDO_PACKAGING_DIR}/${ORDO_APP_ID}.desktop" @ONLY)
configure_file(packaging/metainfo.xml.in "${ORDO_PACKAGING_DIR}/${ORDO_APP_ID}.metainfo.xml" @ONLY)

# Both manual pages list the same variables and product codes, kept once each.
file(READ "${CMAKE_SOURCE_DIR}/packaging/environment.man" ORDO_ENVIRONMENT_ENTRIES)
file(READ "${CMAKE_SOURCE_DIR}/packaging/product-codes.man" ORDO_PRODUCT_CODE_ENTRIES)
string(STRIP "${ORDO_ENVIRONMENT_ENTRIES}" ORDO_ENVIRONMENT_ENTRIES)
string(STRIP "${ORDO_PRODUCT_CODE_ENTRIES}" ORDO_PRODUCT_CODE_ENTRIES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${CMAKE_SOURCE_DIR}/packaging/environment.man" "${CMAKE_SOURCE_DIR}/packaging/product-codes.man")

# Debian wants manual pages and the changelog compressed, without a time stamp in the header.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(ORDO_COMPRESSED)
foreach(page vint-ordo.1 vint-ordo-cli.1 changelog)
    if(page STREQUAL "changelog")
        configure_file(packaging/changelog.in "${ORDO_PACKAGING_DIR}/${page}" @ONLY)
    else()
        configure_file(packaging/${page}.in "${ORDO_PACKAGING_DIR}/${page}" @ONLY)
    endif()
    add_custom_command(OUTPUT "${ORDO_PACKAGING_DIR}/${page}.gz"
        COMMAND "${GZIP_PROGRAM}" -9 -n -c "${ORDO_PACKAGING_DIR}/${page}" > "${ORDO_PACKAGING_DIR}/${page}.gz"
        DEPENDS "${ORDO_PACKAGING_DIR}/${page}"
        VERBATIM)
    list(APPEND ORDO_COMPRESSED "${ORDO_PACKAGING_DIR}/${page}.gz")
endforeach()
add_custom_target(ordo_packaging_files ALL DEPENDS ${ORDO_COMPRESSED})

install(TARGETS vint-ordo vint-ordo-cli RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${ORDO_PACKAGING_DIR}/${ORDO_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${ORDO_PACKAGING_DIR}/${ORDO_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size IN LISTS ORDO_ICON_SIZES)
    # Drawn by tools/artwork and committed, like the editor's other pictures.
    install(FILES "packaging/icons/${size}x${size}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            RENAME "${ORDO_APP_ID}.png")
endforeach()
install(FILES "${ORDO_PACKAGING_DIR}/vint-ordo.1.gz" "${ORDO_PACKAGING_DIR}/vint-ordo-cli.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES packaging/copyright "${ORDO_PACKAGING_DIR}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${ORDO_PACKAGE_NAME}")

# Installing needs only the programs and the files above, not the tests and benchmarks that
# `all` would build first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${ORDO_PACKAGE_NAME}")
set(CPACK_PACKAGE_VENDOR "Orlotech Sound")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and firmware upgrader for Tastrobox Vint MIDI keyboards")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tastrobox Vint Ordo maps the controls of the Tastrobox Vint USB MIDI keyboards\n"
    "(25, 37, 49, 61 and 88 keys): click a control on the picture of the keyboard,\n"
    "choose what it sends, and send the mapping to the keyboard. Mappings are kept\n"
    "in files, one for each DAW control mode, and a wizard upgrades the keyboard's\n"
    "firmware. The command-line tool vint-ordo-cli does the same without a window.")
set(CPACK_PACKAGE_CONTACT "Orlotech Sound <${ORDO_MAINTAINER_EMAIL}>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without any font the toolkit draws no text at all.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ORDO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

if(BUILD_TESTING)
    set(ORDO_PACKAGE_TESTS "${CMAKE_SOURCE_DIR}/tests/package")
    add_test(NAME check.packaging_files
             COMMAND bash "${ORDO_PACKAGE_TESTS}/check_packaging_files.sh" "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}"
                     "${ORDO_APP_ID}" ${ORDO_ICON_SIZES})

    # The package comes from the optimised build (build-release/, about as long as the test build
    # itself); the build takes both cores, so nothing else runs beside it.
    add_test(NAME package.build_and_lint
             COMMAND bash "${ORDO_PACKAGE_TESTS}/build_and_lint.sh" "${CMAKE_SOURCE_DIR}" "${ORDO_APP_ID}")
    set_tests_properties(package.build_and_lint PROPERTIES FIXTURES_SETUP ordo_package TIMEOUT 1800 PROCESSORS 2)

    add_test(NAME package.install_and_purge
             COMMAND bash "${ORDO_PACKAGE_TESTS}/install_and_purge.sh" "${CMAKE_SOURCE_DIR}" "${ORDO_APP_ID}")
    set_tests_properties(package.install_and_purge PROPERTIES
        FIXTURES_REQUIRED ordo_package RESOURCE_LOCK x11 SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()
