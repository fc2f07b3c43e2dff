#!/usr/bin/env bash
# Runs the Windows test programs under wine64 in a private prefix.
#   wine-test.sh setup   PREFIX            make the prefix once
#   wine-test.sh run     PREFIX PROGRAM... run a program in it
#   wine-test.sh cleanup PREFIX            stop its wine server
# Mono and Gecko are turned off, so nothing is ever downloaded or asked for.
set -euo pipefail

mode=$1
export WINEPREFIX=$2
shift 2
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=${VELMORA_WINE64:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
server=$(command -v wineserver || echo /usr/lib/wine/wineserver64)

# Windows need an X server; outside one, start a private one large enough for
# a 1920 x 1080 window.
if [ -z "${DISPLAY:-}" ] && [ "$mode" != cleanup ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$mode" "$WINEPREFIX" "$@"
fi

case "$mode" in
  setup)
    if [ ! -e "$WINEPREFIX/.velmora-ready" ]; then
      rm -rf "$WINEPREFIX"
      "$wine" wineboot --init
      # Unmanaged windows: without a window manager, wine otherwise waits
      # about two seconds for each window to be mapped and unmapped.
      "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
      "$server" -w
      touch "$WINEPREFIX/.velmora-ready"
    fi
    ;;
  run)
    "$wine" "$@"
    ;;
  cleanup)
    "$server" -k 2>/dev/null || true
    ;;
  *)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
