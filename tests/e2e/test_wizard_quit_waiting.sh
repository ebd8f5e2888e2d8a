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

# ask_by_closing WINDOW: presses the close button until the question shows and prints the question's
# window. A loaded machine has been seen to lose a press made just after the question before it
# closed; pressing again while the question shows asks nothing more (the program asks once).
ask_by_closing()
{
    local box=""
    for _ in 1 2 3 4; do
        press_close_button "$1"
        for _ in $(seq 1 80); do
            box="$(e2e_find_window "$question")"
            if [ -n "$box" ]; then echo "$box"; return 0; fi
            sleep 0.1
        done
    done
    e2e_fail "no window \"$question\" appeared after four presses of the close button"
}

main="$WIZ_MAIN"
e2e_log "the main window closed between the steps: asked; Cancel keeps the program and the wizard"
box="$(ask_by_closing "$main")"
e2e_screenshot "wizard-quit-question"
e2e_key "$box" Escape
e2e_wait_window_gone "$question"
sleep 1
kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "Cancel quit the program"
[ -n "$(e2e_find_window "Firmware Upgrade: Tastrobox 5 Vint")" ] || e2e_fail "Cancel closed the wizard"

e2e_log "asked again; Quit quits"
box="$(ask_by_closing "$main")"
e2e_key "$box" Return
e2e_wait_exit
echo "PASS"
