#!/usr/bin/env bash
# The editor started where there is no display (DISPLAY unset, or naming a display that does not
# exist): one line saying so and naming the command-line tool, exit status 1, within seconds,
# with nothing written and no MIDI port opened.
source "$(dirname "$0")/lib.sh"
[ -x "$E2E_APP" ] || e2e_fail "$E2E_APP is not built"
E2E_TMP="$(mktemp -d "${TMPDIR:-/tmp}/ordo-nodisplay.XXXXXX")"
trap e2e_cleanup EXIT

absent=55
while [ -e "/tmp/.X$absent-lock" ] || [ -e "/tmp/.X11-unix/X$absent" ]; do absent=$((absent + 1)); done
hint="; the command-line tool vint-ordo-cli works without one"

# case name | DISPLAY value ("-" for unset) | the expected line
cases=(
    "unset|-|vint-ordo: cannot open a display: DISPLAY is not set$hint"
    "empty||vint-ordo: cannot open a display: DISPLAY is not set$hint"
    "absent|:$absent|vint-ordo: cannot open the display \":$absent\"$hint"
)

for c in "${cases[@]}"; do
    IFS='|' read -r name display expected <<<"$c"
    dir="$E2E_TMP/$name"
    mkdir -p "$dir/settings"
    env_args=(-u DISPLAY)
    [ "$display" != "-" ] && env_args=(DISPLAY="$display")

    status=0
    env "${env_args[@]}" ORDO_SETTINGS_DIR="$dir/settings" ORDO_MIDI=virtual ORDO_VIRTUAL_STATE="$dir/state.json" \
        ORDO_MIDI_CAPTURE="$dir/capture.txt" timeout 20 "$E2E_APP" >"$dir/out" 2>"$dir/err" || status=$?

    [ "$status" != "124" ] || e2e_fail "$name: the program was still running after 20 s"
    [ "$status" = "1" ] || { cat "$dir/err" >&2; e2e_fail "$name: exit status $status, expected 1"; }
    [ ! -s "$dir/out" ] || e2e_fail "$name: printed on standard output: $(cat "$dir/out")"
    # Exactly that one line: a crash report or the toolkit's own messages would add more.
    [ "$(cat "$dir/err")" = "$expected" ] || e2e_fail "$name: standard error was: $(cat "$dir/err")"
    [ "$(wc -l <"$dir/err")" = "1" ] || e2e_fail "$name: more than one line on standard error"
    [ -z "$(ls -A "$dir/settings")" ] || e2e_fail "$name: wrote settings: $(ls -A "$dir/settings")"
    # The simulated controller writes its state when its ports close: it was never started.
    [ ! -e "$dir/state.json" ] && [ ! -e "$dir/capture.txt" ] || e2e_fail "$name: the MIDI ports were touched"
    e2e_log "$name: $(cat "$dir/err")"
done
echo "PASS"
