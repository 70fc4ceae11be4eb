#!/usr/bin/env bash
# Sets up the machine and builds the project with its tests into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
# A build folder another generator made cannot be configured again: it is made afresh.
if [[ -f build/CMakeCache.txt ]] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' build/CMakeCache.txt; then
  rm -rf build
fi
cmake --preset default
cmake --build --preset default -j 2
