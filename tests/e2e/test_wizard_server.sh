#!/usr/bin/env bash
# The whole upgrade from the catalogue server, with clicks and keys only: Connect, Erase,
# Activate, Select Version, Upgrade; the simulated controller ends up holding the served image.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
source "$here/wizard_lib.sh"

WIZ_RUN=server
wiz_setup
wiz_start_catalogue 3000
wiz_open
wiz_connect_erase_activate

wiz_click_step 3
wiz_confirm_chooser "Firmware Version" "wizard-server-version-chooser"
wiz_upgrade
success="$(e2e_wait_window "Firmware Upgrade Success" 60)"
e2e_screenshot "wizard-server-success"

e2e_wait_json "$ORDO_VIRTUAL_STATE" "s['firmwareSha256'] == '$WIZ_IMAGE_SHA' and s['firmwareSize'] == 3000"
grep -q 'GET /fw/vint5.bin' "$E2E_TMP/http.log" || e2e_fail "the image was not fetched from the catalogue"

e2e_key "$success" Return
e2e_wait_window_gone "Firmware Upgrade Success"
sleep 1.5
e2e_screenshot "wizard-server-after" "$WIZ"

# Closing the wizard, then the program, ends cleanly.
e2e_key "$WIZ" Escape
e2e_wait_window_gone "Firmware Upgrade"
e2e_key "$(e2e_wait_window "$E2E_TITLE")" Escape
e2e_wait_exit
echo "PASS"
