#!/usr/bin/env bash
# Shell helpers for end-to-end tests that drive the real programs under X with xdotool.
# Source it, call e2e_setup, then start the program with e2e_start. Everything started here is
# stopped by the exit trap, whatever way the script ends.

set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/wait_json.sh"
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/sanitizer_reports.sh"

E2E_BUILD_DIR="${ORDO_BUILD_DIR:?ORDO_BUILD_DIR must name the build folder}"
E2E_APP="$E2E_BUILD_DIR/vint-ordo"
E2E_TITLE="Tastrobox Vint Ordo V1.18" # the main window's title
E2E_SHOTS="$E2E_BUILD_DIR/screenshots"
E2E_APP_PID=""
E2E_APP_LOG=""  # standard output and error of the program's latest start
E2E_STARTS=0
E2E_TMP=""

e2e_fail() { echo "FAIL: $*" >&2; exit 1; }
e2e_log() { echo "-- $*" >&2; }

# e2e_cleanup [STATUS]: the exit trap; ends the script with STATUS (default: the status it was
# ending with), or 1 when the program printed X errors or any program a sanitizer's report.
e2e_cleanup()
{
    local status=${1:-$?}
    e2e_stop
    if [ -n "$E2E_TMP" ]; then
        e2e_check_x_errors || status=1
        ordo_check_sanitizer_reports "$E2E_TMP" || status=1
        rm -rf "$E2E_TMP"
    fi
    exit "$status"
}

# e2e_check_x_errors: fails when any start of the program printed an X error. On a desktop (a
# window manager running) the toolkit has no reason to provoke one; a bare X server would.
e2e_check_x_errors()
{
    local log errors found=""
    for log in "$E2E_TMP"/app-*.log; do
        [ -e "$log" ] || continue
        errors="$(e2e_x_errors_in "$log")"
        [ -z "$errors" ] || found+="$errors"$'\n'
    done
    if [ -n "$found" ]; then
        echo "FAIL: the program printed X errors:" >&2
        printf "%s" "$found" | head -n 5 >&2
        return 1
    fi
    return 0
}

# e2e_x_errors_in LOG: the X errors that LOG shows, less two that are the protocol's normal answer
# to a race with another client, which the toolkit handles; neither involves a request of ours.
# - BadWindow on a request that only reads. Asked whether it holds the focus, the toolkit reads
#   the focused window's parents; that can be the window manager's frame of a box just closing,
#   gone by the time the question arrives.
# - The shared-memory teardown race. A window closed just after a paint that needed a new image
#   frees the image's segment before a busy server has attached it: the server answers the attach
#   with BadAccess and every later use of the segment with BadShmSeg (both on the extension's
#   requests, which the toolkit names "Unknown"). The program makes no shared-memory requests.
e2e_x_errors_in()
{
    local errors="X returned|Bad(Atom|Window|Match|Value|Access|Drawable|Pixmap)|X Error"
    local reads="X returned BadWindow \\([^)]*\\) for operation X_(QueryTree|GetWindowAttributes|GetGeometry|GetProperty|TranslateCoords)\$"
    local shm="X returned (BadShmSeg|BadAccess) \\([^)]*\\) for operation Unknown\$"
    grep -qE "$reads" "$1" && e2e_log "a window gone before the toolkit read it, in $(basename "$1"): not counted"
    if grep -q "X returned BadShmSeg " "$1"; then
        e2e_log "the toolkit's shared-memory race (BadShmSeg) in $(basename "$1"): not counted"
        grep -E "$errors" "$1" | grep -vE "$reads" | grep -vE "$shm" || true
    else
        grep -E "$errors" "$1" | grep -vE "$reads" || true
    fi
}

