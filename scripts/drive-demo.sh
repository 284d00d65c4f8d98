#!/bin/sh
# SPDX-License-Identifier: MIT
# Drives the demo word processor under Xvfb with real key and mouse events (xdotool), as a new
# user would: types a heading, a bold word, a link through the link dialog, a nested list, uses
# the format painter, saves, and reopens the file in English, German and Polish. Screenshots of
# each step go to the output directory.
# Usage: scripts/drive-demo.sh [output-dir] (default /tmp/parlo-drive). The build directory is
# $PARLO_BUILD_DIR, by default ./build; the program is built if needed.
# Needs Xvfb, xdotool, xwd and netpbm (scripts/install-deps.sh).
set -eu
out=$(mkdir -p "${1:-/tmp/parlo-drive}" && cd "${1:-/tmp/parlo-drive}" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
build=${PARLO_BUILD_DIR:-$src/build}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$src" -B "$build" -G Ninja
fi
cmake --build "$build" --target parlo-editor
tmp=$(mktemp -d)
display=:$((70 + $$ % 20))
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
editor=
cleanup() {
    [ -n "$editor" ] && kill "$editor" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
export DISPLAY="$display"
sleep 1
mkdir -p "$tmp/home"
document="$tmp/home/shopping.html"

# The root window lacks the popups (menus, combo lists) here, so every visible window is pasted
# over it at its place, bottom of the stack first; the picture is the main window's area.
shot() {
    xwd -root -silent | xwdtopnm 2>/dev/null >"$tmp/root.pnm"
    for w in $(xwininfo -root -children | awk '/^ +0x/ {print $1}' | tac); do
        info=$(xwininfo -id "$w")
        echo "$info" | grep -q "Map State: IsViewable" || continue
        x=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
        y=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
        xwd -id "$w" -silent | xwdtopnm 2>/dev/null >"$tmp/w.pnm" || continue
        pnmpaste "$tmp/w.pnm" "$x" "$y" "$tmp/root.pnm" >"$tmp/r.pnm" 2>/dev/null \
            && mv "$tmp/r.pnm" "$tmp/root.pnm"
    done
    pnmcut -left 0 -top 0 -width 900 -height 600 "$tmp/root.pnm" | pnmtopng >"$out/$1.png"
    echo "$out/$1.png: $(title)"
}
title() {
    for w in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
        xprop -id "$w" WM_NAME 2>/dev/null | sed -n 's/.*"\(.*Parlo.*\)"$/\1/p'
    done | head -n 1
}
key() { xdotool key --delay 80 "$@"; sleep 0.4; }
type() { xdotool type --delay 30 "$1"; sleep 0.3; }
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.5; }

start() {
    env -u LC_ALL -u LANGUAGE LANG=C.UTF-8 HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/config" \
        XDG_DATA_HOME="$tmp/home/data" XDG_RUNTIME_DIR="$tmp" QT_QPA_PLATFORM=xcb \
        ASAN_OPTIONS=detect_leaks=0 "$build/bin/parlo-editor" --language "$1" >"$tmp/editor.log" 2>&1 &
    editor=$!
    sleep 2
    click 600 400
}
quit() {
    key ctrl+q
    sleep 1
    if kill -0 "$editor" 2>/dev/null; then
        echo "the editor did not quit" >&2
        exit 1
    fi
    editor=
}

# Without a window manager, the window under the pointer has no keyboard focus after a dialog
# closes; a click in the text gives it back, as a window manager would.
start en
type "Shopping list"
click 292 72 # heading level box
key Down Return # Title
click 600 400
key ctrl+End Return
type "Buy these today"
key ctrl+shift+Left ctrl+b End Return
type "See the shop website"
key ctrl+shift+Left
key alt+i Return # Insert > Link
shot en-1-link-dialog
type "https://example.org/shop"
key Return
click 600 400
key ctrl+End Return
click 386 72 # list style box
key Down Return # Disc
click 600 400
key ctrl+End
type "Fruit"
key Return Tab
type "Apples"
key Return
type "Pears"
key Return Return
type "Bread"
shot en-2-nested-list
click 95 181 # in the bold "today"
click 459 38 # Format Painter
xdotool mousemove 52 251 mousedown 1 mousemove 70 251 mousemove 92 251 mouseup 1
sleep 0.5
shot en-3-format-painter
key ctrl+s
shot en-4-save-dialog
type "$document"
key Return
click 600 400
key ctrl+End Return
type "Milk"
key ctrl+q
shot en-5-quit-asks
key Escape
click 600 400
key ctrl+s
quit

for lang in en de pl; do
    start "$lang"
    key ctrl+o
    type "$document"
    key Return
    click 600 400
    shot "$lang-6-reopened"
    case $lang in
        en) key alt+o ;;
        *) key alt+f ;;
    esac
    shot "$lang-7-format-menu"
    key Escape Escape
    click 119 195 # in the link
    case $lang in
        pl) key alt+w Return ;;
        *) key alt+i Return ;;
    esac
    shot "$lang-8-link-dialog"
    key Escape
    click 600 400
    type "x"
    key ctrl+q
    shot "$lang-9-quit-asks"
    key Escape
    click 600 400
    key ctrl+z # back to the saved state: quitting no longer asks
    quit
done
