#!/usr/bin/env bash
# Helpers for the tests that drive the Windows programs under Wine: the end-to-end helpers of
# tests/e2e/lib.sh (windows found by title, xdotool clicks and keys, screenshots), with the
# editor started through Wine and the paths it is given in Windows' form. Source it; the test
# runs in the prefix WINEPREFIX names (scripts/test-windows makes it).

WINE_HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$WINE_HERE/../e2e/lib.sh"
source "$WINE_HERE/wine_prefix.sh"
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix of the tests (run under scripts/test-windows)}"

E2E_APP="$WINE_HERE/vint-ordo-under-wine"
WINE_RUN="$WINE_HERE/run-in-wine.sh"
WINE_CLI="$E2E_BUILD_DIR/vint-ordo-cli.exe"
# Beside the Linux tests' screenshots, named windows-*.
E2E_SHOTS="${ORDO_SOURCE_DIR:?}/build/screenshots"

# wine_setup: e2e_setup, with the program's files named as Windows names them.
wine_setup()
{
    [ -f "$E2E_BUILD_DIR/vint-ordo.exe" ] || e2e_fail "$E2E_BUILD_DIR/vint-ordo.exe is not built"
    e2e_setup
    WINE_SETTINGS="$ORDO_SETTINGS_DIR"
    WINE_STATE="$ORDO_VIRTUAL_STATE"
    WINE_CAPTURE="$ORDO_MIDI_CAPTURE"
    export ORDO_SETTINGS_DIR="$(wine_windows_path "$WINE_SETTINGS")"
    export ORDO_VIRTUAL_STATE="$(wine_windows_path "$WINE_STATE")"
    export ORDO_MIDI_CAPTURE="$(wine_windows_path "$WINE_CAPTURE")"
}

# e2e_screenshot NAME [WINDOW]: as the shared helper, the name starting with "windows-".
e2e_screenshot()
{
    local name="$1" file
    [[ "$name" == windows-* ]] || name="windows-$name"
    file="$E2E_SHOTS/$name.png"
    mkdir -p "$E2E_SHOTS"
    sleep 0.5
    if [ -n "${2:-}" ]; then import -window "$2" "$file"; else import -window root "$file"; fi
    e2e_log "screenshot $file"
}
