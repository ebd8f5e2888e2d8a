#!/usr/bin/env bash
# Whole upgrades through the command-line tool to vint-ordo-sim, a program of its own on the
# server: each image is installed exactly (its SHA-256), the controller goes from its normal
# client to the bootloader client and back.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/jack_lib.sh"
jack_setup

sim_start
jack_wait_port "Tastrobox 5 Vint:in"

for size in 512 1000 63487; do
    jack_log "image of $size bytes"
    image="$JACK_WORK/image-$size.bin"
    sha="$(jack_make_image "$image" "$size")"
    status=0
    run_bounded 120 "$JACK_CLI" upgrade "$image" --port "Tastrobox 5 Vint:in" >"$JACK_WORK/upgrade.out" 2>&1 || status=$?
    [ "$status" -eq 0 ] || { cat "$JACK_WORK/upgrade.out" >&2; jack_fail "upgrade of $size bytes ended with $status"; }
    grep -qx "Your firmware has been upgraded!" "$JACK_WORK/upgrade.out" || jack_fail "no success text"
    jack_wait_json "$SIM_STATE" "s['firmwareSha256'] == '$sha' and s['firmwareSize'] == $size and s['mode'] == 'normal' and s['errors'] == []"
    jack_wait_port "Tastrobox 5 Vint:in"
    jack_wait_port_gone "Orlo firmware upgrade:in"
done

sim_stop
jack_wait_json "$SIM_STATE" "s['blocksWritten'] == 124 and s['errors'] == []"
echo "PASS"
