#!/usr/bin/env bash
# The keyboard vanishes mid-transfer: vint-ordo-sim is killed while the largest image goes out.
# The transfer ends with its own text within its wait period; nothing hangs or crashes.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/jack_lib.sh"
jack_setup

image="$JACK_WORK/image.bin"
jack_make_image "$image" 63487 >/dev/null
sim_start
jack_wait_port "Tastrobox 5 Vint:in"

"$JACK_CLI" upgrade "$image" --port "Tastrobox 5 Vint:in" >"$JACK_WORK/out.txt" 2>"$JACK_WORK/err.txt" &
cli_pid=$!
# Well into the blocks (about a fifth of the blocks), the keyboard goes.
for _ in $(seq 1 300); do
    grep -qE '^Progress: (8[4-9]|9[0-9])\.' "$JACK_WORK/out.txt" 2>/dev/null && break
    kill -0 "$cli_pid" 2>/dev/null || break
    sleep 0.05
done
grep -qE '^Progress: (8[4-9]|9[0-9])\.' "$JACK_WORK/out.txt" || { cat "$JACK_WORK/out.txt" "$JACK_WORK/err.txt" >&2; jack_fail "the transfer never got going"; }
kill -9 "$SIM_PID"
wait "$SIM_PID" 2>/dev/null || true
SIM_PID=""
started=$SECONDS

# Two wait periods of 5.94 s for the block, then the release of the bootloader ports.
status=0
for _ in $(seq 1 400); do kill -0 "$cli_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$cli_pid" 2>/dev/null; then
    kill -9 "$cli_pid"
    jack_fail "the transfer hung after the keyboard vanished"
fi
wait "$cli_pid" || status=$?
jack_log "the transfer ended $((SECONDS - started)) s after the keyboard vanished"
[ "$status" -eq 1 ] || { cat "$JACK_WORK/err.txt" >&2; jack_fail "ended with status $status"; }
grep -qx "Could not write new firmware" "$JACK_WORK/err.txt" || { cat "$JACK_WORK/err.txt" >&2; jack_fail "wrong text"; }
echo "PASS"
