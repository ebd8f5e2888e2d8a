#!/usr/bin/env bash
# One editor per user: two users' editors run side by side, and a second start of a user reaches
# that user's own running editor. What another user made first in the shared folders (the
# toolkit's lock under /var/tmp, pipes under the old hand-over names in /tmp, a folder under the
# name of the user's own fallback folder, with a socket and a lock in it) neither keeps the
# editor from starting nor hears from it.
#
# The other user is a uid without an account (4242), through setpriv. The test runs in a mount
# namespace of its own, where /tmp and /var/tmp are empty folders shared by all like the real
# ones, so that nothing made here reaches another program on the machine.
set -euo pipefail
other_uid=4242

if [ -z "${E2E_PRIVATE_SHARED_FOLDERS:-}" ]; then
    [ "$(id -u)" = 0 ] || { echo "SKIPPED: needs root to act as a second user"; exit 77; }
    command -v setpriv >/dev/null || { echo "SKIPPED: setpriv is missing"; exit 77; }
    unshare --mount --propagation private true 2>/dev/null ||
        { echo "SKIPPED: no mount namespace of the test's own here"; exit 77; }
    # The X display stays reachable through its abstract socket.
    exec unshare --mount --propagation private env E2E_PRIVATE_SHARED_FOLDERS=1 bash -c \
        'mount -t tmpfs -o mode=1777 tmpfs /tmp && mount -t tmpfs -o mode=1777 tmpfs /var/tmp && exec bash "$0"' \
        "$0"
fi

source "$(dirname "$0")/lib.sh"
e2e_setup
title="$E2E_TITLE"

# The other user's files live in a folder of theirs inside the test's own.
chmod 711 "$E2E_TMP"
other="$E2E_TMP/other"
mkdir -p "$other/home" "$other/settings" "$other/run"
chmod 700 "$other/run"
chown -R "$other_uid:$other_uid" "$other"
# A command run as the other user; setpriv becomes the command, so that $! names it.
as_other=(setpriv --reuid="$other_uid" --regid="$other_uid" --clear-groups)

