#!/usr/bin/env bash
# Sets up, builds into build/ and runs every test, the PostgreSQL ones against a
# temporary cluster. Extra arguments go to ctest (e.g. -L postgres, -R crypt).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh

source scripts/pg-cluster.sh
pg_cluster_start_for_script
# The printing tests send a printout to a real queue: a private CUPS server with
# a cups-pdf printer, stopped with the cluster.
source scripts/cups-pdf.sh
trap 'cups_pdf_stop; pg_cluster_stop' EXIT
cups_pdf_start

status=0
ctest --test-dir build --output-on-failure -j 2 "$@" || status=$?
exit "$status"
