#!/usr/bin/env bash
# Builds the program in release mode and runs every benchmark beside its
# limit, printing the table. Extra arguments go to calivern_bench (--runs N).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-bench"

bash "$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DCALIVERN_BUILD_TESTS=OFF -DCALIVERN_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target calivern_bench
"$BUILD/bench/calivern_bench" "$@"
