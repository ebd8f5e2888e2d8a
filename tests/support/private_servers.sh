#!/usr/bin/env bash
# Private MIDI servers for the tests and the benchmarks, both at 48 kHz with periods of 256
# frames, started as plain processes that nobody else uses. Source it; the caller stops what it
# started (the PIDs below) in its own exit trap.
#
# jackd2: the dummy driver needs no sound card, and "-r" (before -n) asks for no real-time
# scheduling. Without real-time scheduling a busy machine often wakes a client after its period
# has begun; in JACK's default asynchronous mode the server then runs on without it, and the
# MIDI of that period is read twice or lost. "-S" (synchronous) makes every period wait for
# every client.
#
# PipeWire: the stock configuration, a runtime folder (its socket) and a configuration folder of
# its own, so that neither a user's server nor a user's settings come into it; JACK programs
# reach it through pw-jack with XDG_RUNTIME_DIR naming that runtime folder. Without a sound card
# its own dummy driver runs the periods; their length is set at run time as a user sets it.

PRIVATE_JACKD_PID=""
PRIVATE_PIPEWIRE_PID=""

# start_private_jackd NAME LOG: starts the server and exports JACK_DEFAULT_SERVER=NAME.
start_private_jackd()
{
    export JACK_NO_START_SERVER=1
    export JACK_DEFAULT_SERVER="$1"
    JACK_NO_AUDIO_RESERVATION=1 jackd -S -r -n "$1" -d dummy -r 48000 -p 256 >"$2" 2>&1 &
    PRIVATE_JACKD_PID=$!
    for _ in $(seq 1 100); do jack_lsp >/dev/null 2>&1 && return 0; sleep 0.1; done
    cat "$2" >&2
    echo "jackd did not start" >&2
    return 1
}

# start_private_pipewire FOLDER LOG: starts the server with FOLDER/run as its runtime folder and
# prints nothing; XDG_RUNTIME_DIR=FOLDER/run then reaches it.
start_private_pipewire()
{
    command -v pipewire >/dev/null && command -v pw-jack >/dev/null ||
        { echo "PipeWire is missing (scripts/deps installs pipewire and pipewire-jack)" >&2; return 1; }
    local runtime="$1/run"
    mkdir -p "$runtime" "$1/config"
    chmod 700 "$runtime"
    # Two "Failed to connect to session bus" lines at start are harmless: there is no D-Bus here.
    env -u PIPEWIRE_REMOTE -u PIPEWIRE_RUNTIME_DIR XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$1/config" \
        pipewire >"$2" 2>&1 &
    PRIVATE_PIPEWIRE_PID=$!
    for _ in $(seq 1 100); do
        XDG_RUNTIME_DIR="$runtime" pw-jack jack_lsp >/dev/null 2>&1 && break
        sleep 0.1
    done
    XDG_RUNTIME_DIR="$runtime" pw-jack jack_lsp >/dev/null 2>&1 ||
        { cat "$2" >&2; echo "pipewire did not start" >&2; return 1; }
    # The same period as the private jackd2 (the stock one is 1,024 frames).
    XDG_RUNTIME_DIR="$runtime" pw-metadata -n settings 0 clock.force-quantum 256 >/dev/null
}

# stop_private_servers: ends the servers started here and waits for them.
stop_private_servers()
{
    local pid
    for pid in "$PRIVATE_JACKD_PID" "$PRIVATE_PIPEWIRE_PID"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    PRIVATE_JACKD_PID=""
    PRIVATE_PIPEWIRE_PID=""
}