# A private temp folder, the virtual MIDI backend and its observers, settings of the test's own.
e2e_setup()
{
    [ -n "${DISPLAY:-}" ] || e2e_fail "no X display (run under xvfb-run)"
    [ -x "$E2E_APP" ] || e2e_fail "$E2E_APP is not built"
    command -v xdotool >/dev/null || e2e_fail "xdotool is missing"
    E2E_TMP="$(mktemp -d "${TMPDIR:-/tmp}/ordo-e2e.XXXXXX")"
    trap e2e_cleanup EXIT
    mkdir -p "$E2E_SHOTS" "$E2E_TMP/settings"
    export ORDO_MIDI=virtual
    export ORDO_SETTINGS_DIR="$E2E_TMP/settings"
    export ORDO_VIRTUAL_STATE="$E2E_TMP/state.json"
    export ORDO_MIDI_CAPTURE="$E2E_TMP/capture.txt"
    # The program allows one instance per user, kept in the user's runtime folder: one of the
    # test's own, so that an editor another test run leaves running is not this test's.
    mkdir -m 700 "$E2E_TMP/run"
    export XDG_RUNTIME_DIR="$E2E_TMP/run"
    unset ORDO_VIRTUAL_DEVICE ORDO_VIRTUAL_PORTS ORDO_VIRTUAL_FAULTS
}

# e2e_start [program args...]: starts the windowed program in the background and waits (bounded)
# until its window shows; a program that ends or shows nothing is the caller's wait to report.
e2e_start()
{
    E2E_STARTS=$((E2E_STARTS + 1))
    E2E_APP_LOG="$E2E_TMP/app-$E2E_STARTS.log"
    "$E2E_APP" "$@" >"$E2E_APP_LOG" 2>&1 &
    E2E_APP_PID=$!
    for _ in $(seq 1 300); do
        kill -0 "$E2E_APP_PID" 2>/dev/null || return 0
        [ -n "$(e2e_find_window "$E2E_TITLE")" ] && return 0
        sleep 0.1
    done
}

# e2e_stop: ends the program if it still runs (only the one this script started).
e2e_stop()
{
    if [ -n "$E2E_APP_PID" ] && kill -0 "$E2E_APP_PID" 2>/dev/null; then
        kill "$E2E_APP_PID" 2>/dev/null || true
        for _ in $(seq 1 50); do kill -0 "$E2E_APP_PID" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$E2E_APP_PID" 2>/dev/null || true
    fi
    E2E_APP_PID=""
}

# e2e_wait_exit [seconds]: waits for the program to end by itself; fails when it does not.
e2e_wait_exit()
{
    local limit=$(( ${1:-15} * 10 ))
    for _ in $(seq 1 "$limit"); do
        if ! kill -0 "$E2E_APP_PID" 2>/dev/null; then
            wait "$E2E_APP_PID" 2>/dev/null || true
            E2E_APP_PID=""
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "the program did not end"
}

# e2e_find_window NAME: the id of a visible window whose whole name is NAME, or nothing.
e2e_find_window()
{
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true
}

# e2e_wait_window NAME [seconds]: prints the window's id once it is visible; fails after the limit.
e2e_wait_window()
{
    local name="$1" limit=$(( ${2:-30} * 10 )) id=""
    for _ in $(seq 1 "$limit"); do
        id="$(e2e_find_window "$name")"
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        if [ -n "$E2E_APP_PID" ] && ! kill -0 "$E2E_APP_PID" 2>/dev/null; then
            cat "$E2E_APP_LOG" >&2 || true
            e2e_fail "the program ended while waiting for window \"$name\""
        fi
        sleep 0.1
    done
    e2e_fail "no window \"$name\" appeared"
}

# e2e_wait_window_gone NAME [seconds]
e2e_wait_window_gone()
{
    local limit=$(( ${2:-15} * 10 ))
    for _ in $(seq 1 "$limit"); do
        [ -z "$(e2e_find_window "$1")" ] && return 0
        sleep 0.1
    done
    e2e_fail "window \"$1\" did not close"
}

# e2e_click WINDOW X Y: a left click at a point given in the window's own coordinates.
e2e_click()
{
    e2e_wait_room "$1" "$2" "$3"
    xdotool mousemove --sync --window "$1" "$2" "$3"
    sleep 0.2
    xdotool click 1
    sleep 0.3
}

