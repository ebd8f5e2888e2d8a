#!/usr/bin/env bash
# The command-line tool over JACK: a keyboard waiting in its bootloader is upgraded from its
# bootloader port (no upgrade-mode request first), then "send --all" reaches two keyboards of
# different sizes, each with its own product code, and not the plain port beside them.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/jack_lib.sh"
jack_setup

THREE_PID=""
DUMP_PID=""
stop_others()
{
    for pid in "$THREE_PID" "$DUMP_PID"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill -TERM "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    THREE_PID=""
    DUMP_PID=""
}
trap 'stop_others; jack_cleanup' EXIT

image="$JACK_WORK/image.bin"
sha="$(jack_make_image "$image" 1500)"
mapping="${ORDO_SOURCE_DIR:?}/tests/fixtures/model/logic.ordo"

jack_log "an 88-key keyboard waiting in its bootloader"
sim_start ORDO_VIRTUAL_DEVICE="Tastrobox 8 Vint" ORDO_VIRTUAL_START=bootloader
jack_wait_port "Orlo firmware upgrade:in"
status=0
"$JACK_CLI" upgrade "$image" --port "Orlo firmware upgrade:in" >"$JACK_WORK/out.txt" 2>"$JACK_WORK/err.txt" || status=$?
[ "$status" -eq 2 ] || jack_fail "without --product the bootloader port is a usage error, not status $status"
run_bounded 120 "$JACK_CLI" upgrade "$image" --port "Orlo firmware upgrade:in" --product 145 \
    >"$JACK_WORK/out.txt" 2>"$JACK_WORK/err.txt" || { cat "$JACK_WORK/err.txt" >&2; jack_fail "the upgrade failed"; }
grep -qx "Your firmware has been upgraded!" "$JACK_WORK/out.txt" || jack_fail "no success text"
jack_wait_port "Tastrobox 8 Vint:in"
jack_wait_json "$SIM_STATE" "s['mode'] == 'normal' and s['firmwareSha256'] == '$sha' and s['firmwareSize'] == 1500"

jack_log "a 25-key keyboard and a plain port beside it"
env ORDO_VIRTUAL_DEVICE="Tastrobox 3 Vint" ORDO_VIRTUAL_STATE="$JACK_WORK/three.json" "$JACK_SIM" \
    >"$JACK_WORK/three.out" 2>&1 &
THREE_PID=$!
jack_midi_dump "Plain Port" >"$JACK_WORK/dump.txt" 2>&1 &
DUMP_PID=$!
jack_wait_port "Tastrobox 3 Vint:in"
jack_wait_port "Plain Port:input"

run_bounded 60 "$JACK_CLI" send "$mapping" --all >"$JACK_WORK/out.txt" 2>"$JACK_WORK/err.txt" \
    || { cat "$JACK_WORK/out.txt" "$JACK_WORK/err.txt" >&2; jack_fail "send --all failed"; }
[ "$(sort "$JACK_WORK/out.txt")" = "$(printf 'Tastrobox 3 Vint:in\tDone!\nTastrobox 8 Vint:in\tDone!')" ] \
    || { cat "$JACK_WORK/out.txt" >&2; jack_fail "not one Done! line per keyboard"; }

stop_others
sim_stop
jack_wait_json "$SIM_STATE" "s['transmissions'] == 1 and s['product'] == 145 and s['errors'] == []"
jack_wait_json "$JACK_WORK/three.json" "s['transmissions'] == 1 and s['product'] == 141 and s['errors'] == []"
if grep -qiE '^[0-9]+: ' "$JACK_WORK/dump.txt"; then
    cat "$JACK_WORK/dump.txt" >&2
    jack_fail "the plain port received something"
fi
echo "PASS"
