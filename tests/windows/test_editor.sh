#!/usr/bin/env bash
# The editor under Wine: its window opens at the size it has on Linux; a click on the pitch wheel
# and a change of its channel reach the settings file while it runs; "Send Data" reaches the
# simulated keyboard; a second start hands over to the running editor and shows no window of its
# own; Escape ends it with the edit kept. Screenshots: build/screenshots/windows-editor-*.png.
source "$(dirname "$0")/wine_lib.sh"
wine_setup
LINUX_CLI="${ORDO_LINUX_BUILD_DIR:?ORDO_LINUX_BUILD_DIR must name the Linux build}/vint-ordo-cli"

pitch=(91 291)       # the pitch wheel on the keyboard picture
channel_box=(315 409)
send=(496 451)

# stored_pitch_channel: the pitch wheel's channel in the current map of the settings file the
# Windows program wrote, as the Linux tool reads it; "none" without a settings file.
stored_pitch_channel()
{
    ORDO_SETTINGS_DIR="$WINE_SETTINGS" ASAN_OPTIONS=detect_leaks=0 "$LINUX_CLI" settings | e2e_pitch_channel
}

e2e_start
win="$(e2e_wait_window "$E2E_TITLE" 60)"
geometry=$(xwininfo -id "$win" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$geometry" = "979x473" ] || e2e_fail "client area is $geometry, expected 979x473"
e2e_screenshot editor-start "$win"

# visible_windows [NAME]: how many windows show (by default all, the pop-up menu's and its
# shadow's among them). A window that goes while xdotool looks at it ends xdotool with an X error
# ("BadWindow"): that look is taken again.
visible_windows()
{
    local found
    for _ in 1 2 3 4 5; do
        if found="$(xdotool search --onlyvisible --name "${1:-}" 2>/dev/null)"; then
            printf '%s' "$found" | grep -c . || true
            return 0
        fi
        sleep 0.1
    done
    echo 0
}

e2e_click "$win" "${pitch[@]}"
before_popup="$(visible_windows)"
e2e_click "$win" "${channel_box[@]}"
# The popup opens on the selected channel 1: two steps down is channel 3.
e2e_key "$win" Down Down Return
# The closing pop-up shows black for a moment under Wine (no compositing on this display).
for _ in $(seq 1 100); do
    [ "$(visible_windows)" -le "$before_popup" ] && break
    sleep 0.1
done
e2e_screenshot editor-pitch-channel-3 "$win"
for _ in $(seq 1 150); do
    [ "$(stored_pitch_channel)" = "3" ] && break
    sleep 0.1
done
[ "$(stored_pitch_channel)" = "3" ] || e2e_fail "the edit did not reach the settings file while the editor ran"
e2e_log "the edit reached $WINE_SETTINGS/Qrel.conf"

e2e_click "$win" "${send[@]}"
box="$(e2e_wait_window "Send Mapping")"
e2e_screenshot editor-send-done
e2e_key "$box" Return
e2e_wait_window_gone "Send Mapping"
# Byte 19 of the block is the pitch wheel's status: pitch bend on channel 3.
e2e_wait_json "$WINE_STATE" "s['transmissions'] == 1 and s['block'][18] == 0xE2 and s['product'] == 143 and s['errors'] == []"

# A second start finds the editor running, hands over and ends without a window of its own; the
# first window comes back from being minimised.
xdotool windowminimize --sync "$win"
timeout 60 "$E2E_APP" --some-argument >"$E2E_TMP/second.log" 2>&1 || e2e_fail "the second start failed or hung"
count=$(visible_windows "^$E2E_TITLE\$")
for _ in $(seq 1 50); do
    [ "$count" = "1" ] && break
    sleep 0.1
    count=$(visible_windows "^$E2E_TITLE\$")
done
[ "$count" = "1" ] || e2e_fail "$count visible editor windows after a second start"
kill -0 "$E2E_APP_PID" || e2e_fail "the first editor ended"
e2e_screenshot editor-after-second-start "$win"

e2e_key "$win" Escape
e2e_wait_exit 30
[ "$(stored_pitch_channel)" = "3" ] || e2e_fail "the settings lost the edit at the end"
echo "PASS"
