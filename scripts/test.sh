#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what is missing, then builds and runs every test headless:
#  1. when fuzz/ exists, the fuzz targets with clang and their short smoke runs;
#  2. the library, demo, benchmarks and the whole test suite with gcc under AddressSanitizer
#     and UndefinedBehaviorSanitizer.
# Exits non-zero when any build or test fails. PARLO_JOBS limits the parallel jobs.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
jobs="${PARLO_JOBS:-$(nproc)}"
test_build="${PARLO_TEST_BUILD_DIR:-$root/build-test}"
fuzz_build="${PARLO_FUZZ_BUILD_DIR:-$root/build-fuzz}"

"$root/scripts/install-deps.sh" || exit 1

# Headless whatever the caller's session: tests never open a real window.
export QT_QPA_PLATFORM=offscreen
status=0

if [ -f "$root/fuzz/CMakeLists.txt" ]; then
    echo "== fuzz targets (clang) =="
    if cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_CXX_COMPILER=clang++ -DPARLO_BUILD_FUZZERS=ON -DPARLO_BUILD_TESTS=OFF \
            -DPARLO_BUILD_EXAMPLES=OFF -DPARLO_BUILD_BENCHMARKS=OFF -DPARLO_WERROR=ON &&
        cmake --build "$fuzz_build" -j"$jobs" &&
        (cd "$fuzz_build" && ctest --output-on-failure -j"$jobs"); then
        echo "== fuzz smoke runs passed =="
    else
        echo "== fuzz stage FAILED ==" >&2
        status=1
    fi
fi

echo "== test suite (gcc, AddressSanitizer + UndefinedBehaviorSanitizer) =="
if ! cmake -S "$root" -B "$test_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_COMPILER=g++ -DPARLO_SANITIZE=ON -DPARLO_WERROR=ON; then
    exit 1
fi
if ! cmake --build "$test_build" -j"$jobs"; then
    echo "== build FAILED ==" >&2
    exit 1
fi
(cd "$test_build" && ctest --output-on-failure -j"$jobs") || status=1
if [ "$status" -ne 0 ]; then
    echo "test.sh: FAILED (see above)" >&2
fi
exit "$status"
