#!/usr/bin/env bash
# Sets up, builds the release preset and runs every benchmark in build-release/bench/.
# Each prints "BENCH <name> ours_ms=<x> baseline_ms=<y> ratio=<r>" lines.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release
cmake --build --preset release -j 2

mapfile -t benchmarks < <(find build-release/bench -maxdepth 1 -type f -name 'bench_*' -executable 2>/dev/null | sort)
if (( ${#benchmarks[@]} == 0 )); then
  echo "bench: no benchmark executables in build-release/bench" >&2
  exit 0
fi

source scripts/pg-cluster.sh
pg_cluster_start_for_script

status=0
for benchmark in "${benchmarks[@]}"; do
  "$benchmark" || { echo "bench: $benchmark failed" >&2; status=1; }
done
exit "$status"
