#!/usr/bin/env bash
# Sending to a client this program did not write: JACK's own jack_midi_dump, started under a
# keyboard's name, receives what `vint-ordo-cli send` sends, run after run, as exactly the 42
# messages of each transmission, whole and in order, and with every pause the keyboard is
# promised kept on the wire: 2 ms after the mode-select message, 1 ms after nibble messages 1,
# 3, ..., 37 and after the closing message. jack_midi_dump prints each message's frame; a pause
# counts as kept at 0.9 of its length or more (on a busy machine pauses only grow).
# ORDO_SENDS sets the number of runs (default 20). Then the same for the release broadcast's 1 ms
# pauses, which the tool's upgrade sends to every port named like a bootloader when it ends.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/jack_lib.sh"
jack_setup
: "${ORDO_SOURCE_DIR:?ORDO_SOURCE_DIR must name the source folder}"
sends="${ORDO_SENDS:-20}"

# jack_midi_dump shows the bytes as they travel: on PipeWire its user turns the library's
# rewriting of note-ons with velocity 0 off for it, as our own clients do for themselves.
dump_out="$JACK_WORK/dump.txt"
PIPEWIRE_PROPS='{ jack.fix-midi-events = false }' stdbuf -oL jack_midi_dump -a "Tastrobox 5 Vint" \
    >"$dump_out" 2>"$JACK_WORK/dump.err" &
dump_pid=$!
stop_dump() { kill "$dump_pid" 2>/dev/null || true; wait "$dump_pid" 2>/dev/null || true; }
trap 'stop_dump; jack_cleanup' EXIT
jack_wait_port "Tastrobox 5 Vint:input"
rate="$(jack_samplerate)"

"$JACK_CLI" ports >"$JACK_WORK/ports.txt"
grep -qxP 'out\tTastrobox 5 Vint:input' "$JACK_WORK/ports.txt" || { cat "$JACK_WORK/ports.txt" >&2; jack_fail "the dump's port is not listed"; }

export ORDO_SETTINGS_DIR="$JACK_WORK/settings"
export ORDO_MIDI_CAPTURE="$JACK_WORK/capture.txt"
for run in $(seq 1 "$sends"); do
    result="$("$JACK_CLI" send "$ORDO_SOURCE_DIR/tests/fixtures/model/logic.ordo" --port "Tastrobox 5 Vint:input" --product 143)"
    [ "$result" = "Done!" ] || jack_fail "send $run printed: $result"
done

# What was sent, by the tool's own record, and what arrived, by jack_midi_dump's.
python3 - "$ORDO_MIDI_CAPTURE" "$dump_out" "$rate" "$sends" <<'PY'
import re, statistics, sys, time

capture, dump, rate, sends = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
per_ms = rate / 1000.0

def sent():
    lines = [l.rstrip("\n").split("\t") for l in open(capture)]
    return [l[3] for l in lines if l[1] == "out" and l[2] == "Tastrobox 5 Vint:input"]

def received():
    messages = []
    for line in open(dump):
        m = re.match(r"\s*(\d+):((?: [0-9a-f]{2})+)", line)
        if m:
            messages.append((int(m.group(1)), m.group(2).upper().strip()))
    return messages

expected = sent()
for _ in range(100):
    got = received()
    if len(got) >= len(expected):
        break
    time.sleep(0.1)

assert len(expected) == 42 * sends, f"the tool sent {len(expected)} messages in {sends} runs"
first = expected[:42]
assert first[0] == "8F 7F 7F" and first[2] == "8F 7F 7F", first[:3]
assert first[1] == "F0 1D 03 01 0F 00 03 7F F7", first[1]  # product 143, Logic
assert all(re.fullmatch(r"9F 0[0-9A-F] 0[0-9A-F]", m) for m in first[3:40]), first[3:40]
assert first[40:] == ["8F 7F 7F", "9E 7F 7F"], first[40:]
assert expected == first * sends, "the runs sent different messages"
assert [m for _, m in got] == expected, f"jack_midi_dump received {len(got)} messages:\n" + "\n".join(m for _, m in got)

# The pauses, by the message they follow (0-based within a run), in milliseconds: the last one
# is the closing message's, before the next run's first message.
mandated = {1: 2}
mandated.update({2 + n: 1 for n in range(1, 38, 2)})
mandated[41] = 1
frames = [f for f, _ in got]
ratios, short = [], []
for start in range(0, len(frames), 42):
    for index, ms in mandated.items():
        at = start + index
        if at + 1 >= len(frames):
            continue
        ratio = (frames[at + 1] - frames[at]) / (ms * per_ms)
        ratios.append(ratio)
        if ratio < 0.9:
            short.append(f"run {start // 42 + 1}, after message {index + 1}: {frames[at + 1] - frames[at]} frames for {ms} ms")
print(f"{sends} runs, {len(ratios)} pauses: the shortest {min(ratios):.2f} of its length, median {statistics.median(ratios):.2f}")
assert not short, "pauses cut short on the wire:\n" + "\n".join(short[:20])
print(f"{len(expected)} messages arrived as sent")
PY
stop_dump

# A port named like a bootloader, with no input beside it: the upgrade cannot start, and the
# release broadcast still resets the port, the lead-in and the 17 bytes of the reset frame each
# followed by 1 ms.
release_out="$JACK_WORK/release.txt"
PIPEWIRE_PROPS='{ jack.fix-midi-events = false }' stdbuf -oL jack_midi_dump -a "Orlo firmware upgrade" \
    >"$release_out" 2>"$JACK_WORK/release.err" &
dump_pid=$!
jack_wait_port "Orlo firmware upgrade:input"
printf 'firmware' >"$JACK_WORK/image.bin"
head -c 2000 /dev/zero >>"$JACK_WORK/image.bin"
status=0
"$JACK_CLI" upgrade "$JACK_WORK/image.bin" --port "Orlo firmware upgrade:input" --product 143 \
    >"$JACK_WORK/upgrade.out" 2>&1 || status=$?
[ "$status" -eq 1 ] || { cat "$JACK_WORK/upgrade.out" >&2; jack_fail "the upgrade ended with $status"; }
python3 - "$release_out" "$rate" <<'PY'
import re, sys, time
per_ms = int(sys.argv[2]) / 1000.0
expected = ["8F 7F 7F"] + ["9F 05 05"] * 10 + ["9F 01 0D", "9F 00 03", "9F 00 00", "9F 04 09", "9F 00 02", "9F 00 00", "9F 0B 0D"]
for _ in range(100):
    got = []
    for line in open(sys.argv[1]):
        m = re.match(r"\s*(\d+):((?: [0-9a-f]{2})+)", line)
        if m:
            got.append((int(m.group(1)), m.group(2).upper().strip()))
    if len(got) >= len(expected):
        break
    time.sleep(0.1)
assert [m for _, m in got] == expected, "the release broadcast arrived as:\n" + "\n".join(m for _, m in got)
ratios = [(b[0] - a[0]) / per_ms for a, b in zip(got, got[1:])]
print(f"release broadcast: 17 pauses, the shortest {min(ratios):.2f} of its length")
assert min(ratios) >= 0.9, f"a pause cut short on the wire: {ratios}"
PY
stop_dump
echo "PASS"