helper_pids=()
stop_helpers()
{
    local pid
    for pid in "${helper_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${helper_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap 'status=$?; stop_helpers; e2e_cleanup $status' EXIT

# The visible editor window of one process.
window_of()
{
    xdotool search --all --onlyvisible --pid "$1" --name "^$title\$" 2>/dev/null | head -n 1 || true
}
wait_window_of()
{
    local id=""
    for _ in $(seq 1 300); do
        id="$(window_of "$1")"
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$1" 2>/dev/null || { cat "$2" >&2 || true; e2e_fail "the editor ($1) ended without a window"; }
        sleep 0.1
    done
    e2e_fail "the editor ($1) showed no window"
}

# 1. The other user comes first and lays hold of every shared name.
lock_holder="$other/holder.py"
cat >"$lock_holder" <<'EOF'
import fcntl, os, socket, sys, time
# argv: the toolkit's lock file, the folder under the user's fallback name, the file for what arrives
juce_lock, fallback, record = sys.argv[1:4]
with open(juce_lock, "a+") as f:
    os.chmod(juce_lock, 0o666)
    fcntl.lockf(f, fcntl.LOCK_EX)  # the toolkit's kind of lock
    os.makedirs(fallback, exist_ok=True)
    os.chmod(fallback, 0o777)
    held = open(os.path.join(fallback, "vint-ordo.lock"), "a+")
    os.chmod(held.name, 0o666)
    fcntl.flock(held, fcntl.LOCK_EX)
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    path = os.path.join(fallback, "vint-ordo.socket")
    listener.bind(path)
    os.chmod(path, 0o666)
    listener.listen(8)
    print("ready", flush=True)
    while True:
        connection, _ = listener.accept()
        with open(record, "ab") as out:
            out.write(b"connection\n")
            connection.settimeout(2)
            try:
                out.write(connection.recv(65536))
            except OSError:
                pass
        connection.close()
EOF
"${as_other[@]}" /usr/bin/python3 "$lock_holder" "/var/tmp/juceAppLock_Tastrobox Vint Ordo" "/tmp/vint-ordo-0" \
    "$other/socket-received" >"$other/holder.log" 2>&1 &
helper_pids+=($!)
for _ in $(seq 1 100); do grep -q ready "$other/holder.log" && break; sleep 0.1; done
grep -q ready "$other/holder.log" || { cat "$other/holder.log" >&2; e2e_fail "the other user's holder did not start"; }

# Pipes under the old hand-over names, open to all, each read by the other user.
for end in in out; do
    "${as_other[@]}" mkfifo -m 666 "/tmp/TastroboxVintOrdo_root_$end"
    "${as_other[@]}" bash -c 'exec 3<>"$1"; exec cat <&3 >"$2"' reader "/tmp/TastroboxVintOrdo_root_$end" \
        "$other/fifo-$end-received" &
    helper_pids+=($!)
done

# The other user's own editor, with a runtime folder of theirs.
"${as_other[@]}" env HOME="$other/home" XDG_RUNTIME_DIR="$other/run" ORDO_SETTINGS_DIR="$other/settings" \
    ORDO_VIRTUAL_STATE="$other/state.json" ORDO_MIDI_CAPTURE="$other/capture.txt" \
    "$E2E_APP" >"$other/editor.log" 2>&1 &
other_pid=$!
helper_pids+=("$other_pid")
other_window="$(wait_window_of "$other_pid" "$other/editor.log")"
e2e_log "the other user's editor: window $other_window"

# 2. This user's editor starts beside it, in its own runtime folder.
e2e_start
own_window="$(wait_window_of "$E2E_APP_PID" "$E2E_APP_LOG")"
[ "$own_window" != "$other_window" ] || e2e_fail "both editors share a window"
e2e_screenshot two-users

# 3. A second start of this user hands over to this user's editor: it ends, opens no window of
# its own, and the first window gets the focus back from another client.
xmessage -name focus-thief "focus thief" &
helper_pids+=($!)
thief=$(e2e_wait_window "focus-thief")
xdotool windowfocus --sync "$thief"
timeout 20 "$E2E_APP" --some-argument >"$E2E_TMP/second.log" 2>&1 || e2e_fail "the second start failed or hung"
for _ in $(seq 1 50); do
    [ "$(xdotool getwindowfocus)" = "$own_window" ] && break
    sleep 0.1
done
[ "$(xdotool getwindowfocus)" = "$own_window" ] || e2e_fail "this user's editor did not get the focus back"
count=$(xdotool search --onlyvisible --name "^$title\$" | wc -l)
[ "$count" = 2 ] || e2e_fail "$count editor windows after the second start, expected the two users' own"
kill -0 "$other_pid" 2>/dev/null || e2e_fail "the other user's editor ended"

# 4. Without a runtime folder the user's fallback folder is the other user's: the editor still
# starts (alone, without a hand-over), and says nothing to the other user's socket.
env -u XDG_RUNTIME_DIR ORDO_SETTINGS_DIR="$E2E_TMP/settings-fallback" "$E2E_APP" >"$E2E_TMP/fallback.log" 2>&1 &
fallback_pid=$!
helper_pids+=("$fallback_pid")
wait_window_of "$fallback_pid" "$E2E_TMP/fallback.log" >/dev/null
e2e_log "started with the fallback folder taken by the other user"

# Nothing of this user's reached the other user's pipes, lock folder or socket.
sleep 1
for file in fifo-in-received fifo-out-received socket-received; do
    if [ -s "$other/$file" ]; then
        e2e_fail "the other user received something ($file): $(head -c 200 "$other/$file" | od -c | head -n 3)"
    fi
done
[ "$(stat -c '%u %a' /tmp/vint-ordo-0)" = "$other_uid 777" ] ||
    e2e_fail "the other user's folder changed: $(stat -c '%u %a' /tmp/vint-ordo-0)"
echo "PASS"
