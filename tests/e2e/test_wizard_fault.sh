#!/usr/bin/env bash
# A controller that never acknowledges the connect command: the wizard shows the error box with
# the transfer's text and is back at its first step.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
source "$here/wizard_lib.sh"

WIZ_RUN=fault
wiz_setup
export ORDO_VIRTUAL_FAULTS="no-connect-ack"
wiz_start_catalogue 600
wiz_open
wiz_connect_erase_activate

wiz_click_step 3
wiz_confirm_chooser "Firmware Version" "wizard-fault-version-chooser"
wiz_upgrade
error="$(e2e_wait_window "Firmware Upgrade Error" 60)"
e2e_screenshot "wizard-fault-error"

e2e_key "$error" Return
e2e_wait_window_gone "Firmware Upgrade Error"
sleep 1.5
e2e_screenshot "wizard-fault-after" "$WIZ"

# Back at the first step: "Erase" does nothing, "Connect" asks for the device again.
before="$(grep -c . "$ORDO_MIDI_CAPTURE")"
wiz_click_step 1
sleep 1
[ "$(grep -c . "$ORDO_MIDI_CAPTURE")" = "$before" ] || e2e_fail "Erase was still enabled after the failure"
wiz_click_step 0
chooser="$(e2e_wait_window "Choose Your Orlo Device")"
e2e_key "$chooser" Escape
e2e_wait_window_gone "Choose Your Orlo Device"
echo "PASS"
