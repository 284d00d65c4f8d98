#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages needed to build Parlo, run its tests and open the demo.
# Does nothing when all of them are present; uses sudo (for apt-get only) when not run as root.
set -eu

PACKAGES="
qt6-base-dev
qt6-declarative-dev
qt6-speech-dev
qt6-speech-speechd-plugin
qt6-speech-flite-plugin
qt6-tools-dev
qt6-tools-dev-tools
qt6-l10n-tools
qt6-translations-l10n
gettext
libenchant-2-dev
libpcre2-dev
hunspell-en-us
hunspell-de-de
aspell-en
iso-codes
cmake
ninja-build
g++
pkg-config
clang
clang-format
doxygen
libclang-rt-14-dev
xvfb
xdotool
netpbm
x11-apps
xauth
fonts-dejavu-core
adwaita-icon-theme
libgl-dev
libxml2-dev
"
# qt6-declarative-dev: the TextToSpeech CMake package asks for it.
# qt6-translations-l10n: Qt's own texts (standard buttons) in German and Polish for the demo.
# libxml2-dev: an HTML parser that reads the rich-text export back in the tests.
# libxml2-dev: an HTML parser that reads the rich text export back in the tests.
# adwaita-icon-theme: the demo's tool-bar icons where no desktop names a theme (PNG, no SVG
# plugin needed).
# doxygen: the API reference, whose warnings fail the tests.
# iso-codes: language and country names, and their translations, for the dictionary names.
# xdotool, x11-apps, netpbm: real key and mouse events, screenshots (xwd) and their PNGs when
# driving the demo under Xvfb.

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "install-deps: this script knows Debian's packages only; install the equivalents of:" >&2
    echo "$PACKAGES" | tr "\n" " " >&2; echo >&2
    exit 1
fi

missing=""
for package in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done

if [ -z "$missing" ]; then
    echo "install-deps: all packages are installed."
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "install-deps: missing packages:$missing" >&2
    echo "install-deps: run this script as root or install sudo." >&2
    exit 1
fi

echo "install-deps: installing$missing"
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update
# shellcheck disable=SC2086 # the list is meant to split into words
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
