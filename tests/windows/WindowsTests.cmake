# The Windows build's tests, all run under Wine by scripts/test-windows (a private prefix named by
# WINEPREFIX, on the tests' X display): the unit tests, through tests/windows/run-in-wine.sh (also
# the toolchain's emulator), and the scripts in this folder, which drive the Windows
# programs, compare the command-line tool with the Linux one, and install the installer.

# Unit tests that only make sense on Linux, left out here by name (besides the JACK backend's, which
# are not built here):
#  - SecureCatalogue: it trusts a private test authority by binding its certificate over Linux's
#    certificate bundle in a mount namespace of its own; Windows' HTTP library reads Windows'
#    certificate store.
#  - BrowserLaunch's process tests: they look for zombie children in /proc and start a shell script
#    as the browser; on Windows the system starts the browser (ShellExecute), and no process of the
#    program's is left to reap. The About box's link is tested there too.
#  - MonitorCommand.EndsWithSuccessOnSigterm: Windows has no SIGTERM; there Ctrl+C ends the wait,
#    through the console, and a test program run by ctest under Wine has no console to send it.
#  - The waits for a server that stalls, and their cancels (MisbehavingServer's stall and cancel
#    cases, WizardWaitingForTheServer): Wine's HTTP library neither applies the receive time-out
#    the toolkit sets on the connection nor ends a read blocked in it when the toolkit closes its
#    handle from another thread, so such a read lasts until the server gives up (measured: 120 s
#    for every stall case, where Linux ends at the 1.5 s stall limit). Windows' own library does
#    both; these paths are proven on Linux only.
set(ORDO_LINUX_ONLY_TESTS
    ":SecureCatalogue.*:BrowserLaunch.TheBrowserGetsTheAddressAsItIsAndNoProcessIsLeftBehind"
    ":BrowserLaunch.WithoutABrowserNoProcessIsLeftBehind:MonitorCommand.EndsWithSuccessOnSigterm"
    ":MisbehavingServer.ADownloadEndsWithinItsLimitsAndKeepsNothing"
    ":MisbehavingServer.ACatalogueFetchEndsWithinItsLimitsWithTheFetchsTexts"
    ":MisbehavingServer.AFetchOrDownloadCancelledFromAnotherThreadEndsAtOnce:WizardWaitingForTheServer.*")
string(JOIN "" ORDO_LINUX_ONLY_TESTS ${ORDO_LINUX_ONLY_TESTS})

# Under Wine the unit tests run as two ctest tests, each running a test suite per process
# (tests/windows/run-unit-tests.sh says why); their output names each test that failed. The
# windowed suites hold the display, as on Linux.
set(ORDO_WINE_UNITS "${CMAKE_CURRENT_SOURCE_DIR}/windows/run-unit-tests.sh")
add_test(NAME wine.unit COMMAND bash "${ORDO_WINE_UNITS}" $<TARGET_FILE:ordo_tests>
                                     "-${ORDO_WINDOWED_SUITES}${ORDO_LINUX_ONLY_TESTS}")
add_test(NAME wine.unit.windowed COMMAND bash "${ORDO_WINE_UNITS}" $<TARGET_FILE:ordo_tests> "${ORDO_WINDOWED_SUITES}")
set_tests_properties(wine.unit PROPERTIES TIMEOUT 900)
set_tests_properties(wine.unit.windowed PROPERTIES TIMEOUT 600 RESOURCE_LOCK x11)

# The programs under Wine share the display and the prefix's single instance: one at a time.
file(GLOB ORDO_WINE_SCRIPTS CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/windows/test_*.sh")
foreach(script IN LISTS ORDO_WINE_SCRIPTS)
    get_filename_component(name "${script}" NAME_WE)
    add_test(NAME wine.${name} COMMAND bash "${script}")
    set_tests_properties(wine.${name} PROPERTIES
        RESOURCE_LOCK x11 TIMEOUT 600
        ENVIRONMENT "ORDO_BUILD_DIR=${CMAKE_BINARY_DIR};ORDO_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endforeach()
