#!/usr/bin/env bash
# Installs what is needed, builds, starts a private PostgreSQL 15 server for
# the network-edition tests (unless QINGHE_TEST_PG names one), runs every
# test, stops the server, and exits non-zero when any test failed.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh
build=${QINGHE_BUILD_DIR:-build}

pg_started=""
cleanup() {
  if [ -n "$pg_started" ]; then
    run_pg "$pgbin/pg_ctl" -D "$pgdata" -m fast stop >/dev/null 2>&1 || true
    rm -rf "$pgroot"
  fi
}
trap cleanup EXIT

run_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

if [ -z "${QINGHE_TEST_PG:-}" ]; then
  pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
  pgroot=$(mktemp -d /tmp/qinghe-pg.XXXXXX)
  chmod 755 "$pgroot"
  pgdata="$pgroot/data"
  port=${QINGHE_TEST_PG_PORT:-55432}
  [ "$(id -u)" -eq 0 ] && chown postgres "$pgroot"
  run_pg "$pgbin/initdb" -D "$pgdata" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
  run_pg "$pgbin/pg_ctl" -D "$pgdata" -l "$pgroot/server.log" -w \
    -o "-p $port -k $pgroot -c listen_addresses='' -c fsync=off -c full_page_writes=off" start >/dev/null
  pg_started=1
  export QINGHE_TEST_PG="host=$pgroot port=$port user=postgres dbname=postgres"
fi
echo "PostgreSQL for tests: $QINGHE_TEST_PG"

export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
