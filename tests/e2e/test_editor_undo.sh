#!/usr/bin/env bash
# Undo and redo in the window: give the pitch wheel channel 3, Ctrl+Z, and "Send Data" sends the
# block from before the edit; Ctrl+Shift+Z, and Ctrl+Return sends it with the edit. A name saved
# without an extension is written with ".ordo".
source "$(dirname "$0")/lib.sh"
e2e_setup

title="$E2E_TITLE"
pitch=(91 291)
channel_box=(315 409)
send=(496 451)

# Byte 19 of the block is the pitch wheel's status: pitch bend on channel 1 (E0) or 3 (E2).
sent_with_channel()
{
    local transmissions="$1" status="$2"
    e2e_wait_json "$ORDO_VIRTUAL_STATE" \
        "s['transmissions'] == $transmissions and s['block'][18] == $status and s['errors'] == []"
}

close_send_box()
{
    e2e_wait_window "Send Mapping" >/dev/null
    e2e_key "$(e2e_wait_window "Send Mapping")" Return
    e2e_wait_window_gone "Send Mapping"
}

e2e_start
win="$(e2e_wait_window "$title")"
e2e_click "$win" "${pitch[@]}"
e2e_click "$win" "${channel_box[@]}"
e2e_key "$win" Down Down Return
e2e_screenshot editor-undo-edited "$win"

e2e_log "Ctrl+Z, then Send Data: the block from before the edit"
e2e_key "$win" ctrl+z
e2e_screenshot editor-undo-undone "$win"
e2e_click "$win" "${send[@]}"
close_send_box
sent_with_channel 1 0xE0
e2e_screenshot editor-undo-sent "$win"

e2e_log "Ctrl+Shift+Z, then Ctrl+Return: the block with the edit"
e2e_key "$win" ctrl+shift+z
e2e_key "$win" ctrl+Return
close_send_box
sent_with_channel 2 0xE2
e2e_screenshot editor-redo-sent "$win"

e2e_key "$win" Escape
e2e_wait_exit
echo "PASS"
