#!/usr/bin/env bash
# Closing the main window while the keyboard waits in its bootloader between the wizard's steps
# (after "Activate", before an image is written) asks first, saying the keyboard stays in firmware-upgrade
# mode and how to recover it: "Cancel" keeps the program and the wizard, "Quit" quits.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
source "$here/wizard_lib.sh"

WIZ_RUN=quit
wiz_setup
question="Keyboard in Firmware-Upgrade Mode"

wiz_open
wiz_connect_erase_activate
e2e_wait_json "$ORDO_VIRTUAL_STATE" "s['mode'] == 'bootloader'"

# The main window's close button in the frame the window manager draws (its top right corner),
# pressed while the wizard waits between its steps.
press_close_button()
{
    local x y width
    # xwininfo gives the client area's place on the screen (xdotool adds the frame's offset).
    read -r x y width < <(xwininfo -id "$1" |
        awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 }
             END { print x, y, w }')
    xdotool mousemove --sync $((x + width - 9)) $((y - 10))
    sleep 0.2
    xdotool click 1
    sleep 0.3
}

main="$WIZ_MAIN"
e2e_log "the main window closed between the steps: asked; Cancel keeps the program and the wizard"
press_close_button "$main"
box="$(e2e_wait_window "$question")"
e2e_screenshot "wizard-quit-question"
e2e_key "$box" Escape
e2e_wait_window_gone "$question"
sleep 1
kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "Cancel quit the program"
[ -n "$(e2e_find_window "Firmware Upgrade: Tastrobox 5 Vint")" ] || e2e_fail "Cancel closed the wizard"

e2e_log "asked again; Quit quits"
press_close_button "$main"
box="$(e2e_wait_window "$question")"
e2e_key "$box" Return
e2e_wait_exit
echo "PASS"
