#!/usr/bin/env bash
# The main window for each controller model the editor detects, and the About box, whose
# "About Us" link on a machine without a browser leaves no process behind.
source "$(dirname "$0")/lib.sh"
e2e_setup

title="$E2E_TITLE"

for size in 3 4 5 6 8; do
    export ORDO_VIRTUAL_DEVICE="Tastrobox $size Vint"
    e2e_start
    win="$(e2e_wait_window "$title")"
    e2e_screenshot "editor-model-$size" "$win"
    e2e_key "$win" Escape
    e2e_wait_exit
done

e2e_log "About box from the maker logo, then from F1 while a control has the focus"
# Browsers that are not there: each notes that it was asked and fails, as a missing one would.
browsers="$E2E_TMP/browsers"
mkdir -p "$browsers"
for name in xdg-open firefox mozilla google-chrome chromium-browser opera konqueror; do
    printf '#!/bin/sh\necho "$0 $1" >>"%s/asked"\nexit 1\n' "$E2E_TMP" >"$browsers/$name"
    chmod +x "$browsers/$name"
done
PATH="$browsers:$PATH" e2e_start
win="$(e2e_wait_window "$title")"
xdotool mousemove --sync --window "$win" 60 20
xdotool mousemove --sync --window "$win" 62 22
e2e_screenshot editor-logo-hint "$win"
e2e_click "$win" 62 22
e2e_wait_window "About Tastrobox Vint Ordo" >/dev/null
xdotool key --window "$(e2e_find_window "About Tastrobox Vint Ordo")" Escape
e2e_wait_window_gone "About Tastrobox Vint Ordo"

# The window manager hands the focus back to the main window when the box closes.
e2e_wait_focus "$win"
e2e_click "$win" 91 291
xdotool key --window "$win" F1
about="$(e2e_wait_window "About Tastrobox Vint Ordo")"
e2e_screenshot editor-about "$about"
e2e_screenshot editor-about-over-main

e2e_click "$about" 440 281 # "About Us"
for _ in $(seq 1 50); do [ -s "$E2E_TMP/asked" ] && break; sleep 0.1; done
grep -q "xdg-open https://www.example.com/" "$E2E_TMP/asked" || e2e_fail "\"About Us\" asked no browser"
sleep 1
zombies="$(ps --ppid "$E2E_APP_PID" -o pid=,stat=,comm= | awk '$2 ~ /^Z/' || true)"
[ -z "$zombies" ] || e2e_fail "\"About Us\" left processes behind: $zombies"
xdotool key --window "$about" Escape
e2e_wait_window_gone "About Tastrobox Vint Ordo"
kill -0 "$E2E_APP_PID" || e2e_fail "Escape in the About box ended the program"
e2e_key "$win" Escape
e2e_wait_exit

echo "PASS"
