#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs. Does nothing when all are present.
# usage: install-deps.sh [test|build|package|extras]
#   test (the default): what building the program and running the whole suite need (`make test`)
#   build: only what building and running the program need (a -DBUILD_TESTING=OFF build)
#   package: build, and what `make package` needs to make the Debian package
#   extras: test, and what the benchmarks' peer tools, the editor-component trial and the fuzzers need
set -euo pipefail
what=${1:-test}

build=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-multimedia-dev qt6-webengine-dev
  libcurl4-openssl-dev libssl-dev libpcre2-dev libfontconfig-dev
  libxcb1-dev libxcb-keysyms1-dev libx11-dev libx11-xcb-dev
  # What the program loads at run time: platform and image plugins, the music player's GStreamer
  # elements, Qt's own translations (its dialogs), a CJK font for the captions.
  qt6-qpa-plugins qt6-image-formats-plugins gstreamer1.0-plugins-good gstreamer1.0-plugins-base
  qt6-translations-l10n
  # lupdate and lrelease build the English translation of the captions.
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  fonts-noto-cjk
  # The icon's sizes are rendered from its drawing at build time.
  librsvg2-bin
)
tests=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick openssl python3
  # Window managers, for the tests that try the windows as a desktop stacks and focuses them
  # (xfwm4 keeps its settings on a session bus).
  openbox xfwm4 dbus-bin
  # The desktop entry, metainfo and file types are validated with the desktop's own tools.
  desktop-file-utils appstream shared-mime-info
)
case "$what" in
  build) packages=("${build[@]}") ;;
  test) packages=("${build[@]}" "${tests[@]}") ;;
  # dpkg-shlibdeps (dpkg-dev) and file find the package's library dependencies.
  package) packages=("${build[@]}" dpkg-dev file) ;;
  extras) packages=("${build[@]}" "${tests[@]}" pcre2-utils jq nodejs clang libclang-rt-14-dev clang-format ripgrep
    libqscintilla2-qt6-dev) ;;
  *)
    echo "usage: $0 [test|build|package|extras]" >&2
    exit 2
    ;;
esac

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
