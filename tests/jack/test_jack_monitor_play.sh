#!/usr/bin/env bash
# `vint-ordo-cli monitor` names what vint-ordo-sim plays on request: each control by the stored
# current map, while the keyboard plays by the mapping it last received. A "Send Data" changes
# what a control sends; a monitor that stored map names it, one that knows another calls it other.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/jack_lib.sh"
jack_setup
: "${ORDO_SOURCE_DIR:?ORDO_SOURCE_DIR must name the source folder}"

export ORDO_SETTINGS_DIR="$JACK_WORK/settings"
mkdir -p "$ORDO_SETTINGS_DIR"
keyboard_out="Tastrobox 5 Vint:out"

# The simulator's standard input: a pipe this script holds open for writing.
SIM_STDIN="$JACK_WORK/sim-in"
mkfifo "$SIM_STDIN"
exec 3<>"$SIM_STDIN"
play() { for line in "$@"; do echo "$line" >&3; done; }

monitor_pid=""
stop_monitor() { [ -n "$monitor_pid" ] && kill -9 "$monitor_pid" 2>/dev/null; wait "$monitor_pid" 2>/dev/null || true; }
trap 'stop_monitor; jack_cleanup' EXIT

# monitor_start FILE [--seconds N]: starts the monitor on the keyboard's output and waits until
# its port is connected.
monitor_start()
{
    local out="$1"; shift
    "$JACK_CLI" monitor --port "$keyboard_out" "$@" >"$out" 2>"$out.err" &
    monitor_pid=$!
    for _ in $(seq 1 150); do
        jack_lsp -c "$keyboard_out" 2>/dev/null | grep -q '^ ' && return 0
        kill -0 "$monitor_pid" 2>/dev/null || { cat "$out.err" >&2; jack_fail "the monitor ended before it listened"; }
        sleep 0.1
    done
    jack_fail "the monitor never connected to $keyboard_out"
}

# wait_lines FILE COUNT: waits until the monitor has printed COUNT lines.
wait_lines()
{
    for _ in $(seq 1 100); do
        [ "$(wc -l <"$1")" -ge "$2" ] && return 0
        sleep 0.1
    done
    cat "$1" >&2
    jack_fail "$1 has fewer than $2 lines"
}

# expect_file FILE EXPECTED
expect_file()
{
    local got
    got="$(cat "$1")"
    [ "$got" = "$2" ] || { printf 'expected:\n%s\ngot:\n%s\n' "$2" "$got" >&2; jack_fail "$1 differs"; }
}

sim_start
jack_wait_port "$keyboard_out"

jack_log "no stored settings: named by the built-in mapping; every control of the factory settings"
monitor_start "$JACK_WORK/first.txt"
play "play 1 0" "play 2 127" "play 3 64" "play 4 64" "play 5 100" "play 6 3" "play 7 127" \
     "hello" "play 1 49" "play 1 48"
wait_lines "$JACK_WORK/first.txt" 10

jack_log "Send Data: the expression pedal becomes note 60 on channel 5 on the keyboard"
result="$("$JACK_CLI" send "$ORDO_SOURCE_DIR/tests/fixtures/model/logic.ordo" --port "Tastrobox 5 Vint:in")"
[ "$result" = "Done!" ] || jack_fail "send printed: $result"
jack_wait_json "$SIM_STATE" 's["transmissions"] == 1 and s["block"][11:14] == [9, 0x94, 60]'
play "play 3 127" "play 2 127"
wait_lines "$JACK_WORK/first.txt" 12

kill -INT "$monitor_pid"
status=0
wait "$monitor_pid" || status=$?
monitor_pid=""
[ "$status" -eq 0 ] || jack_fail "the monitor ended with status $status on SIGINT"
expect_file "$JACK_WORK/first.txt" "$(printf '%s\n' \
    $'Keys\t90 24 64' $'Keys\t80 24 00' $'Sus\tB0 40 7F' $'Expr\tB0 0B 40' $'Pitch\tE0 00 40' \
    $'Mod\tB0 01 64' $'Knob upper\tB0 07 03' $'Knob lower\tB0 0A 7F' $'Keys\t90 54 64' $'Keys\t80 54 00' \
    $'other\t94 3C 7F' $'Sus\tB0 40 7F')"
[ ! -s "$JACK_WORK/first.txt.err" ] || { cat "$JACK_WORK/first.txt.err" >&2; jack_fail "the monitor wrote errors"; }

grep -q '^vint-ordo-sim: ignored "hello": not a command' "$SIM_OUT" || { cat "$SIM_OUT" >&2; jack_fail "no word on the unknown line"; }
grep -q '^vint-ordo-sim: play 1 49 sent nothing: the keys are numbered 0 to 48' "$SIM_OUT" ||
    { cat "$SIM_OUT" >&2; jack_fail "no word on the key past the last"; }

[ ! -e "$ORDO_SETTINGS_DIR/Qrel.conf" ] || jack_fail "sending or monitoring wrote the settings"

jack_log "the same mapping stored as the current one: the monitor names the pedal's note; --seconds ends it"
python3 - "$ORDO_SETTINGS_DIR/Qrel.conf" "$ORDO_SOURCE_DIR/tests/fixtures/model/logic.ordo" <<'PY'
import re, struct, sys
# The toolkit's plain binary properties: "PROP", the number of values, then NUL-ended key and value.
mapping = re.sub(r"<\?xml[^>]*\?>", "", open(sys.argv[2]).read()).strip()
modes = '<modes current="Logic" pid="143">' + mapping + "</modes>"
with open(sys.argv[1], "wb") as f:
    f.write(b"PROP" + struct.pack("<i", 1) + b"modes\0" + modes.encode() + b"\0")
PY
stored="$(sha256sum "$ORDO_SETTINGS_DIR/Qrel.conf")"
monitor_start "$JACK_WORK/second.txt" --seconds 3
play "play 3 127" "play 3 0" "play 2 127"
wait_lines "$JACK_WORK/second.txt" 3
for _ in $(seq 1 150); do kill -0 "$monitor_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$monitor_pid" 2>/dev/null && jack_fail "the monitor still runs long after --seconds 3"
status=0
wait "$monitor_pid" || status=$?
monitor_pid=""
[ "$status" -eq 0 ] || jack_fail "the monitor ended with status $status after --seconds"
expect_file "$JACK_WORK/second.txt" "$(printf '%s\n' $'Expr\t94 3C 7F' $'Expr\t94 3C 00' $'Sus\tB0 40 7F')"
[ "$(sha256sum "$ORDO_SETTINGS_DIR/Qrel.conf")" = "$stored" ] || jack_fail "the monitor wrote the settings"

sim_stop
echo "PASS"
