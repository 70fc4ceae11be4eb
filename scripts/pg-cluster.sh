# Sourced by test.sh and bench.sh: a throw-away PostgreSQL cluster on loopback.
#
#   pg_cluster_start   creates and starts it, exports TAVRELO_TEST_PG_HOST/PORT/USER
#   pg_cluster_stop    stops it and removes its files (safe to call twice)
#
# Only the superuser postgres (the fixtures' own login) is let in without a password;
# every other role proves its password by SCRAM-SHA-256, as on a production server, so
# the tests of accounts that are server logins see real authentication.
#
# The server refuses to run as root, so under root it runs as the postgres user.

PG_CLUSTER_DIR=${PG_CLUSTER_DIR:-}
PG_CLUSTER_BIN=${PG_CLUSTER_BIN:-}

pg_cluster_as_owner() {
  if (( $(id -u) == 0 )); then
    (cd "$PG_CLUSTER_DIR" && runuser -u postgres -- "$@")
  else
    (cd "$PG_CLUSTER_DIR" && "$@")
  fi
}

pg_cluster_port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

pg_cluster_start() {
  PG_CLUSTER_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  if [[ -z $PG_CLUSTER_BIN ]]; then
    echo "pg-cluster: no PostgreSQL server found under /usr/lib/postgresql" >&2
    return 1
  fi

  PG_CLUSTER_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tavrelo-pg.XXXXXX")
  chmod 755 "$PG_CLUSTER_DIR"
  if (( $(id -u) == 0 )); then
    chown postgres:postgres "$PG_CLUSTER_DIR"
  fi

  pg_cluster_as_owner "$PG_CLUSTER_BIN/initdb" -D "$PG_CLUSTER_DIR/data" -U postgres \
    --auth=trust --encoding=UTF8 --locale=C.UTF-8 >"$PG_CLUSTER_DIR/initdb.log" 2>&1 || {
    cat "$PG_CLUSTER_DIR/initdb.log" >&2
    return 1
  }
  pg_cluster_as_owner tee "$PG_CLUSTER_DIR/data/pg_hba.conf" >/dev/null <<'HBA'
local all postgres trust
host  all postgres 127.0.0.1/32 trust
local all all scram-sha-256
host  all all 127.0.0.1/32 scram-sha-256
HBA

  local port log=""
  for (( port = 55432; port < 55532; port++ )); do
    pg_cluster_port_in_use "$port" && continue
    log=$PG_CLUSTER_DIR/server-$port.log
    if pg_cluster_as_owner "$PG_CLUSTER_BIN/pg_ctl" start -D "$PG_CLUSTER_DIR/data" -w -t 60 \
         -l "$log" \
         -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$PG_CLUSTER_DIR -c password_encryption=scram-sha-256 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
         >/dev/null; then
      export TAVRELO_TEST_PG_HOST=127.0.0.1
      export TAVRELO_TEST_PG_PORT=$port
      export TAVRELO_TEST_PG_USER=postgres
      echo "pg-cluster: PostgreSQL $(basename "$(dirname "$PG_CLUSTER_BIN")") on 127.0.0.1:$port ($PG_CLUSTER_DIR)"
      return 0
    fi
    # Another server may have taken the port between the check and the start.
    grep -q "could not bind" "$log" 2>/dev/null || break
  done
  echo "pg-cluster: the server did not start" >&2
  [[ -n $log ]] && cat "$log" >&2 2>/dev/null
  return 1
}

pg_cluster_stop() {
  [[ -n $PG_CLUSTER_DIR && -d $PG_CLUSTER_DIR ]] || return 0
  if [[ -f $PG_CLUSTER_DIR/data/postmaster.pid ]]; then
    pg_cluster_as_owner "$PG_CLUSTER_BIN/pg_ctl" stop -D "$PG_CLUSTER_DIR/data" -m fast -w >/dev/null 2>&1 || true
  fi
  rm -rf "$PG_CLUSTER_DIR"
  PG_CLUSTER_DIR=""
}

# Starts the cluster for the rest of the calling script: stopped on exit, Ctrl-C or kill.
pg_cluster_start_for_script() {
  trap pg_cluster_stop EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  pg_cluster_start
}
