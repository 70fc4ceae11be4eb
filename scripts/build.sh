#!/usr/bin/env bash
# Sets up the machine and builds the project with its tests into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default
cmake --build --preset default -j 2
