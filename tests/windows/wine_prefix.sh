# The Wine prefix the Windows tests run in (sourced by scripts/test-windows).
# wine_prefix_start FOLDER makes a new 64-bit prefix there and starts its server for the run;
# wine_prefix_stop ends everything that runs in it.

# wine_prefix_start FOLDER
wine_prefix_start()
{
    export WINEPREFIX="$1"
    export WINEARCH=win64
    export WINEDEBUG=-all
    # No debugger (a crash fails the test at once), and no offer to install Wine's .NET and
    # browser engines, which nothing here uses.
    export WINEDLLOVERRIDES="winedbg.exe=d;mscoree,mshtml="
    [ -n "${DISPLAY:-}" ] || { echo "the Wine prefix needs the tests' display (DISPLAY)" >&2; return 1; }
    # A prefix left by an earlier run holds that run's installs and settings: start afresh.
    if [ -d "$WINEPREFIX" ]; then
        WINEPREFIX="$WINEPREFIX" wineserver -k >/dev/null 2>&1 || true
        rm -rf "$WINEPREFIX"
    fi
    # One server for the whole run, started first and with its output elsewhere: started by a
    # test, it would hold the test runner's pipe open after the test.
    mkdir -p "$WINEPREFIX"
    wineserver -p >/dev/null 2>&1
    /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
    # The toolkit's default typefaces under Wine are families this machine lacks; without these
    # the editor's text falls back to another face. No sound driver: this machine has no sound
    # card, and Wine's would only complain of it. Settings of the test prefix, not of the program.
    cat >"$WINEPREFIX/ordo-test.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Bitstream Vera Sans"="DejaVu Sans"
"Bitstream Vera Serif"="DejaVu Serif"
"Bitstream Vera Sans Mono"="DejaVu Sans Mono"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Audio"=""
REG
    /usr/lib/wine/wine64 regedit /S "$(wine_windows_path "$WINEPREFIX/ordo-test.reg")" >/dev/null 2>&1
    # Wine's helper programs likewise.
    /usr/lib/wine/wine64 cmd /c exit >/dev/null 2>&1
}

wine_prefix_stop()
{
    [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
}

# wine_windows_path PATH: the Windows name of a file of this machine (Wine's drive Z: is /).
wine_windows_path()
{
    local path="$1"
    printf 'Z:%s' "${path//\//\\}"
}
