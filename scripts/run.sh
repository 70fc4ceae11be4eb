#!/usr/bin/env bash
# Sets up, builds and starts the application (on the embedded database unless
# the server settings say otherwise). Arguments go to the application.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh

app=build/src/app/tavrelo
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} && $# -eq 0 ]]; then
  # No screen to show on: run inside a virtual X server.
  exec xvfb-run -a "$app"
fi
exec "$app" "$@"
