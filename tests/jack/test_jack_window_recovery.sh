#!/usr/bin/env bash
# The editor with ORDO_MIDI=jack and vint-ordo-sim waiting in its bootloader: the offer comes at
# start, and the wizard finishes the upgrade through the bootloader client's ports, whose input
# and output have different names on JACK.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../e2e/lib.sh"
source "$here/../e2e/wizard_lib.sh"
source "$here/jack_lib.sh"

WIZ_RUN=jack-recovery
WIZ_UPGRADE_PORT="Orlo firmware upgrade:in"
wiz_setup
jack_setup "$E2E_TMP"
trap 'jack_status=$?; jack_cleanup || jack_status=1; wiz_cleanup "$jack_status"' EXIT
image="$E2E_TMP/Tastrobox 3 Vint v2.bin"
sha="$(wiz_make_image "$image" 1000)"

sim_start ORDO_VIRTUAL_DEVICE="Tastrobox 3 Vint" ORDO_VIRTUAL_START=bootloader
jack_wait_port "Orlo firmware upgrade:in"

wiz_start_main
# Fresh settings hold the first model, the one the simulated keyboard is.
wiz_finish_recovery "Tastrobox 3 Vint"
wiz_load_file "$image"
wiz_upgrade
e2e_wait_window "Firmware Upgrade Success" 60 >/dev/null
e2e_screenshot "wizard-jack-recovery-success"
jack_wait_json "$SIM_STATE" "s['firmwareSha256'] == '$sha' and s['firmwareSize'] == 1000 and s['mode'] == 'normal'"
jack_wait_port "Tastrobox 3 Vint:in"
echo "PASS"
