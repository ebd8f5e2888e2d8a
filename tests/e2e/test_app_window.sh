#!/usr/bin/env bash
# The real program under X: one fixed-size window with the right title, a single instance that
# raises the first window, and Escape ending the program cleanly.
source "$(dirname "$0")/lib.sh"
e2e_setup

title="$E2E_TITLE"
e2e_start
win=$(e2e_wait_window "$title")

geometry=$(xwininfo -id "$win" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$geometry" = "979x473" ] || e2e_fail "client area is $geometry, expected 979x473"

# Not resizable: the size hints pin the minimum and the maximum to the same size.
for _ in $(seq 1 30); do
    hints=$(xprop -id "$win" WM_NORMAL_HINTS)
    echo "$hints" | grep -q "maximum size" && break
    sleep 0.1
done
echo "$hints" | grep -q "minimum size: 979 by 473" || e2e_fail "no fixed minimum size: $hints"
echo "$hints" | grep -q "maximum size: 979 by 473" || e2e_fail "no fixed maximum size: $hints"
e2e_screenshot main-window "$win"

# Another client takes the focus first, so that getting it back proves the hand-over.
xmessage -name focus-thief "focus thief" &
thief_pid=$!
trap 'status=$?; kill $thief_pid 2>/dev/null; e2e_cleanup $status' EXIT
thief=$(e2e_wait_window "focus-thief")
xdotool windowfocus --sync "$thief"

# A second start hands its command line over and ends without a window of its own.
timeout 20 "$E2E_APP" --some-argument >"$E2E_TMP/second.log" 2>&1 || e2e_fail "second start failed or hung"
count=$(xdotool search --onlyvisible --name "^$title\$" | wc -l)
[ "$count" = "1" ] || e2e_fail "$count windows after a second start"
kill -0 "$E2E_APP_PID" || e2e_fail "the first instance ended"
for _ in $(seq 1 50); do
    [ "$(xdotool getwindowfocus)" = "$win" ] && break
    sleep 0.1
done
[ "$(xdotool getwindowfocus)" = "$win" ] || e2e_fail "the first window did not get the focus back"

# Escape quits at once with status 0, and the settings are written on the way out.
# (Typed through the focus: the program is gone before a synthetic release could reach its window.)
xdotool key Escape
status=0
for _ in $(seq 1 100); do kill -0 "$E2E_APP_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$E2E_APP_PID" 2>/dev/null && e2e_fail "Escape did not end the program"
wait "$E2E_APP_PID" || status=$?
E2E_APP_PID=""
[ "$status" = "0" ] || e2e_fail "exit status $status after Escape"
[ -s "$ORDO_SETTINGS_DIR/Qrel.conf" ] || e2e_fail "no settings file written at the end"
echo "PASS"
