#!/usr/bin/env bash
# Without a server, the command-line tool says so; with one, it lists vint-ordo-sim's ports by
# their full names (never its own) and follows the controller between its two clients. A second
# vint-ordo-sim under a name that is taken is refused (PipeWire would quietly rename it).
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/jack_lib.sh"
jack_setup

jack_log "no server"
status=0
jack_without_server "$JACK_CLI" ports >"$JACK_WORK/out.txt" 2>"$JACK_WORK/err.txt" || status=$?
[ "$status" -eq 1 ] || jack_fail "ports without a server ended with $status"
grep -qx "No MIDI system: the JACK server is not running" "$JACK_WORK/err.txt" || { cat "$JACK_WORK/err.txt" >&2; jack_fail "no server text"; }
[ ! -s "$JACK_WORK/out.txt" ] || jack_fail "ports without a server printed a list"

jack_log "normal mode"
sim_start
jack_wait_port "Tastrobox 5 Vint:in"
"$JACK_CLI" ports >"$JACK_WORK/ports.txt"
grep -qxP 'in\tTastrobox 5 Vint:out' "$JACK_WORK/ports.txt" || jack_fail "no input Tastrobox 5 Vint:out"
grep -qxP 'out\tTastrobox 5 Vint:in' "$JACK_WORK/ports.txt" || jack_fail "no output Tastrobox 5 Vint:in"
! grep -q "Vint Ordo" "$JACK_WORK/ports.txt" || jack_fail "the tool listed its own ports"
[ "$(grep -c "Tastrobox 5 Vint" "$JACK_WORK/ports.txt")" = 2 ] || { cat "$JACK_WORK/ports.txt" >&2; jack_fail "wrong list"; }

jack_log "a second keyboard under the same name"
status=0
run_bounded 30 "$JACK_SIM" >"$JACK_WORK/second.out" 2>&1 || status=$?
[ "$status" -eq 1 ] || { cat "$JACK_WORK/second.out" >&2; jack_fail "the second vint-ordo-sim ended with $status"; }
grep -qx 'a JACK client named "Tastrobox 5 Vint" is running already' "$JACK_WORK/second.out" ||
    { cat "$JACK_WORK/second.out" >&2; jack_fail "no refusal text"; }
! grep -qx "ready" "$JACK_WORK/second.out" || jack_fail "the second vint-ordo-sim said ready"
[ "$(jack_lsp | grep -c "Tastrobox 5 Vint")" = 2 ] || { jack_lsp >&2; jack_fail "ports of a second client"; }

sim_stop
jack_wait_json "$SIM_STATE" "s['mode'] == 'normal'"
jack_wait_port_gone "Tastrobox 5 Vint:in"

jack_log "started in firmware-upgrade mode, under another device name"
sim_start ORDO_VIRTUAL_START=bootloader ORDO_VIRTUAL_DEVICE="Tastrobox 8 Vint"
jack_wait_port "Orlo firmware upgrade:in"
jack_lsp | grep -q "Tastrobox 8 Vint" && jack_fail "the normal client is there in firmware-upgrade mode"
"$JACK_CLI" ports >"$JACK_WORK/ports.txt"
grep -qxP 'in\tOrlo firmware upgrade:out' "$JACK_WORK/ports.txt" || jack_fail "no bootloader input"
grep -qxP 'out\tOrlo firmware upgrade:in' "$JACK_WORK/ports.txt" || jack_fail "no bootloader output"
sim_stop
jack_wait_json "$SIM_STATE" "s['mode'] == 'bootloader' and s['transmissions'] == 0"
echo "PASS"