# e2e_wait_room WINDOW X Y [seconds]: waits until the point X,Y lies inside WINDOW. A loaded
# server has been seen to show a new dialog at a passing size first (128x128), where a click
# meant for one of its buttons falls outside the window and is lost. Fails after the limit.
e2e_wait_room()
{
    local limit=$(( ${4:-10} * 10 )) geometry="" waited=0
    for _ in $(seq 1 "$limit"); do
        geometry="$(xdotool getwindowgeometry "$1" 2>/dev/null | awk '/Geometry:/ { print $2 }')"
        if [ -n "$geometry" ] && [ "$2" -lt "${geometry%x*}" ] && [ "$3" -lt "${geometry#*x}" ]; then
            [ "$waited" = 0 ] || e2e_log "window $1 took $((waited * 100)) ms to reach $geometry"
            return 0
        fi
        waited=$((waited + 1))
        sleep 0.1
    done
    e2e_fail "window $1 is ${geometry:-gone}, too small for a click at $2,$3"
}

# e2e_serve_folder FOLDER: serves FOLDER over HTTP on a free loopback port as the firmware
# catalogue server (exports ORDO_FIRMWARE_SERVER) and sets E2E_SERVER_PID; not in a subshell, so
# the caller's exit trap can stop it. Fails when the server does not start.
e2e_serve_folder()
{
    local port=""
    python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$1" >"$E2E_TMP/http.log" 2>&1 &
    E2E_SERVER_PID=$!
    for _ in $(seq 1 100); do
        port="$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$E2E_TMP/http.log" | head -n 1)"
        [ -n "$port" ] && break
        sleep 0.1
    done
    [ -n "$port" ] || e2e_fail "the catalogue server did not start"
    export ORDO_FIRMWARE_SERVER="http://127.0.0.1:$port/"
}

# e2e_pitch_channel: reads the settings as `vint-ordo-cli settings` prints them and prints the
# pitch wheel's channel in the current map, or "none" when there are no settings.
e2e_pitch_channel()
{
    python3 -c '
import sys, xml.etree.ElementTree as ET
text = sys.stdin.read()
if not text.strip():
    print("none")
    sys.exit()
modes = ET.fromstring(text)
current = [m for m in modes if m.get("mode") == modes.get("current")][0]
print([c for c in current.iter("control") if c.get("id") == "4"][0].get("chan"))'
}

# e2e_wait_focus WINDOW [seconds]: waits until WINDOW has the keyboard focus; fails after the limit.
# A loaded server has been seen to leave a new dialog without the focus: the dialog asked to come to
# the front before openbox managed it, and the request was lost. After 3 s the window is activated
# as a taskbar would do it (and as a user would, by clicking it), and the wait goes on.
e2e_wait_focus()
{
    local limit=$(( ${2:-10} * 10 )) waited=0
    for _ in $(seq 1 "$limit"); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
        waited=$((waited + 1))
        if [ "$waited" = 30 ]; then
            e2e_log "window $1 had no focus after 3 s (it is on $(xdotool getwindowfocus getwindowname 2>/dev/null)): activating it"
            xdotool windowactivate "$1" 2>/dev/null || true
        fi
        sleep 0.1
    done
    e2e_fail "window $1 did not get the focus (it is on $(xdotool getwindowfocus getwindowname 2>/dev/null))"
}

# e2e_key WINDOW KEY...: keys typed while WINDOW has the focus, which the window manager gives it
# (a new window, or the one a closed dialog returns to); the pointer rests on it meanwhile.
e2e_key()
{
    local window="$1"; shift
    xdotool mousemove --sync --window "$window" 5 5
    e2e_wait_focus "$window"
    xdotool key --delay 120 "$@"
    sleep 0.3
}

# e2e_screenshot NAME [WINDOW]: writes $ORDO_BUILD_DIR/screenshots/NAME.png (whole screen without a window).
e2e_screenshot()
{
    local file="$E2E_SHOTS/$1.png"
    sleep 0.5
    if [ -n "${2:-}" ]; then import -window "$2" "$file"; else import -window root "$file"; fi
    e2e_log "screenshot $file"
}

# e2e_wait_json FILE PYTHON_EXPR [seconds]: waits until the JSON in FILE satisfies the
# expression (the document is `s`).
e2e_wait_json()
{
    ordo_wait_json "$1" "$2" "${3:-15}" || e2e_fail "$1 never satisfied: $2"
}
