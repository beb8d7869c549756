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

echo "== Fuzz the DICOM loader for a minute (libFuzzer, AddressSanitizer) =="
cmake -S "$ROOT" -B "$ROOT/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCALIVERN_FUZZ=ON -DCALIVERN_BUILD_TESTS=OFF -DCALIVERN_WERROR=ON >/dev/null
cmake --build "$ROOT/build-fuzz" --target calivern_dicom_fuzz -j"$JOBS"
# Seeded with pydicom's files (many makers and encodings, a truncated one),
# lossless JPEG files of every kind the program's own decoder reads, and
# JPEG 2000 files in tiles, parts, precincts and layers for OpenJPEG.
SEEDS="$(mktemp -d)"
trap 'rm -rf "$SEEDS"' EXIT
cp "$(/usr/bin/python3 -c 'import os, pydicom; print(os.path.dirname(pydicom.__file__))')"/data/test_files/*.dcm "$SEEDS"/
cp "$ROOT"/fuzz/seeds/*.dcm "$SEEDS"/
# Leaks are not looked for: an input that fails one of GDCM's assertions
# leaves its objects behind (see fuzz/dicomfuzz.cpp).
FUZZLOG="$ROOT/build-fuzz/fuzz.log"
if ! ASAN_OPTIONS=detect_leaks=0 "$ROOT/build-fuzz/fuzz/calivern_dicom_fuzz" -max_total_time=60 -max_len=65536 \
    -timeout=30 -print_final_stats=1 -artifact_prefix="$ROOT/build-fuzz/" "$SEEDS" >"$FUZZLOG" 2>&1; then
    grep -v "^#" "$FUZZLOG" | tail -60
    echo "The fuzz target found a fault; the input is in $ROOT/build-fuzz/"
    exit 1
fi
grep "^stat::" "$FUZZLOG"

echo "== Build and test with AddressSanitizer + UndefinedBehaviorSanitizer =="
cmake -S "$ROOT" -B "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DCALIVERN_SANITIZE=ON -DCALIVERN_BUILD_BENCH=ON -DCALIVERN_WERROR=ON >/dev/null
cmake --build "$ROOT/build-asan" -j"$JOBS"
# Full stacks, so that suppressions of system libraries match their own frames.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:fast_unwind_on_malloc=0"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd "$ROOT/build-asan" && ctest --output-on-failure --timeout 900)
