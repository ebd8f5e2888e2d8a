#!/usr/bin/env bash
# Both programs answer --help, -h and --version on standard output with status 0, the window
# program without a display; the command-line tool names a missing MIDI system instead of
# listing nothing, and the MIDI library's own messages stay off the terminal.
source "$(dirname "$0")/lib.sh"
CLI="$E2E_BUILD_DIR/vint-ordo-cli"
[ -x "$E2E_APP" ] && [ -x "$CLI" ] || e2e_fail "the programs are not built"
E2E_TMP="$(mktemp -d "${TMPDIR:-/tmp}/ordo-cmdline.XXXXXX")"
trap e2e_cleanup EXIT

# program | argument | first line of standard output
cases=(
    "$CLI|--help|usage: vint-ordo-cli ports"
    "$CLI|-h|usage: vint-ordo-cli ports"
    "$CLI|--version|vint-ordo-cli 1.18"
    "$E2E_APP|--help|usage: vint-ordo [--help | --version]"
    "$E2E_APP|-h|usage: vint-ordo [--help | --version]"
    "$E2E_APP|--version|vint-ordo 1.18"
)
for c in "${cases[@]}"; do
    IFS='|' read -r program argument expected <<<"$c"
    what="$(basename "$program") $argument"
    status=0
    env -u DISPLAY ORDO_SETTINGS_DIR="$E2E_TMP/settings" timeout 20 "$program" "$argument" \
        >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
    [ "$status" = "0" ] || e2e_fail "$what: exit status $status"
    [ "$(head -n 1 "$E2E_TMP/out")" = "$expected" ] || e2e_fail "$what: printed $(cat "$E2E_TMP/out")"
    [ ! -s "$E2E_TMP/err" ] || e2e_fail "$what: wrote on standard error: $(cat "$E2E_TMP/err")"
    e2e_log "$what: $(head -n 1 "$E2E_TMP/out")"
done
[ ! -e "$E2E_TMP/settings" ] || e2e_fail "answering an option wrote settings"

# The system's own ports: what is right depends on whether this machine has the ALSA sequencer.
status=0
env -u ORDO_MIDI -u ORDO_MIDI_CAPTURE timeout 20 "$CLI" ports >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
if [ -r /dev/snd/seq ] && [ -w /dev/snd/seq ]; then
    [ "$status" = "0" ] || e2e_fail "ports: exit status $status with a sequencer: $(cat "$E2E_TMP/err")"
elif [ ! -e /dev/snd/seq ]; then
    [ "$status" = "1" ] || e2e_fail "ports: exit status $status without a sequencer"
    [ "$(cat "$E2E_TMP/err")" = "No MIDI system: the ALSA sequencer /dev/snd/seq is missing" ] ||
        e2e_fail "ports: standard error was: $(cat "$E2E_TMP/err")"
    [ ! -s "$E2E_TMP/out" ] || e2e_fail "ports: listed $(cat "$E2E_TMP/out")"
fi
! grep -q "ALSA lib" "$E2E_TMP/err" || e2e_fail "ALSA's own messages reached the terminal: $(cat "$E2E_TMP/err")"
e2e_log "ports: status $status, $(cat "$E2E_TMP/err")"
echo "PASS"
