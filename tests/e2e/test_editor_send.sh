#!/usr/bin/env bash
# The editor through the real program: give the pitch wheel channel 3 and the keyboard the octave
# +2, send the mapping, and the simulated controller holds the block with both; after a restart
# the panel shows the edits and "Send Data" sends them again, not the built-in block; with the
# 88-key controller the model box follows and product 145 is sent.
source "$(dirname "$0")/lib.sh"
e2e_setup

title="$E2E_TITLE"

# Panel coordinates, in the window's own area (below the title bar): centres of the pitch
# wheel (surface offset 45), the Channel box and the "Send Data" command.
pitch=(91 291)
keyboard=(580 190)
channel_box=(315 409)
message_box=(500 409)
send=(496 451)

# What the simulated controller must hold after a send: byte 2 of the block is the keys' octave
# code (+2 is 10), byte 19 the pitch wheel's status (pitch bend on channel 3).
edited="s['block'][1] == 10 and s['block'][18] == 0xE2 and s['errors'] == []"

# settings_xml FILE: the XML the settings file keeps under "modes" (compressed binary properties).
settings_xml()
{
    python3 - "$1" <<'PY'
import sys, zlib, struct
data = open(sys.argv[1], "rb").read()
raw = zlib.decompress(data[4:])
count = struct.unpack("<i", raw[:4])[0]
parts = raw[4:].split(b"\0")
print(dict(zip(parts[0:2 * count:2], parts[1:2 * count:2])).get(b"modes", b"").decode())
PY
}

# pitch_channel_in_settings: the pitch wheel's `chan` in the current map of the settings file.
pitch_channel_in_settings()
{
    settings_xml "$ORDO_SETTINGS_DIR/Qrel.conf" | python3 -c '
import sys, xml.etree.ElementTree as ET
modes = ET.fromstring(sys.stdin.read())
current = [m for m in modes if m.get("mode") == modes.get("current")][0]
print([c for c in current.iter("control") if c.get("id") == "4"][0].get("chan"))'
}

send_and_expect_done()
{
    local win="$1" shot="$2"
    e2e_click "$win" "${send[@]}"
    e2e_wait_window "Send Mapping" >/dev/null
    e2e_screenshot "$shot"
    # The box is modal and has the focus; its id may change while it settles, so look it up again.
    e2e_key "$(e2e_wait_window "Send Mapping")" Return
    e2e_wait_window_gone "Send Mapping"
}

e2e_log "first run: edit the pitch wheel's channel and send"
e2e_start
win="$(e2e_wait_window "$title")"
e2e_screenshot editor-start "$win"

e2e_click "$win" "${pitch[@]}"
e2e_click "$win" "${channel_box[@]}"
# The popup opens on the selected channel 1: two steps down is channel 3.
e2e_key "$win" Down Down Return
e2e_screenshot editor-pitch-channel-3 "$win"

e2e_click "$win" "${keyboard[@]}"
e2e_click "$win" "${message_box[@]}"
# The Octave box's popup opens on "0": two steps down is "+2".
e2e_key "$win" Down Down Return
e2e_screenshot editor-keyboard-octave-2 "$win"

send_and_expect_done "$win" editor-send-done
e2e_wait_json "$ORDO_VIRTUAL_STATE" "s['transmissions'] == 1 and s['product'] == 143 and $edited"

e2e_key "$win" Escape
e2e_wait_exit
[ "$(pitch_channel_in_settings)" = "3" ] || e2e_fail "the settings do not hold the edit"

e2e_log "second run: the edits are shown and sent, and the program keeps them on the way out again"
rm -f "$ORDO_VIRTUAL_STATE"
e2e_start
win="$(e2e_wait_window "$title")"
e2e_click "$win" "${pitch[@]}"
e2e_screenshot editor-restarted "$win"
send_and_expect_done "$win" editor-send-done-restarted
e2e_wait_json "$ORDO_VIRTUAL_STATE" "s['transmissions'] == 1 and $edited"
e2e_key "$win" Escape
e2e_wait_exit
[ "$(pitch_channel_in_settings)" = "3" ] || e2e_fail "the edit did not survive a restart"

e2e_log "third run: the 88-key controller"
export ORDO_VIRTUAL_DEVICE="Tastrobox 8 Vint"
e2e_start
win="$(e2e_wait_window "$title")"
e2e_screenshot editor-model-8-send "$win"
send_and_expect_done "$win" editor-send-done-88
e2e_wait_json "$ORDO_VIRTUAL_STATE" "s['product'] == 145 and s['transmissions'] == 1 and $edited"
grep -q "F0 1D 03 01 11 00 01 7F F7" "$ORDO_MIDI_CAPTURE" || e2e_fail "no mode-select message for product 145"
e2e_key "$win" Escape
e2e_wait_exit

echo "PASS"
