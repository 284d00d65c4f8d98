#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs one test program headless with a private home, so no user setting leaks in or out.
set -u
tmp=$(mktemp -d "${TMPDIR:-/tmp}/parlo-test.XXXXXX") || exit 1
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
       XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# A real UTF-8 locale: gettext ignores LANGUAGE under the C locale.
export LANG=C.UTF-8
unset LC_ALL LC_MESSAGES LANGUAGE
"$@"
rc=$?
rm -rf "$tmp"
exit $rc
