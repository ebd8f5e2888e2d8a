#!/usr/bin/env bash
# vint-ordo-cli.exe under Wine against the Linux vint-ordo-cli, byte for byte: --version, --help,
# ports, send of a mapping whose file name is not in the ANSI code page, an upgrade of a small
# image, and the catalogue and a download from a loopback server; and vint-ordo.exe --version. The same commands against the
# same simulated keyboard must print the same bytes, end with the same status, send the same MIDI
# messages (the capture without its time column) and leave the keyboard in the same state. Only
# the timing differs: the transfer under Windows 10 pauses 1 ms after every second message.
source "$(dirname "$0")/wine_lib.sh"
LINUX_CLI="${ORDO_LINUX_BUILD_DIR:?ORDO_LINUX_BUILD_DIR must name the Linux build}/vint-ordo-cli"
[ -x "$LINUX_CLI" ] || e2e_fail "$LINUX_CLI is not built"
[ -f "$WINE_CLI" ] || e2e_fail "$WINE_CLI is not built"
E2E_TMP="$(mktemp -d "${TMPDIR:-/tmp}/ordo-wine-cli.XXXXXX")"
server_pid=""
trap 'status=$?; [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; e2e_cleanup $status' EXIT
work="$E2E_TMP/work"
mkdir -p "$work"
cd "$work"

mapping="Préréglage ♪.ordo"
cp "$ORDO_SOURCE_DIR/tests/fixtures/model/logic.ordo" "$mapping"
python3 -c 'import sys; open(sys.argv[1], "wb").write(bytes((i * 31 + 7) % 256 for i in range(1100)))' image.bin

# A loopback catalogue for product 143 with one image.
mkdir -p www/fw
cp image.bin www/fw/vint5.bin
sha="$(sha256sum image.bin | cut -d' ' -f1)"
cat >www/firmware.xml <<XML
<firmwares>
  <firmware pid="143" name="Tastrobox 5 Vint" version="1.10" fw="fw/vint5.bin" sha256="$sha"/>
</firmwares>
XML
e2e_serve_folder www
server_pid=$E2E_SERVER_PID

# run SYSTEM NAME ARGS...: one run of the tool of that system (linux or windows) against a fresh
# simulated keyboard and settings folder; its output, status, capture and state in $E2E_TMP/SYSTEM/NAME.*
run()
{
    local system="$1" name="$2" out="$E2E_TMP/$1" status=0
    shift 2
    mkdir -p "$out/$name.settings"
    rm -f "$out/$name.capture" "$out/$name.state"
    if [ "$system" = linux ]; then
        ORDO_SETTINGS_DIR="$out/$name.settings" ORDO_MIDI_CAPTURE="$out/$name.capture" ORDO_VIRTUAL_STATE="$out/$name.state" \
            ASAN_OPTIONS=detect_leaks=0 timeout 120 "$LINUX_CLI" "$@" >"$out/$name.out" 2>"$out/$name.err" || status=$?
    else
        ORDO_SETTINGS_DIR="$(wine_windows_path "$out/$name.settings")" \
            ORDO_MIDI_CAPTURE="$(wine_windows_path "$out/$name.capture")" \
            ORDO_VIRTUAL_STATE="$(wine_windows_path "$out/$name.state")" \
            timeout 120 "$WINE_RUN" "$WINE_CLI" "$@" >"$out/$name.out" 2>"$out/$name.err" || status=$?
    fi
    echo "$status" >"$out/$name.status"
}

# same NAME FILE_SUFFIX WHAT: the two systems' files are the same bytes.
same()
{
    cmp -s "$E2E_TMP/linux/$1.$2" "$E2E_TMP/windows/$1.$2" && return 0
    diff <(cat -A "$E2E_TMP/linux/$1.$2" 2>/dev/null) <(cat -A "$E2E_TMP/windows/$1.$2" 2>/dev/null) | head -n 10 >&2
    e2e_fail "$1: the $3 differs between Linux (<) and Windows (>)"
}

