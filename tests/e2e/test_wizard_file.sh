#!/usr/bin/env bash
# The upgrade in file mode (key M): the image comes from a local ".bin" picked in the file chooser.
# Escape during the (slowed) transfer must not close the wizard under it, and F1 must not hold the
# transfer: the About box waits until the step has ended.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
source "$here/wizard_lib.sh"

WIZ_RUN=file
wiz_setup
export ORDO_FIRMWARE_SERVER="http://127.0.0.1:9/" # nothing listens: file mode must not need it
export ORDO_VIRTUAL_FAULTS="ack-delay-ms:400"
image="$E2E_TMP/Tastrobox 5 Vint v2.bin"
sha="$(wiz_make_image "$image" 6000)"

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

about_box() { xdotool search --onlyvisible --name "Orlo Firmware Upgrader" 2>/dev/null | head -n 1 || true; }

wiz_upgrade
# Twelve blocks at 400 ms each: both keys land while the transfer runs.
e2e_key "$WIZ" Escape F1
[ -n "$(e2e_find_window "Firmware Upgrade \[M\]")" ] || e2e_fail "Escape closed the wizard during the transfer"
success="$(e2e_wait_window "Firmware Upgrade Success" 60)"
[ -z "$(about_box)" ] || e2e_fail "F1 opened the About box during the transfer"
e2e_screenshot "wizard-file-success"
e2e_wait_json "$ORDO_VIRTUAL_STATE" "s['firmwareSha256'] == '$sha' and s['firmwareSize'] == 6000 and s['errors'] == []"

# The step ends once the success box is closed; then the About box F1 asked for shows.
e2e_key "$success" Return
e2e_wait_window_gone "Firmware Upgrade Success"
about=""
for _ in $(seq 1 100); do
    about="$(about_box)"
    [ -n "$about" ] && break
    sleep 0.1
done
[ -n "$about" ] || e2e_fail "the About box F1 asked for never showed"
e2e_screenshot "wizard-file-about-after-step" "$about"
e2e_key "$about" Return
echo "PASS"
