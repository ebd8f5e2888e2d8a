#!/usr/bin/env bash
# The upgrade wizard under Wine, in file mode: Connect, Erase, Activate, a local 4 KB image chosen
# in Windows' file dialog, Upgrade; the simulated keyboard ends up holding that image byte for
# byte. Screenshots: build/screenshots/windows-wizard-*.png.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine_lib.sh"
source "$here/../e2e/wizard_lib.sh"

WIZ_RUN=file
wine_setup
trap wiz_cleanup EXIT
export ORDO_FIRMWARE_SERVER="http://127.0.0.1:9/" # nothing listens: file mode must not need it
image="$E2E_TMP/Tastrobox 5 Vint v2.bin"
sha="$(wiz_make_image "$image" 4096)"

wiz_open
# The shared steps read the capture from this side.
ORDO_MIDI_CAPTURE="$WINE_CAPTURE" wiz_connect_erase_activate
e2e_key "$WIZ" m
e2e_wait_window "Firmware Upgrade \[M\]" >/dev/null

wiz_click_step 3
chooser="$(e2e_wait_window "Choose The Firmware File")"
e2e_screenshot "wizard-file-chooser" "$chooser"
# Windows' dialog starts in its file name box.
xdotool type --delay 20 "$(wine_windows_path "$image")"
xdotool key Return
e2e_wait_window_gone "Choose The Firmware File"

ORDO_MIDI_CAPTURE="$WINE_CAPTURE" wiz_upgrade
success="$(e2e_wait_window "Firmware Upgrade Success" 120)"
e2e_screenshot "wizard-file-success"
e2e_wait_json "$WINE_STATE" "s['firmwareSha256'] == '$sha' and s['firmwareSize'] == 4096 and s['errors'] == []"

e2e_key "$success" Return
e2e_wait_window_gone "Firmware Upgrade Success"
e2e_key "$WIZ" Escape
e2e_wait_window_gone "Firmware Upgrade"
e2e_key "$(e2e_wait_window "$E2E_TITLE")" Escape
e2e_wait_exit 30
echo "PASS"
