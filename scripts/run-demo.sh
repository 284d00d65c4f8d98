#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the library and the demo editor, and opens the demo.
# Extra arguments go to the demo (for example --language de).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="${PARLO_DEMO_BUILD_DIR:-$root/build-demo}"
jobs="${PARLO_JOBS:-$(nproc)}"

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPARLO_BUILD_EXAMPLES=ON -DPARLO_BUILD_TESTS=OFF -DPARLO_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j"$jobs" --target parlo-editor parlo6-translations

demo="$build/bin/parlo-editor"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run-demo: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)," >&2
    echo "run-demo: so the demo window cannot open. The demo is built at:" >&2
    echo "    $demo" >&2
    echo "run-demo: to run it on a virtual X display, use Xvfb:" >&2
    echo "    xvfb-run -a $0" >&2
    echo "run-demo: or take a picture of its window without any display:" >&2
    echo "    QT_QPA_PLATFORM=offscreen $demo --screenshot demo.png" >&2
    exit 2
fi
# With no file named, open the sample text, which has a few misspelt words to try the checker on.
if [ "$#" -eq 0 ]; then
    set -- "$root/examples/parlo-editor/sample.txt"
fi
exec "$demo" "$@"
