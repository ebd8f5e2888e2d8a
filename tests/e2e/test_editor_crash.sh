#!/usr/bin/env bash
# Edits survive a crash: an edit reaches the settings file a few seconds after it is made, while
# the program runs, so a program killed outright (kill -9) loses nothing. `vint-ordo-cli settings`
# shows what is stored.
source "$(dirname "$0")/lib.sh"
e2e_setup

title="$E2E_TITLE"
cli="$E2E_BUILD_DIR/vint-ordo-cli"
pitch=(91 291)       # the pitch wheel on the keyboard picture
channel_box=(315 409)

# stored_pitch_channel: the pitch wheel's channel in the current map of the stored settings,
# "none" without a settings file.
stored_pitch_channel()
{
    "$cli" settings | e2e_pitch_channel
}

[ "$(stored_pitch_channel)" = "none" ] || e2e_fail "settings exist before the first start"

e2e_start
win="$(e2e_wait_window "$title")"
e2e_click "$win" "${pitch[@]}"
e2e_click "$win" "${channel_box[@]}"
e2e_key "$win" Down Down Return # channel 1 to channel 3

for _ in $(seq 1 150); do
    [ "$(stored_pitch_channel)" = "3" ] && break
    sleep 0.1
done
[ "$(stored_pitch_channel)" = "3" ] || e2e_fail "the edit did not reach the settings file while the program ran"

e2e_log "killing the program outright"
kill -9 "$E2E_APP_PID"
wait "$E2E_APP_PID" 2>/dev/null || true
E2E_APP_PID=""
[ "$(stored_pitch_channel)" = "3" ] || e2e_fail "the edit is not in the settings after the kill"

# The next start reads the file the killed run left, and ends cleanly with it.
e2e_start
win="$(e2e_wait_window "$title")"
e2e_screenshot editor-after-kill "$win"
e2e_key "$win" Escape
e2e_wait_exit
[ "$(stored_pitch_channel)" = "3" ] || e2e_fail "the edit was lost after the restart"
echo "PASS"
