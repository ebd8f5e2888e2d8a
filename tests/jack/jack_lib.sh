#!/usr/bin/env bash
# Helpers for tests across processes over a JACK server: the simulated controller as its own
# program (vint-ordo-sim), the command-line tool, and JACK's own example clients. Source it
# (after lib.sh in windowed tests) and call jack_setup. Everything started here is stopped by
# the exit trap.
#
# The server is jackd2, the one JACK_DEFAULT_SERVER names; or, with ORDO_JACK_SERVER=pipewire,
# PipeWire, the one whose runtime folder ORDO_PIPEWIRE_RUNTIME_DIR names. scripts/test starts
# both; without one, the script starts a private server itself. Over PipeWire the whole script
# runs again through pw-jack, as a user starts JACK programs there: every program it starts
# then uses PipeWire's JACK library.

set -euo pipefail
JACK_SUPPORT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)"
source "$JACK_SUPPORT/wait_json.sh"
source "$JACK_SUPPORT/private_servers.sh"
source "$JACK_SUPPORT/sanitizer_reports.sh"

JACK_SERVER_KIND="${ORDO_JACK_SERVER:-jack}"
if [ "$JACK_SERVER_KIND" = pipewire ] && [ -z "${ORDO_UNDER_PW_JACK:-}" ]; then
    command -v pw-jack >/dev/null || { echo "FAIL: pw-jack is missing (scripts/deps installs pipewire-jack)" >&2; exit 1; }
    export ORDO_UNDER_PW_JACK=1
    exec pw-jack bash "$0" "$@"
fi
# A windowed test's screenshots over PipeWire go beside the ones over jackd2, not over them.
if [ "$JACK_SERVER_KIND" = pipewire ] && [ -n "${E2E_SHOTS:-}" ]; then
    E2E_SHOTS="$E2E_SHOTS/pipewire"
fi

JACK_BUILD_DIR="${ORDO_BUILD_DIR:?ORDO_BUILD_DIR must name the build folder}"
JACK_SIM="$JACK_BUILD_DIR/vint-ordo-sim"
JACK_CLI="$JACK_BUILD_DIR/vint-ordo-cli"
JACK_TMP=""
SIM_PID=""
SIM_OUT=""
SIM_STATE=""

# A failure shows what vint-ordo-sim said last, since its side of a failed exchange is often the why.
jack_fail()
{
    echo "FAIL: $*" >&2
    if [ -n "${SIM_OUT:-}" ] && [ -s "$SIM_OUT" ]; then
        echo "-- vint-ordo-sim said:" >&2
        tail -n 20 "$SIM_OUT" >&2
    fi
    exit 1
}
jack_log() { echo "-- $*" >&2; }

# The exit trap, or part of one. A program's sanitizer report fails the script whatever its
# status. It returns the status it was called with: a windowed test's trap goes on to lib.sh's,
# which ends the script with the status it finds (and looks at the same folder for reports).
jack_cleanup()
{
    local status=$?
    sim_stop_quietly
    stop_private_servers
    if [ -n "$JACK_TMP" ]; then
        ordo_check_sanitizer_reports "$JACK_TMP" || status=1
        rm -rf "$JACK_TMP"
        [ "$status" -eq 0 ] || exit "$status"
    fi
    return "$status"
}

jack_server_answers() { jack_lsp >/dev/null 2>&1; }

# jack_without_server COMMAND...: runs the command pointed at no server at all, whichever kind.
jack_without_server()
{
    env -u PIPEWIRE_REMOTE -u PIPEWIRE_RUNTIME_DIR JACK_DEFAULT_SERVER="ordo-nobody-$$" \
        XDG_RUNTIME_DIR="$JACK_WORK/nowhere" "$@"
}

# jack_setup [tmp folder]: the server, a temp folder, ORDO_MIDI=jack and the exit trap. A
# windowed test passes lib.sh's folder and chains lib.sh's cleanup itself.
jack_setup()
{
    [ -x "$JACK_SIM" ] || jack_fail "$JACK_SIM is not built"
    [ -x "$JACK_CLI" ] || jack_fail "$JACK_CLI is not built"
    export JACK_NO_START_SERVER=1
    if [ -n "${1:-}" ]; then
        JACK_TMP=""
        JACK_WORK="$1"
    else
        JACK_TMP="$(mktemp -d "${TMPDIR:-/tmp}/ordo-jack.XXXXXX")"
        JACK_WORK="$JACK_TMP"
        trap jack_cleanup EXIT
    fi
    if [ "$JACK_SERVER_KIND" = pipewire ]; then
        export XDG_RUNTIME_DIR="${ORDO_PIPEWIRE_RUNTIME_DIR:-$JACK_WORK/pipewire/run}"
        if ! jack_server_answers; then
            start_private_pipewire "$JACK_WORK/pipewire" "$JACK_WORK/pipewire.log" || jack_fail "no PipeWire"
            export XDG_RUNTIME_DIR="$JACK_WORK/pipewire/run"
        fi
        # Only PipeWire's own libraries keep memory until a program ends. The list of what was
        # left out stays off standard error, which tests read for a program's own messages.
        export LSAN_OPTIONS="suppressions=$JACK_SUPPORT/lsan-pipewire.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    else
        command -v jackd >/dev/null || jack_fail "jackd is missing (scripts/deps installs jackd2)"
        if [ -z "${JACK_DEFAULT_SERVER:-}" ] || ! jack_server_answers; then
            start_private_jackd "ordo-jack-test-$$-$RANDOM" "$JACK_WORK/jackd.log" || jack_fail "no jackd"
        fi
    fi
    if [ "$JACK_SERVER_KIND" = pipewire ]; then jack_log "over PipeWire"; else jack_log "over jackd2"; fi
    export ORDO_MIDI=jack
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
    SIM_STATE="$JACK_WORK/sim-state.json"
}

