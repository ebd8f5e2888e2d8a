#!/usr/bin/env bash
# The installer under Wine: a silent install lays out both programs (each with the icon and the
# version resource), a Start-menu entry and an entry under "Apps & features"; the installed
# editor starts from there and keeps its settings under %APPDATA%; a silent uninstall removes
# everything it installed and leaves those settings.
source "$(dirname "$0")/wine_lib.sh"
installer="$E2E_BUILD_DIR/package/vint-ordo-1.18-win64.exe"
[ -f "$installer" ] || e2e_fail "no installer at $installer (scripts/package-windows makes it)"
E2E_TMP="$(mktemp -d "${TMPDIR:-/tmp}/ordo-wine-installer.XXXXXX")"
trap e2e_cleanup EXIT

folder="$WINEPREFIX/drive_c/Program Files/Tastrobox Vint Ordo"
windows_folder='C:\Program Files\Tastrobox Vint Ordo'
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tastrobox Vint Ordo"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tastrobox Vint Ordo'
settings="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/OrlotechSound/Qrel/Qrel.conf"
rm -rf "$(dirname "$(dirname "$settings")")"

# registry_value NAME: a value of the uninstall entry, or nothing.
registry_value()
{
    "$WINE_RUN" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}

"$WINE_RUN" "$installer" /S >"$E2E_TMP/install.log" 2>&1 || { cat "$E2E_TMP/install.log" >&2; e2e_fail "the silent install failed"; }
for file in vint-ordo.exe vint-ordo-cli.exe Uninstall.exe LICENSE.txt; do
    [ -f "$folder/$file" ] || e2e_fail "the install lacks $file"
done
[ -f "$menu/Tastrobox Vint Ordo.lnk" ] || e2e_fail "no Start-menu entry: $(ls "$menu" 2>&1)"
[ "$(registry_value DisplayName)" = "Tastrobox Vint Ordo" ] || e2e_fail "Apps & features entry: $(registry_value DisplayName)"
[ "$(registry_value DisplayVersion)" = "1.18" ] || e2e_fail "Apps & features version: $(registry_value DisplayVersion)"
[ "$(registry_value UninstallString)" = "\"$windows_folder\\Uninstall.exe\"" ] ||
    e2e_fail "Apps & features uninstaller: $(registry_value UninstallString)"
[ "$(registry_value DisplayIcon)" = "$windows_folder\\vint-ordo.exe" ] || e2e_fail "Apps & features icon: $(registry_value DisplayIcon)"
e2e_log "installed in $folder, with its Start-menu entry and its Apps & features entry"

for program in vint-ordo vint-ordo-cli; do
    resources="$(python3 "$WINE_HERE/pe_resources.py" "$folder/$program.exe")"
    # (Not echo piped into grep -q: grep leaves at the first match, and the echo that then meets
    # a closed pipe fails the pipeline.)
    grep -qx "icon 16 24 32 48 64 128 256" <<<"$resources" || e2e_fail "$program.exe: no program icon: $resources"
    grep -qx "file version 1.18.0.0" <<<"$resources" || e2e_fail "$program.exe: file version: $resources"
    grep -qx "ProductVersion 1.18" <<<"$resources" || e2e_fail "$program.exe: product version: $resources"
    # Nothing but Windows' own libraries.
    imports="$(x86_64-w64-mingw32-objdump -p "$folder/$program.exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')"
    for dll in $imports; do
        [ -f "$WINEPREFIX/drive_c/windows/system32/$dll" ] || e2e_fail "$program.exe needs $dll, which is not part of Windows"
    done
    e2e_log "$program.exe: icon and version 1.18; needs only $imports"
done
[ "$("$WINE_RUN" "$windows_folder\\vint-ordo-cli.exe" --version)" = "vint-ordo-cli 1.18" ] || e2e_fail "the installed tool's --version"
version="$("$WINE_RUN" "$windows_folder\\vint-ordo.exe" --version 2>&1)"
[ "$version" = "vint-ordo 1.18" ] || e2e_fail "the installed editor's --version: $version"

# The installed editor, with its settings where Windows keeps them.
env -u ORDO_SETTINGS_DIR ORDO_MIDI=virtual "$WINE_RUN" "$windows_folder\\vint-ordo.exe" >"$E2E_TMP/app-1.log" 2>&1 &
E2E_APP_PID=$!
win="$(e2e_wait_window "$E2E_TITLE" 60)"
e2e_screenshot installed-editor "$win"
e2e_key "$win" Escape
e2e_wait_exit 30
[ -s "$settings" ] || e2e_fail "no settings at $settings"
e2e_log "the installed editor kept its settings in $settings"

"$WINE_RUN" "$windows_folder\\Uninstall.exe" /S >"$E2E_TMP/uninstall.log" 2>&1 || e2e_fail "the silent uninstall failed"
# The uninstaller hands over to a copy of itself and returns at once: wait for its work.
for _ in $(seq 1 300); do
    [ ! -e "$folder" ] && [ ! -e "$menu" ] && [ -z "$(registry_value DisplayName)" ] && break
    sleep 0.1
done
[ ! -e "$folder" ] || e2e_fail "the uninstall left $(ls "$folder")"
[ ! -e "$menu" ] || e2e_fail "the uninstall left the Start-menu entry"
[ -z "$(registry_value DisplayName)" ] || e2e_fail "the uninstall left the Apps & features entry"
[ -s "$settings" ] || e2e_fail "the uninstall removed the user's settings"
e2e_log "uninstalled; the settings stay"
echo "PASS"
