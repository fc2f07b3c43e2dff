#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked keyring, so
# tests reach a real Secret Service without touching the user's own keyring.
# The command's exit status is this script's. The keyring daemon and its
# home are removed afterwards (hence no exec: the trap must still run).
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Tests that need the private keyring check this before touching any keychain.
export VELMORA_PRIVATE_KEYRING=1

status=0
dbus-run-session -- bash -c '
  # The daemon reads the new keyring'"'"'s password on stdin, creates and
  # unlocks it and serves org.freedesktop.secrets on this private bus.
  if ! printf "test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null; then
    echo "with-keyring: gnome-keyring-daemon did not start" >&2
  fi
  # It claims the name on the bus just after returning: wait for it (up to
  # 5 s), and keep its pid, for it may outlive a short-lived bus.
  daemon=
  for _ in $(seq 50); do
    daemon=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
               org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null \
             | awk "{print \$2}") || daemon=
    [ -n "$daemon" ] && break
    sleep 0.1
  done
  if [ -z "$daemon" ]; then
    echo "with-keyring: no Secret Service on the private bus" >&2
  fi
  status=0
  "$@" || status=$?
  if [ -n "$daemon" ]; then kill "$daemon" 2>/dev/null || true; fi
  exit "$status"' bash "$@" 2> >(grep --line-buffered -v "Failed to set fd limit" >&2) || status=$?
exit "$status"
