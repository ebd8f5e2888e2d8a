#!/usr/bin/env bash
# Helpers for driving the upgrade wizard of the real program; source after lib.sh.

WIZ=""                # the wizard's window
WIZ_MAIN=""           # the main window
WIZ_SERVER_PID=""     # the local catalogue server
WIZ_IMAGE_SHA=""
WIZ_RUN="${WIZ_RUN:-run}" # prefix of this run's screenshots
# The names the capture gives the controller's outputs (a JACK run names them "client:port").
WIZ_DEVICE_PORT="${WIZ_DEVICE_PORT:-Tastrobox 5 Vint}"
WIZ_UPGRADE_PORT="${WIZ_UPGRADE_PORT:-Orlo firmware upgrade}"

wiz_cleanup()
{
    local status=${1:-$?}
    if [ -n "$WIZ_SERVER_PID" ] && kill -0 "$WIZ_SERVER_PID" 2>/dev/null; then
        kill "$WIZ_SERVER_PID" 2>/dev/null || true
        wait "$WIZ_SERVER_PID" 2>/dev/null || true
    fi
    WIZ_SERVER_PID=""
    e2e_cleanup "$status"
}

wiz_setup()
{
    e2e_setup
    trap wiz_cleanup EXIT
}

# wiz_make_image FILE SIZE: a deterministic image; prints its SHA-256.
wiz_make_image()
{
    python3 -c 'import sys; open(sys.argv[1], "wb").write(bytes((i * 31 + 7) % 256 for i in range(int(sys.argv[2]))))' "$1" "$2"
    sha256sum "$1" | cut -d' ' -f1
}

# wiz_start_catalogue SIZE: serves firmware.xml and an image for product 143 on loopback and
# points the program at it.
wiz_start_catalogue()
{
    local www="$E2E_TMP/www"
    mkdir -p "$www/fw"
    WIZ_IMAGE_SHA="$(wiz_make_image "$www/fw/vint5.bin" "$1")"
    cat >"$www/firmware.xml" <<XML
<firmwares>
  <firmware pid="141" name="Tastrobox 3 Vint" version="9.9" fw="fw/other.bin"/>
  <firmware pid="143" name="Tastrobox 5 Vint" version="1.10" fw="fw/vint5.bin" sha256="$WIZ_IMAGE_SHA"/>
</firmwares>
XML
    e2e_serve_folder "$www"
    WIZ_SERVER_PID=$E2E_SERVER_PID
}

# wiz_start_main: starts the program and sets WIZ_MAIN to its main window's id (not in a
# subshell: the program's process id must reach the exit trap).
wiz_start_main()
{
    e2e_start
    WIZ_MAIN="$(e2e_wait_window "$E2E_TITLE")"
}

# wiz_open: starts the program, presses "Firmware Upgrade" and accepts the warning.
wiz_open()
{
    local main warning
    wiz_start_main
    main="$WIZ_MAIN"
    # The window can be mapped before it takes clicks: press until the warning shows.
    for _ in $(seq 1 20); do
        e2e_click "$main" 112 451
        warning="$(e2e_find_window "Firmware Upgrader about to start")"
        [ -n "$warning" ] && break
        sleep 0.5
    done
    warning="$(e2e_wait_window "Firmware Upgrader about to start")"
    e2e_screenshot "wizard-${WIZ_RUN}-warning"
    e2e_key "$warning" Return
    WIZ="$(e2e_wait_window "Firmware Upgrade")"
}

# wiz_click_step N: clicks the button of step N (0 to 4).
wiz_click_step()
{
    e2e_click "$WIZ" $((62 + 96 * $1)) 102
}

# wiz_confirm_chooser TITLE SHOT: waits for a chooser, photographs it, presses "OK".
wiz_confirm_chooser()
{
    local chooser
    chooser="$(e2e_wait_window "$1")"
    e2e_screenshot "$2" "$chooser"
    e2e_click "$chooser" 140 175
    e2e_wait_window_gone "$1"
}

