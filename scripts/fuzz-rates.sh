#!/usr/bin/env bash
# Builds the exchange-rate bulletin fuzzer (clang, libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) apart from the normal build and runs it.
#   scripts/fuzz-rates.sh [seconds]      default 60
# FUZZ_BUILD_DIR chooses the build directory (default build-fuzz). Inputs that
# grow coverage are kept in <build>/corpus-rates; crashes land in <build>/artifacts.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target rates_fuzz -j2

mkdir -p "$build/corpus-rates" "$build/artifacts"
"$build/rates_fuzz" "$build/corpus-rates" "$root/fuzz/corpus/rates" \
    -dict="$root/fuzz/rates.dict" \
    -max_len=8192 \
    -max_total_time="$seconds" \
    -artifact_prefix="$build/artifacts/" \
    -print_final_stats=1
