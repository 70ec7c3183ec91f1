#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs. Does nothing when all are present.
# `install-deps.sh extras` also installs what the benchmarks' peer tools and the fuzzers need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-multimedia-dev qt6-webengine-dev
  qt6-image-formats-plugins gstreamer1.0-plugins-good gstreamer1.0-plugins-base
  libcurl4-openssl-dev libssl-dev libpcre2-dev libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libxcb1-dev libxcb-keysyms1-dev libx11-dev libx11-xcb-dev
  qt6-translations-l10n
  xvfb xauth xdotool imagemagick
  fonts-noto-cjk
  librsvg2-bin desktop-file-utils appstream shared-mime-info
  openssl python3 ccache
)
if [ "${1:-}" = "extras" ]; then
  packages+=(pcre2-utils jq nodejs clang libclang-rt-14-dev clang-format)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
run() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "Need root (or sudo) to install: ${missing[*]}" >&2
    exit 1
  fi
}
run apt-get update
run env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
