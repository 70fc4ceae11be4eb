#!/usr/bin/env bash
# Installs the package that scripts/package.sh built on this machine and checks it:
#   - apt-get install ./build-package/tavrelo_….deb (its Depends come along);
#   - ldd finds every library of the installed program and of every plugin it loads
#     (those it loaded when started, plus the SQL drivers, the ODBC driver and its own
#     main-window library it loads on demand);
#   - the program starts under Xvfb, with a home of its own, to its login window,
#     finding its templates without the source tree;
#   - prints the package's Depends line.
# Needs root (apt-get); run scripts/package.sh first, or pass the .deb as argument.
set -euo pipefail
cd "$(dirname "$0")/.."

deb=${1:-$(ls -1t build-package/tavrelo_*.deb 2>/dev/null | head -n 1)}
[[ -n $deb && -f $deb ]] || { echo "check-package: no .deb; run scripts/package.sh first" >&2; exit 1; }
deb=$(realpath "$deb")

as_root=()
(( $(id -u) == 0 )) || as_root=(sudo)
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
program=/usr/bin/tavrelo
[[ -x $program ]] || { echo "check-package: $program is not installed" >&2; exit 1; }
[[ -f /usr/share/tavrelo/Formlar/PuantajRaporArabaci.xml ]] || { echo "check-package: templates not installed" >&2; exit 1; }

work=$(mktemp -d /tmp/tavrelo-package-check.XXXXXX)
app_pid=""
xvfb_pid=""
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own: the first free number from 140 on.
display=140
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done

# Started from another folder with an empty home: nothing of the source tree or of a
# developer's settings can help it.
mkdir -p "$work/home"
(cd "$work" && exec env -i HOME="$work/home" DISPLAY=":$display" PATH=/usr/bin:/bin LANG=C.UTF-8 \
   "$program" >"$work/app.log" 2>&1) &
app_pid=$!
title="Kullanıcı Girişi"
found=""
for _ in $(seq 100); do
  if DISPLAY=":$display" xwininfo -root -tree 2>/dev/null | grep -q "\"$title\""; then found=yes; break; fi
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.2
done
if [[ -z $found ]]; then
  echo "check-package: the login window \"$title\" did not appear" >&2
  cat "$work/app.log" >&2
  exit 1
fi
echo "check-package: the installed program shows its login window \"$title\""

# Every shared object the running program has loaded, and the plugins it loads on demand.
plugins=/usr/lib/x86_64-linux-gnu/qt6/plugins
mapfile -t loaded < <(awk '{print $6}' "/proc/$app_pid/maps" | grep '\.so' | grep "$plugins" | sort -u)
on_demand=("$plugins/sqldrivers/libqsqlite.so" "$plugins/sqldrivers/libqsqlpsql.so"
           "$plugins/sqldrivers/libqsqlodbc.so" /usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so
           "$plugins/printsupport/libcupsprintersupport.so" "$plugins/tls/libqopensslbackend.so"
           /usr/lib/x86_64-linux-gnu/tavrelo/tavrelo-mainwindow.so)
status=0
for object in "$program" "${loaded[@]}" "${on_demand[@]}"; do
  if [[ ! -e $object ]]; then
    echo "check-package: missing $object" >&2; status=1; continue
  fi
  if ldd "$object" | grep -q "not found"; then
    echo "check-package: unresolved libraries of $object:" >&2
    ldd "$object" | grep "not found" >&2
    status=1
  fi
done
echo "check-package: ldd resolves $program and $(( ${#loaded[@]} + ${#on_demand[@]} )) plugins"
# Opened by name at run time, not linked.
for library in libssl.so.3 libpq.so.5 libxlsxwriter.so.4; do
  ldconfig -p | grep -qF "$library " || { echo "check-package: $library missing" >&2; status=1; }
done

echo "Depends: $(dpkg-deb -f "$deb" Depends)"
exit "$status"