# compare NAME ARGS...: runs both, and compares the printed bytes, the status, the MIDI sent
# (without the times) and the keyboard's state.
compare()
{
    local name="$1" system
    shift
    for system in linux windows; do run "$system" "$name" "$@"; done
    same "$name" status "exit status"
    same "$name" out "standard output"
    same "$name" err "standard error"
    for system in linux windows; do
        local base="$E2E_TMP/$system/$name"
        [ -f "$base.capture" ] && cut -f 2- "$base.capture" >"$base.messages" || : >"$base.messages"
        [ -f "$base.state" ] && python3 -c 'import json, sys; print(json.dumps(json.load(open(sys.argv[1])), sort_keys=True))' \
            "$base.state" >"$base.keyboard" || : >"$base.keyboard"
    done
    same "$name" messages "MIDI sent and received"
    same "$name" keyboard "keyboard's state"
    e2e_log "$name: the same on both, status $(cat "$E2E_TMP/linux/$name.status"), $(wc -l <"$E2E_TMP/linux/$name.messages") messages"
}

export ORDO_MIDI=virtual
unset ORDO_VIRTUAL_DEVICE ORDO_VIRTUAL_PORTS ORDO_VIRTUAL_FAULTS ORDO_VIRTUAL_START
compare version --version
compare help --help
compare ports ports
compare send send "$mapping" --port "Tastrobox 5 Vint"
grep -qx "Done!" "$E2E_TMP/windows/send.out" || e2e_fail "send under Windows: $(cat "$E2E_TMP/windows/send.err")"
compare missing-file send "Préréglage absent ♪.ordo" --port "Tastrobox 5 Vint"
compare upgrade upgrade image.bin --port "Tastrobox 5 Vint"
python3 -c 'import json, sys; s = json.load(open(sys.argv[1])); sys.exit(s["firmwareSha256"] != sys.argv[2] or s["firmwareSize"] != 1100)' \
    "$E2E_TMP/windows/upgrade.state" "$sha" || e2e_fail "the upgrade under Windows did not install the image"
compare catalogue catalogue 143
compare download download 143 --out downloaded.bin
cmp -s image.bin downloaded.bin || e2e_fail "the download under Windows is not the image"

# The editor answers --version without a window, in the same bytes; --help, with the same first line.
ASAN_OPTIONS=detect_leaks=0 env -u DISPLAY "$ORDO_LINUX_BUILD_DIR/vint-ordo" --version >"$E2E_TMP/linux-editor.version"
"$E2E_APP" --version >"$E2E_TMP/windows-editor.version" 2>&1 || e2e_fail "vint-ordo.exe --version failed"
cmp -s "$E2E_TMP/linux-editor.version" "$E2E_TMP/windows-editor.version" ||
    e2e_fail "vint-ordo.exe --version printed $(od -c "$E2E_TMP/windows-editor.version")"
[ "$("$E2E_APP" --help | head -n 1)" = "usage: vint-ordo [--help | --version]" ] || e2e_fail "vint-ordo.exe --help"
[ -z "$(xdotool search --onlyvisible --name "^$E2E_TITLE\$" 2>/dev/null)" ] || e2e_fail "an option opened the window"

# The pacing: under Windows 10 and later the transfer pauses 1 ms after every second message, so
# the 530 messages of a data block take at least 264 ms there.
python3 - "$E2E_TMP/windows/upgrade.capture" <<'PY' || e2e_fail "the transfer under Windows was not paced"
import sys
lines = [l.rstrip("\n").split("\t") for l in open(sys.argv[1], encoding="utf-8")]
sent = [int(l[0]) for l in lines if l[1] == "out" and l[2] == "Orlo firmware upgrade"]
# The connect and erase frames (18 messages each) come first; the first block follows.
block = sent[36:36 + 530]
span_ms = (block[-1] - block[0]) / 1000
print(f"-- the first data block took {span_ms:.0f} ms under Windows", file=sys.stderr)
sys.exit(0 if len(block) == 530 and span_ms >= 264 else 1)
PY
echo "PASS"
