#!/usr/bin/env bash
# The real program under X: one fixed-size window with the right title, a single instance that
# raises the first window, and Escape ending the program cleanly.
set -euo pipefail

app="$ORDO_BUILD_DIR/vint-ordo"
work="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

export ORDO_MIDI=virtual ORDO_SETTINGS_DIR="$work/settings"
title="Tastrobox Vint Ordo V1.18"

fail() { echo "FAIL: $*" >&2; exit 1; }

wait_for_window() { # name -> window id
    for _ in $(seq 1 150); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

"$app" >"$work/first.log" 2>&1 &
first=$!; pids+=("$first")
win=$(wait_for_window "$title") || fail "no window titled '$title'"

geometry=$(xwininfo -id "$win" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$geometry" = "979x473" ] || fail "client area is $geometry, expected 979x473"

# Not resizable: the size hints pin the minimum and the maximum to the same size.
hints=$(xprop -id "$win" WM_NORMAL_HINTS)
echo "$hints" | grep -q "minimum size: 979 by 473" || fail "no fixed minimum size: $hints"
echo "$hints" | grep -q "maximum size: 979 by 473" || fail "no fixed maximum size: $hints"

mkdir -p "$ORDO_BUILD_DIR/screenshots"
import -window "$win" "$ORDO_BUILD_DIR/screenshots/main-window.png"

# A second start hands over and ends without a window of its own; the first comes to the front.
# Another client takes the focus first, so that getting it back proves the hand-over.
xmessage -name focus-thief "focus thief" &
pids+=("$!")
thief=$(wait_for_window "focus-thief") || fail "no helper window"
xdotool windowfocus --sync "$thief"
timeout 20 "$app" --some-argument >"$work/second.log" 2>&1 || fail "second start failed or hung"
count=$(xdotool search --onlyvisible --name "^$title\$" | wc -l)
[ "$count" = "1" ] || fail "$count windows after a second start"
kill -0 "$first" || fail "the first instance ended"
for _ in $(seq 1 50); do
    [ "$(xdotool getwindowfocus)" = "$win" ] && break
    sleep 0.1
done
[ "$(xdotool getwindowfocus)" = "$win" ] || fail "the first window did not get the focus back"

# Escape quits at once with status 0, and the settings are written on the way out.
xdotool key --window "$win" Escape
status=0
for _ in $(seq 1 100); do kill -0 "$first" 2>/dev/null || break; sleep 0.1; done
kill -0 "$first" 2>/dev/null && fail "Escape did not end the program"
wait "$first" || status=$?
[ "$status" = "0" ] || fail "exit status $status after Escape"
echo "PASS"
