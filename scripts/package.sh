#!/usr/bin/env bash
# Builds the installable Debian package into build-package/: the program, the
# printout templates, the menu entry and its icon, installed under /usr. Its
# Depends are what dpkg-shlibdeps finds plus packaging/RuntimePackages.cmake.
# Prints the path of the .deb.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
# The flags of the default build (its compiled files are reused through ccache);
# the packaged program is stripped.
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DTAVRELO_BUILD_TESTS=OFF -DTAVRELO_BUILD_BENCH=OFF >/dev/null
cmake --build build-package --target tavrelo -j 2
(cd build-package && cpack -G DEB >/dev/null)
ls -1t build-package/tavrelo_*.deb | head -n 1
