#!/usr/bin/env bash
# The editor's MIDI monitor over JACK: vint-ordo-sim, a program of its own, plays its modulation
# wheel on request; the editor listens on the keyboard's output from the start, the monitor lists
# the message named "Mod", and with "Touch to select" on the wheel becomes the selected control:
# an edit in the Channel box then goes to the wheel, and "Send Data" carries it.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../e2e/lib.sh"
source "$here/jack_lib.sh"
e2e_setup
jack_setup "$E2E_TMP"

# The simulator's standard input: a pipe this script holds open for writing.
SIM_STDIN="$JACK_WORK/sim-in"
mkfifo "$SIM_STDIN"
exec 3<>"$SIM_STDIN"
play() { for line in "$@"; do echo "$line" >&3; done; }
trap 'jack_status=$?; jack_cleanup || jack_status=1; e2e_cleanup "$jack_status"' EXIT

keyboard_out="Tastrobox 5 Vint:out"
sim_start
jack_wait_port "$keyboard_out"

# Panel coordinates: the pitch wheel, the Channel box, "Send Data", "MIDI Monitor" and the monitor's
# "Touch to select" box.
pitch=(91 291)
channel_box=(315 409)
send=(496 451)
monitor_button=(906 451)
touch_box=(645 352)

title="$E2E_TITLE"
e2e_start
win="$(e2e_wait_window "$title")"
for _ in $(seq 1 150); do
    jack_lsp -c "$keyboard_out" 2>/dev/null | grep -q '^ ' && break
    sleep 0.1
done
jack_lsp -c "$keyboard_out" 2>/dev/null | grep -q '^ ' || e2e_fail "the editor does not listen on $keyboard_out"

e2e_click "$win" "${pitch[@]}"
e2e_click "$win" "${monitor_button[@]}"
e2e_screenshot jack-monitor-shown "$win"

jack_log "the wheel played with touch to select off: listed, the pitch wheel stays selected"
play "play 5 64" "play 1 12"
sleep 1
e2e_screenshot jack-monitor-mod-listed "$win"

jack_log "touch to select on: the wheel played is selected"
e2e_click "$win" "${touch_box[@]}"
play "play 5 100"
sleep 1
e2e_screenshot jack-monitor-touch-selected "$win"

# The selected control takes the edit: channel 3 for the modulation wheel (block byte 24 is its
# status, a controller on channel 3: B2), the pitch wheel keeps channel 1 (byte 19, E0).
e2e_click "$win" "${channel_box[@]}"
e2e_key "$win" Down Down Return
e2e_click "$win" "${send[@]}"
e2e_wait_window "Send Mapping" >/dev/null
e2e_key "$(e2e_wait_window "Send Mapping")" Return
e2e_wait_window_gone "Send Mapping"
jack_wait_json "$SIM_STATE" \
    "s['transmissions'] == 1 and s['block'][23] == 0xB2 and s['block'][18] == 0xE0 and s['errors'] == []"

jack_log "the keyboard now plays the wheel on channel 3, still named Mod"
play "play 5 1"
sleep 1
e2e_screenshot jack-monitor-after-send "$win"

e2e_key "$win" Escape
e2e_wait_exit
echo "PASS"