# wiz_press_step_until_capture N PATTERN: clicks the button of step N until the MIDI capture holds
# a line matching PATTERN, up to three times, 6 s apart. A loaded CI machine once lost the click on
# "Erase": nothing was sent in 15 s. The step sends as soon as it starts, so a capture still without
# the line after 6 s means the click never arrived; a click that lands while the step runs does
# nothing. Fails with a screenshot of the wizard.
wiz_press_step_until_capture()
{
    local press
    for press in 1 2 3; do
        [ "$press" = 1 ] || e2e_log "step $1: nothing sent 6 s after press $((press - 1)), pressing again"
        wiz_click_step "$1"
        for _ in $(seq 1 60); do
            grep -qP "$2" "$ORDO_MIDI_CAPTURE" 2>/dev/null && return 0
            sleep 0.1
        done
    done
    e2e_screenshot "wizard-${WIZ_RUN}-step-$1-lost" "$WIZ"
    e2e_fail "three presses of step $1 and the capture never showed: $2"
}

# wiz_connect_erase_activate: the first three steps against the simulated "Tastrobox 5 Vint".
wiz_connect_erase_activate()
{
    e2e_screenshot "wizard-${WIZ_RUN}-start" "$WIZ"
    wiz_click_step 0
    wiz_confirm_chooser "Choose Your Orlo Device" "wizard-${WIZ_RUN}-connect-chooser"
    e2e_wait_window "Firmware Upgrade: Tastrobox 5 Vint" >/dev/null
    e2e_screenshot "wizard-${WIZ_RUN}-connected" "$WIZ"

    wiz_press_step_until_capture 1 "^\\d+\\tout\\t$WIZ_DEVICE_PORT\\tF0 1D 03 01 0F 00 7F 7F F7\$"
    sleep 2 # the wizard blocks for 1.35 s after the request
    e2e_screenshot "wizard-${WIZ_RUN}-erased" "$WIZ"

    wiz_click_step 2
    wiz_confirm_chooser "Choose Your Orlo Device" "wizard-${WIZ_RUN}-activate-chooser"
    sleep 0.5
    e2e_screenshot "wizard-${WIZ_RUN}-activated" "$WIZ"
}

# wiz_finish_recovery MODEL: takes the offer, made at start, to finish a cut-off upgrade, confirms
# the model chooser as it stands (the model known last is preselected), and activates the keyboard
# in the wizard that opens for MODEL.
wiz_finish_recovery()
{
    local offer
    offer="$(e2e_wait_window "Unfinished Firmware Upgrade")"
    e2e_screenshot "wizard-${WIZ_RUN}-offer"
    e2e_key "$offer" Return # "Finish Upgrade"
    wiz_confirm_chooser "Finish The Upgrade" "wizard-${WIZ_RUN}-model"
    WIZ="$(e2e_wait_window "Firmware Upgrade: $1")"
    e2e_screenshot "wizard-${WIZ_RUN}-resumed" "$WIZ"

    wiz_click_step 2
    wiz_confirm_chooser "Choose Your Orlo Device" "wizard-${WIZ_RUN}-activate-chooser"
}

# wiz_upgrade: presses "Upgrade" until the transfer starts (the step before may still be running).
wiz_upgrade()
{
    for _ in $(seq 1 20); do
        wiz_click_step 4
        if grep -qP "^\\d+\\tout\\t$WIZ_UPGRADE_PORT\\t9F 05 05\$" "$ORDO_MIDI_CAPTURE" 2>/dev/null; then
            return 0
        fi
        sleep 0.5
    done
    e2e_fail "the transfer never started"
}

# wiz_load_file IMAGE: switches step 4 to a file (the M key) and loads the image through the file chooser.
wiz_load_file()
{
    e2e_key "$WIZ" m
    e2e_wait_window "Firmware Upgrade \[M\]" >/dev/null
    wiz_click_step 3
    local chooser
    chooser="$(e2e_wait_window "Choose The Firmware File")"
    e2e_click "$chooser" 300 437 # the "file:" box
    xdotool type --delay 20 "$1"
    xdotool key Return
    sleep 0.5
    xdotool key Return
    e2e_wait_window_gone "Choose The Firmware File"
}
