#!/usr/bin/env bash
# One whole run of the upgrade wizard with ORDO_MIDI=jack against vint-ordo-sim: connect, erase
# (the controller leaves for its bootloader client), activate, the version from the catalogue,
# the transfer, and the controller back in normal mode with the image installed.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../e2e/lib.sh"
source "$here/../e2e/wizard_lib.sh"
source "$here/jack_lib.sh"

WIZ_RUN=jack
WIZ_DEVICE_PORT="Tastrobox 5 Vint:in"
WIZ_UPGRADE_PORT="Orlo firmware upgrade:in"
wiz_setup
jack_setup "$E2E_TMP"
trap 'jack_status=$?; jack_cleanup || jack_status=1; wiz_cleanup "$jack_status"' EXIT

sim_start
jack_wait_port "Tastrobox 5 Vint:in"
wiz_start_catalogue 1000

wiz_open
wiz_connect_erase_activate
jack_wait_port "Orlo firmware upgrade:in"

wiz_click_step 3
wiz_confirm_chooser "Firmware Version" "wizard-jack-version-chooser"
wiz_upgrade
e2e_wait_window "Firmware Upgrade Success" 60 >/dev/null
e2e_screenshot "wizard-jack-success"
jack_wait_json "$SIM_STATE" "s['firmwareSha256'] == '$WIZ_IMAGE_SHA' and s['firmwareSize'] == 1000 and s['mode'] == 'normal'"
jack_wait_port "Tastrobox 5 Vint:in"
echo "PASS"
