#!/usr/bin/env bash
# Sets up, builds into build/ and runs every test, the PostgreSQL ones against a
# temporary cluster. Extra arguments go to ctest (e.g. -L postgres, -R crypt).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh

source scripts/pg-cluster.sh
pg_cluster_start_for_script

status=0
ctest --test-dir build --output-on-failure -j 2 "$@" || status=$?
exit "$status"
