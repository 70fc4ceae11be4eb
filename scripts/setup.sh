#!/usr/bin/env bash
# Installs every Debian package the project needs. Quiet and idempotent:
# the package lists are refreshed only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build lld pkg-config git
  qt6-base-dev qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc
  tdsodbc unixodbc-dev postgresql libpq-dev
  libsodium-dev libsqlite3-dev libmuparser-dev libxlsxwriter-dev qt6-charts-dev libqt6opengl6-dev
  xvfb xauth fonts-dejavu-core unzip
  poppler-utils cups printer-driver-cups-pdf
  libbenchmark-dev clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$package")
done
if (( ${#missing[@]} == 0 )); then
  exit 0
fi

as_root=()
if (( $(id -u) != 0 )); then
  as_root=(sudo)
fi

echo "setup: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
