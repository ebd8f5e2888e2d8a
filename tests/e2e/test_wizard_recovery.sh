#!/usr/bin/env bash
# A keyboard left in its bootloader by an upgrade that was cut off: the next start offers to finish
# the upgrade, and the wizard does it from "Activate" on, with the model the editor knew last.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
source "$here/wizard_lib.sh"

WIZ_RUN=recovery
wiz_setup
export ORDO_FIRMWARE_SERVER="http://127.0.0.1:9/" # nothing listens: the image comes from a file
image="$E2E_TMP/Tastrobox 5 Vint v3.bin"
sha="$(wiz_make_image "$image" 1200)"

e2e_log "first run: the cable is pulled after the second block"
export ORDO_VIRTUAL_FAULTS="unplug-after-block:1"
wiz_open
wiz_connect_erase_activate
wiz_load_file "$image"
wiz_upgrade
error="$(e2e_wait_window "Firmware Upgrade Error" 60)"
e2e_screenshot "wizard-recovery-cut-off"
e2e_key "$error" Return
e2e_wait_window_gone "Firmware Upgrade Error"
e2e_key "$WIZ" Escape
e2e_wait_window_gone "Firmware Upgrade \[M\]"
e2e_key "$(e2e_wait_window "$E2E_TITLE")" Escape
e2e_wait_exit
e2e_wait_json "$ORDO_VIRTUAL_STATE" "s['mode'] == 'bootloader' and s['blocksWritten'] == 2"

e2e_log "second run: plugged in again, the keyboard starts in its bootloader"
unset ORDO_VIRTUAL_FAULTS
export ORDO_VIRTUAL_START=bootloader
export ORDO_MIDI_CAPTURE="$E2E_TMP/capture-recovery.txt"
rm -f "$ORDO_VIRTUAL_STATE"
wiz_start_main
# The model known from the first run is the one preselected.
wiz_finish_recovery "Tastrobox 5 Vint"
wiz_load_file "$image"
wiz_upgrade
e2e_wait_window "Firmware Upgrade Success" 60 >/dev/null
e2e_screenshot "wizard-recovery-success"
e2e_wait_json "$ORDO_VIRTUAL_STATE" \
    "s['mode'] == 'normal' and s['firmwareSha256'] == '$sha' and s['firmwareSize'] == 1200"
if grep -qP '\tout\t[^\t]*\tF0 1D 03 ' "$ORDO_MIDI_CAPTURE"; then
    e2e_fail "an upgrade-mode request was sent to a keyboard already in its bootloader"
fi
echo "PASS"
