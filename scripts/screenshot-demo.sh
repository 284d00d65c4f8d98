#!/bin/sh
# SPDX-License-Identifier: MIT
# Saves screenshots of the demo editor (English and German) under Xvfb: misspelt words marked,
# the suggestions menu, the find dialog, a found match, the replace and spell-check dialogs.
# Usage: scripts/screenshot-demo.sh [output-dir] (default /tmp/parlo-shots).
# The build directory is $PARLO_BUILD_DIR, by default ./build; the program is built if needed.
set -eu
out=${1:-/tmp/parlo-shots}
src=$(cd "$(dirname "$0")/.." && pwd)
build=${PARLO_BUILD_DIR:-$src/build}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$src" -B "$build" -G Ninja
fi
cmake --build "$build" --target parlo-editor-shots
mkdir -p "$out"
# A UTF-8 locale so that the catalogues are used; no user settings leak in. Leak checking (in a
# sanitizer build) is off: the xcb platform leaves D-Bus buffers behind, and this is no test.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
env -u LC_ALL -u LANGUAGE LANG=C.UTF-8 HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" \
    XDG_RUNTIME_DIR="$tmp" QT_QPA_PLATFORM=xcb \
    ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/parlo-editor-shots" "$out"
