#!/usr/bin/env bash
# Builds the report template fuzzer (clang, libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) apart from the normal build and runs it: the
# template reader, the expression check, the layout over a small database and
# the drawing of the first page.
#   scripts/fuzz-templates.sh [seconds]      default 60
# FUZZ_BUILD_DIR chooses the build directory (default build-fuzz). Inputs that
# grow coverage are kept in <build>/corpus-templates; crashes, time-outs and
# memory blow-ups land in <build>/artifacts. Leak checks are off: fontconfig keeps
# its caches to the end of the process.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target template_fuzz -j2

mkdir -p "$build/corpus-templates" "$build/artifacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
"$build/template_fuzz" "$build/corpus-templates" "$root/fuzz/corpus/template" \
    -dict="$root/fuzz/template.dict" \
    -max_len=65536 \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -detect_leaks=0 \
    -max_total_time="$seconds" \
    -artifact_prefix="$build/artifacts/" \
    -print_final_stats=1
