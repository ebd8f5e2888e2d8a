#!/usr/bin/env bash
# The display's scale and the window icon, on a private X display big enough for a window drawn
# at twice the size: with "Xft.dpi: 192" in the X resource database the main window is twice the
# size, pinned at that size, and shows the pictures drawn for it pixel for pixel (not the
# ordinary ones blown up); without it, the ordinary size and pictures. The main window and the
# wizard carry the application's icon.
source "$(dirname "$0")/lib.sh"
source_dir="${ORDO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"

# The shared start-up: the server must not reset between the clients that come and go before the
# program starts (the resource set below would go with it), and openbox must be up before them.
source "$source_dir/tests/support/display.sh"
display_logs="$(mktemp -d "${TMPDIR:-/tmp}/ordo-scale-display.XXXXXX")"
ordo_start_display "$display_logs" 2560x1600x24 180 || { rm -rf "$display_logs"; exit 1; }

e2e_setup
trap 'status=$?; e2e_stop; ordo_stop_display; rm -rf "$display_logs"; e2e_cleanup $status' EXIT

# expect_pinned_size WINDOW WIDTH HEIGHT: the client area and the window manager's size hints.
expect_pinned_size()
{
    local geometry hints
    # A wait, not a retry: the program sets the scaled size once, before the window shows, and the
    # window manager applies it a moment after mapping it. Looked up again meanwhile, should the
    # toolkit ever replace the window again.
    for _ in $(seq 1 50); do
        geometry=$(xwininfo -id "$1" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
        [ "$geometry" = "$2x$3" ] && break
        sleep 0.1
        set -- "$(e2e_wait_window "$E2E_TITLE")" "$2" "$3"
    done
    [ "$geometry" = "$2x$3" ] || { xwininfo -root -tree | grep -i "vint\|256x256" >&2; e2e_fail "client area is $geometry, expected $2x$3"; }
    for _ in $(seq 1 30); do
        hints=$(xprop -id "$1" WM_NORMAL_HINTS)
        echo "$hints" | grep -q "maximum size: $2 by $3" && break
        sleep 0.1
    done
    echo "$hints" | grep -q "minimum size: $2 by $3" || e2e_fail "minimum size not $2 by $3: $hints"
    echo "$hints" | grep -q "maximum size: $2 by $3" || e2e_fail "maximum size not $2 by $3: $hints"
}

# expect_window_icon WINDOW: the icon the program sets (128 x 128), not the window manager's stand-in.
expect_window_icon()
{
    local size=""
    for _ in $(seq 1 30); do
        size=$(xprop -id "$1" -f _NET_WM_ICON 32c _NET_WM_ICON | sed -n 's/^_NET_WM_ICON(CARDINAL) = \([0-9]*\), \([0-9]*\),.*/\1x\2/p')
        [ "$size" = "128x128" ] && return 0
        sleep 0.1
    done
    e2e_fail "window $1 has no icon of the program's own (_NET_WM_ICON: ${size:-none})"
}

# expect_picture SHOT X Y PICTURE SCALE: the screenshot holds PICTURE unchanged at X,Y (window
# coordinates). The rounded corners and the edges, where the surface and its button outlines
# show through, are left out: an inset of 10 units of the picture's scale.
expect_picture()
{
    local shot="$1" x="$2" y="$3" picture="$4" inset=$((10 * $5)) w h differing
    read -r w h < <(identify -format "%w %h\n" "$picture")
    local area="$((w - 2 * inset))x$((h - 2 * inset))"
    convert "$shot" -crop "$area+$((x + inset))+$((y + inset))" +repage "$E2E_TMP/shown.png"
    convert "$picture" -crop "$area+$inset+$inset" +repage "$E2E_TMP/drawn.png"
    differing=$(compare -metric AE -fuzz 2% "$E2E_TMP/shown.png" "$E2E_TMP/drawn.png" null: 2>&1 || true)
    [ "$differing" = "0" ] || e2e_fail "$(basename "$picture") is not shown pixel for pixel: $differing pixels differ"
}

# The keyboard picture's place in the window: the surface starts 45 below the panel's top.
keyboard_x=247 keyboard_y=99

e2e_log "scaled to twice the size (Xft.dpi: 192)"
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')"
e2e_start
win=$(e2e_wait_window "$E2E_TITLE")
expect_pinned_size "$win" 1958 946
expect_window_icon "$win"
# A new display puts the pointer at its centre, over the keyboard picture of a window that shows
# there at once: the picture would be drawn lit as a control under the pointer is.
xdotool mousemove 0 0
sleep 1
import -window "$win" "$E2E_TMP/window.png"
e2e_screenshot display-scale-2x "$win"
expect_picture "$E2E_TMP/window.png" $((2 * keyboard_x)) $((2 * keyboard_y)) "$source_dir/resources/kbd5@2x.png" 2

# The wizard: its own native window, with the icon, and its warning box first.
for _ in $(seq 1 20); do
    e2e_click "$win" $((2 * 112)) $((2 * 451))
    [ -n "$(e2e_find_window "Firmware Upgrader about to start")" ] && break
    sleep 0.5
done
warning=$(e2e_wait_window "Firmware Upgrader about to start")
e2e_key "$warning" Return
wizard=$(e2e_wait_window "Firmware Upgrade")
expect_window_icon "$wizard"
e2e_screenshot display-scale-2x-wizard "$wizard"
e2e_key "$wizard" Escape
e2e_wait_window_gone "Firmware Upgrade"
e2e_stop

e2e_log "unscaled (no Xft.dpi)"
xprop -root -remove RESOURCE_MANAGER
e2e_start
win=$(e2e_wait_window "$E2E_TITLE")
expect_pinned_size "$win" 979 473
expect_window_icon "$win"
sleep 1
import -window "$win" "$E2E_TMP/window.png"
e2e_screenshot display-scale-1x "$win"
expect_picture "$E2E_TMP/window.png" "$keyboard_x" "$keyboard_y" "$source_dir/resources/kbd5.png" 1
echo "PASS"