# jack_wait_port NAME [seconds]: waits until the server lists the port.
jack_wait_port()
{
    local limit=$(( ${2:-15} * 10 ))
    for _ in $(seq 1 "$limit"); do
        jack_lsp 2>/dev/null | grep -qxF "$1" && return 0
        sleep 0.1
    done
    jack_lsp >&2 || true
    jack_fail "port \"$1\" never appeared"
}

# jack_wait_port_gone NAME [seconds]
jack_wait_port_gone()
{
    local limit=$(( ${2:-15} * 10 ))
    for _ in $(seq 1 "$limit"); do
        jack_lsp 2>/dev/null | grep -qxF "$1" || return 0
        sleep 0.1
    done
    jack_fail "port \"$1\" never went away"
}

# sim_start [VAR=value...]: starts vint-ordo-sim with these variables (and its state file) and
# waits for its "ready". Its standard input is SIM_STDIN when set (a pipe for `play` lines).
sim_start()
{
    SIM_OUT="$JACK_WORK/sim-$RANDOM.out"
    rm -f "$SIM_STATE"
    env ORDO_VIRTUAL_STATE="$SIM_STATE" "$@" "$JACK_SIM" <"${SIM_STDIN:-/dev/null}" >"$SIM_OUT" 2>&1 &
    SIM_PID=$!
    for _ in $(seq 1 150); do
        grep -qx "ready" "$SIM_OUT" 2>/dev/null && return 0
        kill -0 "$SIM_PID" 2>/dev/null || { cat "$SIM_OUT" >&2; jack_fail "vint-ordo-sim ended before it was ready"; }
        sleep 0.1
    done
    jack_fail "vint-ordo-sim never said ready"
}

# sim_stop: SIGTERM, then the program must end by itself with status 0.
sim_stop()
{
    [ -n "$SIM_PID" ] || return 0
    kill -TERM "$SIM_PID"
    local status=0
    for _ in $(seq 1 100); do kill -0 "$SIM_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$SIM_PID" 2>/dev/null && jack_fail "vint-ordo-sim did not end on SIGTERM"
    wait "$SIM_PID" || status=$?
    SIM_PID=""
    [ "$status" -eq 0 ] || { cat "$SIM_OUT" >&2; jack_fail "vint-ordo-sim ended with status $status"; }
}

sim_stop_quietly()
{
    if [ -n "$SIM_PID" ] && kill -0 "$SIM_PID" 2>/dev/null; then
        kill -TERM "$SIM_PID" 2>/dev/null || true
        for _ in $(seq 1 50); do kill -0 "$SIM_PID" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$SIM_PID" 2>/dev/null || true
        wait "$SIM_PID" 2>/dev/null || true
    fi
    SIM_PID=""
}

# jack_wait_json FILE PYTHON_EXPR [seconds]: waits until the JSON in FILE satisfies the expression (`s`).
jack_wait_json()
{
    ordo_wait_json "$1" "$2" "${3:-15}" || jack_fail "$1 never satisfied: $2"
}

# jack_make_image FILE SIZE: a deterministic image; prints its SHA-256.
jack_make_image()
{
    python3 -c 'import sys; open(sys.argv[1], "wb").write(bytes((i * 37 + 11) % 255 for i in range(int(sys.argv[2]))))' "$1" "$2"
    sha256sum "$1" | cut -d' ' -f1
}

# run_bounded SECONDS COMMAND...: runs the command, failing the test if it takes longer.
run_bounded()
{
    local limit="$1"; shift
    local status=0
    timeout --kill-after=5 "$limit" "$@" || status=$?
    [ "$status" -eq 124 ] || [ "$status" -eq 137 ] && jack_fail "still running after $limit s: $*"
    return "$status"
}
