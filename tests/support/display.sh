# A private virtual display for the windowed tests (sourced by scripts/test, scripts/test-windows and
# the tests that need a display of their own).
# ordo_start_display LOG_FOLDER [SCREEN] [FIRST_NUMBER] starts Xvfb (SCREEN, by default
# 1280x1024x24) on the first free display number from FIRST_NUMBER (99) and the openbox window
# manager on it, and exports DISPLAY; ordo_stop_display stops both.

ORDO_XVFB_PID=""
ORDO_WM_PID=""

ordo_start_display()
{
    local logs="$1" screen="${2:-1280x1024x24}" n="${3:-99}" attempt started=""
    for attempt in 1 2 3 4 5; do
        while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
        # -noreset: by default the server resets when its last client leaves, and a client that
        # connects meanwhile (openbox, right after the probe below) "fails to open the display".
        Xvfb ":$n" -screen 0 "$screen" -nolisten tcp -noreset >"$logs/xvfb.log" 2>&1 &
        ORDO_XVFB_PID=$!
        # Its socket appears before it takes clients: wait until it answers a client.
        for _ in $(seq 1 200); do
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                started=yes
                break
            fi
            kill -0 "$ORDO_XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        [ -n "$started" ] && break
        # Another run may have taken the same number a moment earlier: try the next one.
        echo "Xvfb did not start on :$n (attempt $attempt); its log:" >&2
        sed 's/^/    /' "$logs/xvfb.log" >&2
        kill "$ORDO_XVFB_PID" 2>/dev/null || true
        wait "$ORDO_XVFB_PID" 2>/dev/null || true
        ORDO_XVFB_PID=""
        n=$((n + 1))
    done
    [ -n "$started" ] || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$n"

    # A window manager, as on any desktop: title bars, the focus handed back when a dialog closes,
    # and none of the X errors the toolkit provokes on a bare server.
    # Tried a few times: a display that has just answered one client may still refuse the next.
    for attempt in 1 2 3; do
        openbox --sm-disable >"$logs/openbox.log" 2>&1 &
        ORDO_WM_PID=$!
        for _ in $(seq 1 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
            kill -0 "$ORDO_WM_PID" 2>/dev/null || break
            sleep 0.1
        done
        echo "openbox did not start on $DISPLAY (attempt $attempt); its log:" >&2
        sed 's/^/    /' "$logs/openbox.log" >&2
        kill "$ORDO_WM_PID" 2>/dev/null || true
        wait "$ORDO_WM_PID" 2>/dev/null || true
        ORDO_WM_PID=""
        sleep 0.5
    done
    echo "openbox did not start; Xvfb's log:" >&2
    sed 's/^/    /' "$logs/xvfb.log" >&2
    return 1
}

ordo_stop_display()
{
    [ -n "$ORDO_WM_PID" ] && kill "$ORDO_WM_PID" 2>/dev/null || true
    [ -n "$ORDO_XVFB_PID" ] && kill "$ORDO_XVFB_PID" 2>/dev/null || true
    ORDO_WM_PID=""
    ORDO_XVFB_PID=""
}
