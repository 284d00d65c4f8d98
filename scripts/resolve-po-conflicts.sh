#!/bin/sh
# SPDX-License-Identifier: MIT
# During a merge or rebase that conflicts in po/: keeps every translation of both sides, then
# extracts the messages again so the catalogues match the merged sources.
#   scripts/resolve-po-conflicts.sh BUILD_DIR
# BUILD_DIR is any configured build tree of this checkout (it runs its parlo6-pot target).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: resolve-po-conflicts.sh BUILD_DIR}
cd "$root"
tmp=$(mktemp -d)
for po in $(git diff --name-only --diff-filter=U -- 'po/*.po' 'examples/*/po/*.po'); do
    git show ":2:$po" >"$tmp/ours.po"
    git show ":3:$po" >"$tmp/theirs.po"
    # Both sides' entries; where both translate one message, this side's wins.
    msgcat --use-first --no-wrap "$tmp/ours.po" "$tmp/theirs.po" -o "$po"
    git add "$po"
done
for pot in $(git diff --name-only --diff-filter=U -- '*.pot'); do
    git checkout --ours -- "$pot" 2>/dev/null || git show ":2:$pot" >"$pot"
    git add "$pot"
done
rm -rf "$tmp"
cmake --build "$build" --target parlo6-pot
git add po
if [ -d examples/parlo-editor/po ]; then
    cmake --build "$build" --target parlo-editor-pot && git add examples/parlo-editor/po
fi
echo "resolve-po-conflicts: catalogues merged and re-extracted; check 'git diff --cached po'"
