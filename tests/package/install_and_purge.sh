#!/usr/bin/env bash
# Installs the package built by the build check for real, the way a user would (apt-get install
# ./<deb>), runs the installed programs, opens the editor from the desktop entry's Exec line,
# and purges the package, checking that nothing of it is left. Only where that is possible and
# harmless: as root, with apt, and when the package is not already installed on this machine.
# Usage: install_and_purge.sh <source folder> <application id>
set -euo pipefail
source="$1" id="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }

[ "$(id -u)" = "0" ] || skip "installing needs root"
command -v apt-get >/dev/null || skip "no apt-get on this machine"
if dpkg-query -W -f='${Status}' vint-ordo 2>/dev/null | grep -q "ok installed"; then
    skip "vint-ordo is already installed here; the check will not replace or remove it"
fi
[ -n "${DISPLAY:-}" ] || fail "no X display to open the editor on (run under scripts/test)"

arch=$(dpkg --print-architecture)
deb="$source/build-release/package/vint-ordo_1.18_$arch.deb"
[ -f "$deb" ] || fail "no package at $deb"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ordo-package.XXXXXX")
editor_pid=""
cleanup()
{
    [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null
    if dpkg-query -W -f='${Status}' vint-ordo 2>/dev/null | grep -q "ok installed"; then
        apt-get purge -y -qq vint-ordo >/dev/null 2>&1 || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
apt_options=(-y -qq --no-install-recommends -o DPkg::Lock::Timeout=300)

DEBIAN_FRONTEND=noninteractive apt-get install "${apt_options[@]}" "$deb" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log" >&2; fail "apt-get install failed"; }
dpkg -L vint-ordo >"$tmp/files"

[ "$(command -v vint-ordo-cli)" = "/usr/bin/vint-ordo-cli" ] || fail "vint-ordo-cli is not on the PATH"
[ "$(vint-ordo-cli --version)" = "vint-ordo-cli 1.18" ] || fail "installed vint-ordo-cli --version: $(vint-ordo-cli --version)"
[ "$(vint-ordo --version)" = "vint-ordo 1.18" ] || fail "installed vint-ordo --version"

# The desktop entry's command, as a menu would run it (field codes such as %f dropped).
entry="/usr/share/applications/$id.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$entry" | head -n 1 | sed 's/ *%[fFuUick]//g')
[ -n "$exec_line" ] || fail "no Exec line in $entry"
read -r -a command <<<"$exec_line"
title="Tastrobox Vint Ordo V1.18"
mkdir -p "$tmp/settings"
# The program allows one instance per user, kept in the user's runtime folder: one of this test's
# own, so that an editor started elsewhere by the same user is not this one. Should a start still
# hand over to another and end at once with status 0, try again, bounded, until one stays.
mkdir -m 700 "$tmp/run"
export XDG_RUNTIME_DIR="$tmp/run"
window=""
for _ in $(seq 1 120); do
    ORDO_SETTINGS_DIR="$tmp/settings" ORDO_MIDI=virtual "${command[@]}" >"$tmp/editor.log" 2>&1 &
    editor_pid=$!
    for _ in $(seq 1 300); do
        window=$(xdotool search --onlyvisible --pid "$editor_pid" --name "^$title\$" 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && break
        kill -0 "$editor_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$window" ] && break
    if ! kill -0 "$editor_pid" 2>/dev/null; then
        status=0
        wait "$editor_pid" || status=$?
        editor_pid=""
        [ "$status" = "0" ] || { cat "$tmp/editor.log" >&2; fail "the installed editor ended with status $status"; }
        sleep 1
        continue
    fi
    break
done
[ -n "$window" ] || { cat "$tmp/editor.log" >&2; fail "the installed editor opened no window"; }
echo "-- \"${command[*]}\" opened window $window"
kill "$editor_pid"
wait "$editor_pid" 2>/dev/null || true
editor_pid=""

DEBIAN_FRONTEND=noninteractive apt-get purge "${apt_options[@]}" vint-ordo >"$tmp/purge.log" 2>&1 ||
    { cat "$tmp/purge.log" >&2; fail "apt-get purge failed"; }
if dpkg-query -W -f='${Status}' vint-ordo 2>/dev/null | grep -q "installed"; then
    fail "dpkg still knows vint-ordo after the purge: $(dpkg-query -W -f='${Status}' vint-ordo)"
fi
while read -r path; do
    # Folders the package shared with others (/usr/share, ...) stay; its own files must go.
    [ -d "$path" ] && continue
    [ ! -e "$path" ] || fail "$path is left after the purge"
done <"$tmp/files"
echo "PASS"
