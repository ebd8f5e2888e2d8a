#!/usr/bin/env bash
# The upgrade in file mode (key M): the image comes from a local ".bin" picked in the file chooser.
# Escape during the (slowed) transfer must not close the wizard under it.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
source "$here/wizard_lib.sh"

WIZ_RUN=file
wiz_setup
export ORDO_FIRMWARE_SERVER="http://127.0.0.1:9/" # nothing listens: file mode must not need it
export ORDO_VIRTUAL_FAULTS="ack-delay-ms:400"
image="$E2E_TMP/Tastrobox 5 Vint v2.bin"
sha="$(wiz_make_image "$image" 1000)"

wiz_open
wiz_connect_erase_activate
e2e_key "$WIZ" m
e2e_wait_window "Firmware Upgrade \[M\]" >/dev/null

wiz_click_step 3
chooser="$(e2e_wait_window "Choose The Firmware File")"
e2e_screenshot "wizard-file-chooser" "$chooser"
e2e_click "$chooser" 300 437 # the "file:" box
xdotool type --delay 20 "$image"
xdotool key Return
sleep 0.5
xdotool key Return
e2e_wait_window_gone "Choose The Firmware File"

wiz_upgrade
e2e_key "$WIZ" Escape
[ -n "$(e2e_find_window "Firmware Upgrade \[M\]")" ] || e2e_fail "Escape closed the wizard during the transfer"
e2e_wait_window "Firmware Upgrade Success" 60 >/dev/null
e2e_screenshot "wizard-file-success"
e2e_wait_json "$ORDO_VIRTUAL_STATE" "s['firmwareSha256'] == '$sha' and s['firmwareSize'] == 1000"
echo "PASS"
