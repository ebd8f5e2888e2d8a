#!/usr/bin/env bash
# Sending to a client this program did not write: JACK's own jack_midi_dump, started under a
# keyboard's name, receives the mapping `vint-ordo-cli send` sends as exactly the 42 messages of
# a transmission, whole and in order.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/jack_lib.sh"
jack_setup
: "${ORDO_SOURCE_DIR:?ORDO_SOURCE_DIR must name the source folder}"

dump_out="$JACK_WORK/dump.txt"
stdbuf -oL jack_midi_dump "Tastrobox 5 Vint" >"$dump_out" 2>"$JACK_WORK/dump.err" &
dump_pid=$!
stop_dump() { kill "$dump_pid" 2>/dev/null || true; wait "$dump_pid" 2>/dev/null || true; }
trap 'stop_dump; jack_cleanup' EXIT
jack_wait_port "Tastrobox 5 Vint:input"

"$JACK_CLI" ports >"$JACK_WORK/ports.txt"
grep -qxP 'out\tTastrobox 5 Vint:input' "$JACK_WORK/ports.txt" || { cat "$JACK_WORK/ports.txt" >&2; jack_fail "the dump's port is not listed"; }

export ORDO_SETTINGS_DIR="$JACK_WORK/settings"
export ORDO_MIDI_CAPTURE="$JACK_WORK/capture.txt"
result="$("$JACK_CLI" send "$ORDO_SOURCE_DIR/tests/fixtures/model/logic.ordo" --port "Tastrobox 5 Vint:input" --product 143)"
[ "$result" = "Done!" ] || jack_fail "send printed: $result"

# What was sent, by the tool's own record, and what arrived, by jack_midi_dump's.
python3 - "$ORDO_MIDI_CAPTURE" "$dump_out" <<'PY'
import re, sys, time

def sent():
    lines = [l.rstrip("\n").split("\t") for l in open(sys.argv[1])]
    return [l[3] for l in lines if l[1] == "out" and l[2] == "Tastrobox 5 Vint:input"]

def received():
    messages = []
    for line in open(sys.argv[2]):
        if ":" not in line:
            continue
        tokens = line.split(":", 1)[1].split()
        hex_bytes = []
        for t in tokens:
            if not re.fullmatch(r"[0-9a-f]{2}", t):
                break
            hex_bytes.append(t.upper())
        if hex_bytes:
            messages.append(" ".join(hex_bytes))
    return messages

expected = sent()
for _ in range(100):
    got = received()
    if len(got) >= len(expected):
        break
    time.sleep(0.1)

assert len(expected) == 42, f"the tool sent {len(expected)} messages"
assert expected[0] == "8F 7F 7F" and expected[2] == "8F 7F 7F", expected[:3]
assert expected[1] == "F0 1D 03 01 0F 00 03 7F F7", expected[1]  # product 143, Logic
assert all(re.fullmatch(r"9F 0[0-9A-F] 0[0-9A-F]", m) for m in expected[3:40]), expected[3:40]
assert expected[40:] == ["8F 7F 7F", "9E 7F 7F"], expected[40:]
assert got == expected, f"jack_midi_dump received {len(got)} messages:\n" + "\n".join(got)
print("42 messages arrived as sent")
PY
stop_dump
echo "PASS"
