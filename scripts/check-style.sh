#!/bin/sh
# SPDX-License-Identifier: MIT
# Fails when a C++ file of ours drifts from .clang-format or a file of ours lacks its licence line.
# Run from anywhere; reads the files git knows (tracked, or new and not ignored).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 2
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null 2>&1; then
    echo "check-style: $format not found (scripts/install-deps.sh installs it)" >&2
    exit 2
fi
if git rev-parse --git-dir >/dev/null 2>&1; then
    list() { git ls-files --cached --others --exclude-standard; }
else
    list() { find . -type f ! -path './build*' ! -path './.git/*' | sed 's|^\./||'; }
fi
status=0
for f in $(list | grep -E '\.(cpp|h)$'); do
    [ -f "$f" ] || continue
    if ! "$format" --dry-run --Werror "$f" >/dev/null 2>&1; then
        echo "check-style: $f is not formatted: run $format -i $f" >&2
        status=1
    fi
done
# Sources, scripts and build files carry the licence in their first lines.
for f in $(list | grep -E '\.(cpp|h|sh|cmake|in|supp)$|CMakeLists\.txt$|^\.ci/run$'); do
    [ -f "$f" ] || continue
    if ! head -n 3 "$f" | grep -q 'SPDX-License-Identifier: MIT'; then
        echo "check-style: $f has no SPDX-License-Identifier line" >&2
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "check-style: all files formatted and licensed"
exit "$status"
