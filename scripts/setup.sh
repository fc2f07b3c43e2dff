#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ccache lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6opengl6-dev
  qt6-httpserver-dev qt6-websockets-dev qt6-svg-dev qt6-multimedia-dev qt6-pdf-dev qt6-webengine-dev
  qt6-qpa-plugins qt6-image-formats-plugins libqt6svg6 qt6-translations-l10n
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  qtkeychain-qt6-dev libsodium-dev libqrencode-dev libzxing-dev librlottie-dev
  nlohmann-json3-dev libbenchmark-dev libcurl4-openssl-dev libglib2.0-dev
  fonts-noto-core fonts-noto-ui-core fonts-noto-color-emoji fonts-kacst fonts-hosny-amiri
  gnome-keyring dbus dbus-x11 libsecret-tools xvfb xauth xdotool openssl imagemagick poppler-utils valgrind
  mingw-w64 wine wine64 osslsigncode
)
# scripts/fuzz.sh also needs clang and its libFuzzer runtime.
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
