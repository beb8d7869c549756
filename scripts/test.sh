#!/usr/bin/env bash
# Installs what is missing, builds Calivern and runs every test: once in a
# normal build, once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc)"

bash "$ROOT/scripts/install-deps.sh"

echo "== Build and test =="
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALIVERN_BUILD_BENCH=ON -DCALIVERN_WERROR=ON >/dev/null
cmake --build "$ROOT/build" -j"$JOBS"
(cd "$ROOT/build" && ctest --output-on-failure --timeout 600)

echo "== Build and test with AddressSanitizer + UndefinedBehaviorSanitizer =="
cmake -S "$ROOT" -B "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DCALIVERN_SANITIZE=ON -DCALIVERN_BUILD_BENCH=ON -DCALIVERN_WERROR=ON >/dev/null
cmake --build "$ROOT/build-asan" -j"$JOBS"
# Full stacks, so that suppressions of system libraries match their own frames.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:fast_unwind_on_malloc=0"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd "$ROOT/build-asan" && ctest --output-on-failure --timeout 900)
