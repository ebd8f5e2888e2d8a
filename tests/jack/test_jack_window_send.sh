#!/usr/bin/env bash
# The editor with ORDO_MIDI=jack: "Send Data" reaches vint-ordo-sim, a program of its own on the
# server, and it holds the transmission.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../e2e/lib.sh"
source "$here/jack_lib.sh"
e2e_setup
jack_setup "$E2E_TMP"
trap 'jack_status=$?; jack_cleanup || jack_status=1; e2e_cleanup "$jack_status"' EXIT

sim_start
jack_wait_port "Tastrobox 5 Vint:in"

title="$E2E_TITLE"
send=(496 451)
e2e_start
win="$(e2e_wait_window "$title")"
e2e_screenshot jack-editor-start "$win"

e2e_click "$win" "${send[@]}"
e2e_wait_window "Send Mapping" >/dev/null
e2e_screenshot jack-editor-send-done
e2e_key "$(e2e_wait_window "Send Mapping")" Return
e2e_wait_window_gone "Send Mapping"
grep -qP '^\d+\tout\tTastrobox 5 Vint:in\tF0 1D 03 01 0F 00 0[0-9A-F] 7F F7$' "$ORDO_MIDI_CAPTURE" \
    || { cat "$ORDO_MIDI_CAPTURE" >&2; e2e_fail "no mode-select message to Tastrobox 5 Vint:in"; }
jack_wait_json "$SIM_STATE" "s['transmissions'] == 1 and s['product'] == 143 and s['errors'] == []"

e2e_key "$win" Escape
e2e_wait_exit
sim_stop
jack_wait_json "$SIM_STATE" "s['transmissions'] == 1"
echo "PASS"
