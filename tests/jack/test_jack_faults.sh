#!/usr/bin/env bash
# Every fault vint-ordo-sim can inject gives the transfer's own text (or, for the faults it
# survives, success), over the real server.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/jack_lib.sh"
jack_setup

image="$JACK_WORK/image.bin"
jack_make_image "$image" 1000 >/dev/null

# fault|expected text on standard error ("" for success)
cases=(
    "no-connect-ack|Could not connect to hardware"
    "no-erase-ack|Could not erase existing firmware"
    "drop-block-ack:1|Could not write new firmware"
    "refuse-block:0|Could not write new firmware"
    "unplug-after-block:0|Could not write new firmware"
    "no-reset-ack|Your firmware has been upgraded! Power off your unit and wait for 5 seconds, then turn back on for changes to take effect"
    "refuse-reset|Could not write new firmware"
    "late-block-ack:1|"
    "ack-delay-ms:20|"
)

for case in "${cases[@]}"; do
    fault="${case%%|*}"
    expected="${case#*|}"
    jack_log "$fault"
    sim_start ORDO_VIRTUAL_FAULTS="$fault"
    status=0
    run_bounded 120 "$JACK_CLI" upgrade "$image" --port "Tastrobox 5 Vint:in" >"$JACK_WORK/out.txt" 2>"$JACK_WORK/err.txt" || status=$?
    if [ -z "$expected" ]; then
        [ "$status" -eq 0 ] || { cat "$JACK_WORK/err.txt" >&2; jack_fail "$fault: ended with $status"; }
        grep -qx "Your firmware has been upgraded!" "$JACK_WORK/out.txt" || jack_fail "$fault: no success text"
    else
        [ "$status" -eq 1 ] || { cat "$JACK_WORK/err.txt" >&2; jack_fail "$fault: ended with $status"; }
        grep -qxF "$expected" "$JACK_WORK/err.txt" || { cat "$JACK_WORK/err.txt" >&2; jack_fail "$fault: wrong text"; }
    fi
    sim_stop
done
echo "PASS"
