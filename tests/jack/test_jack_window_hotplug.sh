#!/usr/bin/env bash
# The editor started with no keyboard on the JACK server: vint-ordo-sim plugged in as a
# "Tastrobox 8 Vint" is followed (model box and picture) and "Send Data" reaches it with product
# code 145; unplugged and plugged in again it still does, and a keyboard of another size in its
# place gets its own code: no crash and no stale port.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../e2e/lib.sh"
source "$here/jack_lib.sh"
e2e_setup
jack_setup "$E2E_TMP"
trap 'jack_status=$?; jack_cleanup || jack_status=1; e2e_cleanup "$jack_status"' EXIT

title="$E2E_TITLE"
send=(496 451)
model_box="150x22+803+16" # the model box, in the window's own coordinates

# model_box_shot FILE: the model box as it looks now.
model_box_shot()
{
    import -window "$win" "$E2E_TMP/window.png"
    convert "$E2E_TMP/window.png" -crop "$model_box" +repage "$1"
}

# wait_model_box_changes FROM_FILE: waits until the model box no longer looks as in FROM_FILE.
wait_model_box_changes()
{
    for _ in $(seq 1 100); do
        model_box_shot "$E2E_TMP/now.png"
        [ "$(compare -metric AE "$1" "$E2E_TMP/now.png" null: 2>&1 || true)" != "0" ] && return 0
        sleep 0.2
    done
    e2e_fail "the model box never followed the keyboard"
}

# send_data SHOT: "Send Data", then the "Send Mapping" box is photographed and dismissed.
send_data()
{
    e2e_click "$win" "${send[@]}"
    local box
    box="$(e2e_wait_window "Send Mapping")"
    e2e_screenshot "$1"
    e2e_key "$box" Return
    e2e_wait_window_gone "Send Mapping"
}

# unplug: the keyboard's process is killed outright, as a cable pulled.
unplug()
{
    kill -9 "$SIM_PID"
    wait "$SIM_PID" 2>/dev/null || true
    SIM_PID=""
    jack_wait_port_gone "$1"
    kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the editor ended when the keyboard went"
}

e2e_start
win="$(e2e_wait_window "$title")"
sleep 1 # the first frame is drawn after the window is mapped
e2e_screenshot jack-hotplug-no-keyboard "$win"
model_box_shot "$E2E_TMP/no-keyboard.png"

e2e_log "a Tastrobox 8 Vint is plugged in"
sim_start ORDO_VIRTUAL_DEVICE="Tastrobox 8 Vint"
jack_wait_port "Tastrobox 8 Vint:in"
wait_model_box_changes "$E2E_TMP/no-keyboard.png"
e2e_screenshot jack-hotplug-followed "$win"
model_box_shot "$E2E_TMP/eight.png"
send_data jack-hotplug-send-8
jack_wait_json "$SIM_STATE" "s['transmissions'] == 1 and s['product'] == 145 and s['errors'] == []"
grep -qP '^\d+\tout\tTastrobox 8 Vint:in\tF0 1D 03 01 11 00 0[0-9A-F] 7F F7$' "$ORDO_MIDI_CAPTURE" \
    || { cat "$ORDO_MIDI_CAPTURE" >&2; e2e_fail "no mode-select message for product 145"; }

e2e_log "unplugged and plugged in again"
unplug "Tastrobox 8 Vint:in"
sim_start ORDO_VIRTUAL_DEVICE="Tastrobox 8 Vint"
jack_wait_port "Tastrobox 8 Vint:in"
send_data jack-hotplug-send-8-again
jack_wait_json "$SIM_STATE" "s['transmissions'] == 1 and s['product'] == 145 and s['errors'] == []"

e2e_log "a Tastrobox 3 Vint in its place"
unplug "Tastrobox 8 Vint:in"
sim_start ORDO_VIRTUAL_DEVICE="Tastrobox 3 Vint"
jack_wait_port "Tastrobox 3 Vint:in"
wait_model_box_changes "$E2E_TMP/eight.png"
e2e_screenshot jack-hotplug-followed-3 "$win"
send_data jack-hotplug-send-3
jack_wait_json "$SIM_STATE" "s['transmissions'] == 1 and s['product'] == 141 and s['errors'] == []"

e2e_key "$win" Escape
e2e_wait_exit
sim_stop
if grep -q "AddressSanitizer" "$E2E_TMP/app.log"; then
    cat "$E2E_TMP/app.log" >&2
    e2e_fail "the editor reported a memory fault"
fi
echo "PASS"
