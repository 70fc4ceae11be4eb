# Sourced by test.sh: a private CUPS server with one cups-pdf queue, for the
# tests that print to a real queue. It listens on a socket of its own and never
# touches the machine's CUPS server or queues.
#
#   cups_pdf_start   starts it; exports CUPS_SERVER (its socket), TAVRELO_TEST_PRINTER
#                    (the queue) and TAVRELO_TEST_PRINTER_OUT (where the queue writes PDFs)
#   cups_pdf_stop    stops it and removes its files (safe to call twice)
#
# The cups-pdf backend runs only as root, so without root nothing starts and the
# printing tests skip. cups-pdf reads its settings from /etc/cups/cups-pdf-<instance>.conf;
# the instance file is this run's own and is removed again.

CUPS_PDF_DIR=${CUPS_PDF_DIR:-}
CUPS_PDF_PID=${CUPS_PDF_PID:-}
CUPS_PDF_INSTANCE_CONF=${CUPS_PDF_INSTANCE_CONF:-}

cups_pdf_start() {
  if (( $(id -u) != 0 )); then
    echo "cups-pdf: not root, no print queue; the printing tests skip" >&2
    return 0
  fi
  if [[ ! -x /usr/sbin/cupsd || ! -x /usr/lib/cups/backend/cups-pdf ]]; then
    echo "cups-pdf: cups or printer-driver-cups-pdf missing; the printing tests skip" >&2
    return 0
  fi
  local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  CUPS_PDF_DIR=$(mktemp -d /tmp/tavrelo-cups.XXXXXX)
  chmod 755 "$CUPS_PDF_DIR"
  mkdir -p "$CUPS_PDF_DIR"/{conf,spool,cache,state,tmp,log,out,pdfspool}
  chmod 1777 "$CUPS_PDF_DIR"/tmp "$CUPS_PDF_DIR"/out
  local instance="tavrelo-$$"
  CUPS_PDF_INSTANCE_CONF=/etc/cups/cups-pdf-$instance.conf

  cat >"$CUPS_PDF_DIR/conf/cupsd.conf" <<CONF
Listen $CUPS_PDF_DIR/cups.sock
LogLevel warn
WebInterface No
Browsing Off
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$CUPS_PDF_DIR/conf/cups-files.conf" <<CONF
ServerRoot $CUPS_PDF_DIR/conf
RequestRoot $CUPS_PDF_DIR/spool
CacheDir $CUPS_PDF_DIR/cache
StateDir $CUPS_PDF_DIR/state
TempDir $CUPS_PDF_DIR/tmp
AccessLog $CUPS_PDF_DIR/log/access_log
ErrorLog $CUPS_PDF_DIR/log/error_log
PageLog $CUPS_PDF_DIR/log/page_log
SystemGroup root
Sandboxing Relaxed
CONF
  cat >"$CUPS_PDF_INSTANCE_CONF" <<CONF
Out $CUPS_PDF_DIR/out
AnonDirName $CUPS_PDF_DIR/out
Spool $CUPS_PDF_DIR/pdfspool
Grp root
UserUMask 0000
Label 1
CONF

  /usr/sbin/cupsd -f -c "$CUPS_PDF_DIR/conf/cupsd.conf" -s "$CUPS_PDF_DIR/conf/cups-files.conf" \
    >"$CUPS_PDF_DIR/log/cupsd.out" 2>&1 &
  CUPS_PDF_PID=$!
  local waited
  for (( waited = 0; waited < 100; waited++ )); do
    [[ -S $CUPS_PDF_DIR/cups.sock ]] && break
    sleep 0.1
  done
  if [[ ! -S $CUPS_PDF_DIR/cups.sock ]] \
     || ! /usr/sbin/lpadmin -h "$CUPS_PDF_DIR/cups.sock" -p TavreloPDF -E -v "cups-pdf:/$instance" -P "$ppd" 2>"$CUPS_PDF_DIR/log/lpadmin.err"; then
    echo "cups-pdf: the print queue did not start" >&2
    cat "$CUPS_PDF_DIR/log/cupsd.out" "$CUPS_PDF_DIR/log/error_log" "$CUPS_PDF_DIR/log/lpadmin.err" 2>/dev/null >&2
    cups_pdf_stop
    return 1
  fi
  export CUPS_SERVER=$CUPS_PDF_DIR/cups.sock
  export TAVRELO_TEST_PRINTER=TavreloPDF
  export TAVRELO_TEST_PRINTER_OUT=$CUPS_PDF_DIR/out
  echo "cups-pdf: queue TavreloPDF on $CUPS_SERVER, PDFs in $TAVRELO_TEST_PRINTER_OUT"
}

cups_pdf_stop() {
  if [[ -n $CUPS_PDF_PID ]]; then
    kill "$CUPS_PDF_PID" 2>/dev/null || true
    wait "$CUPS_PDF_PID" 2>/dev/null || true
    CUPS_PDF_PID=""
  fi
  [[ -n $CUPS_PDF_INSTANCE_CONF ]] && rm -f "$CUPS_PDF_INSTANCE_CONF"
  CUPS_PDF_INSTANCE_CONF=""
  [[ -n $CUPS_PDF_DIR && -d $CUPS_PDF_DIR ]] && rm -rf "$CUPS_PDF_DIR"
  CUPS_PDF_DIR=""
  unset CUPS_SERVER TAVRELO_TEST_PRINTER TAVRELO_TEST_PRINTER_OUT
}
