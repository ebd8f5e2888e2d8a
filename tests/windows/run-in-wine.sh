#!/usr/bin/env bash
# Runs a Windows program under Wine, as ctest does for the unit tests (the toolchain file names
# this script as the emulator): in the prefix WINEPREFIX names, which tests/windows/wine_lib.sh
# prepares; without Wine's debugger, so that a crash ends the program with a failure instead of
# waiting in a debugger; and without Wine's own diagnostics on standard error.
: "${WINEPREFIX:?WINEPREFIX must name a Wine prefix (scripts/test-windows makes one)}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winedbg.exe=d;mscoree,mshtml=}"
exec /usr/lib/wine/wine64 "$@"
