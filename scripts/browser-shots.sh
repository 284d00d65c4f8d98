#!/bin/sh
# SPDX-License-Identifier: MIT
# Pictures an HTML file in the rich text edit and its clean export in headless Chromium, side
# by side in one PNG, to see that a browser shows the export as the editor does.
#   scripts/browser-shots.sh BUILD_DIR IN.html OUT.png
# Needs Debian's chromium and imagemagick.
set -eu
build=$1
input=$2
output=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$build/bin/parlo-rich-shots" "$input" "$work/editor.png" \
    "$work/clean.html" 2>/dev/null
# Chromium refuses to run as root inside its sandbox; the page is our own export.
chromium --no-sandbox --headless --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$work/profile" \
    --window-size=560,560 --screenshot="$work/browser.png" "file://$work/clean.html" \
    >/dev/null 2>&1
/usr/bin/convert "$work/editor.png" \( "$work/browser.png" -gravity north -background white \
    -splice 0x28 -pointsize 14 -annotate +0+6 'Chromium reading toCleanHtml()' \) \
    -background white +append "$output"
