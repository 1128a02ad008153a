#!/usr/bin/env bash
# Builds qinghe-bench and qinghe-cli, starts a private PostgreSQL server
# (unless QINGHE_TEST_PG names one), measures the plain-SQL floor of
# ../shared/floors.md with the sqlite3 and psql clients, then runs every
# benchmark case in the same run and prints one report.
#
#   tools/bench.sh                 all cases, demo/check with 20,000 documents
#   DOCS=1000000 tools/bench.sh    the demo and check cases at full size
#   tools/bench.sh documents demo  only the named cases
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${QINGHE_BUILD_DIR:-build}
docs=${DOCS:-20000}
runs=${FLOOR_RUNS:-30}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
ninja -C "$build" qinghe-bench qinghe-cli >/dev/null

work=$(mktemp -d /tmp/qinghe-bench.XXXXXX)
chmod 755 "$work"
pg_started=""
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
run_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
cleanup() {
  if [ -n "$pg_started" ]; then
    run_pg "$pgbin/pg_ctl" -D "$work/pgdata" -m fast stop >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${QINGHE_TEST_PG:-}" ] && [ -n "$pgbin" ]; then
  port=${QINGHE_BENCH_PG_PORT:-55499}
  [ "$(id -u)" -eq 0 ] && chown postgres "$work"
  run_pg "$pgbin/initdb" -D "$work/pgdata" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
  run_pg "$pgbin/pg_ctl" -D "$work/pgdata" -l "$work/server.log" -w \
    -o "-p $port -k $work -c listen_addresses=''" start >/dev/null
  pg_started=1
  export QINGHE_TEST_PG="host=$work port=$port user=postgres dbname=postgres"
fi

echo "== machine: $(nproc) cores, $(uname -r), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== PostgreSQL: ${QINGHE_TEST_PG:-none}"

# ---- the floor: one save + audit transaction (1 header + 100 lines, 100 stock
# rows moved by moving average, header marked audited with IsSH=0 check) ----
floor_sql() { # $1 round, $2 statement separator
  local r=$1 sep=$2 lines="" stock="" i
  for i in $(seq 1 100); do
    lines+="${lines:+,}('JH.2000$(printf %04d "$r")-00001',$i,'B$(printf %05d $i)','商品$i','规格','个','蓝',$(( (i + r) % 7 + 1 )),3.25,0.95,3.09,$(( (i + r) % 7 + 1 ))*3.09,'')"
    stock+="${stock:+,}(1,'B$(printf %05d $i)',$(( (i + r) % 7 + 1 )),$(( (i + r) % 7 + 1 ))*3.09)"
  done
  printf '%s' "INSERT INTO h (BillCode,dDate,JhMan,UnitCode,CKid,BillQty,BillMoney,IsSH) VALUES ('JH.2000$(printf %04d "$r")-00001','2000-01-01','经手人','K00001',1,400,1236,0)$sep"
  printf '%s' "INSERT INTO l (BillCode,SH,SpCode,SpName,SpKg,SpDw,SpColor,SpQty,SpPrice,JK,JKPrice,SpMoney,SpNote) VALUES $lines$sep"
  printf '%s' "UPDATE s SET SpMoney = CASE WHEN s.SpCount + v.column3 = 0 THEN s.SpMoney ELSE ROUND((s.SpMoney * s.SpCount + v.column4) / (s.SpCount + v.column3), 4) END, SpCount = s.SpCount + v.column3 FROM (VALUES $stock) AS v WHERE s.StockID = v.column1 AND s.SpCode = v.column2$sep"
  printf '%s' "UPDATE h SET IsSH = 1 WHERE BillCode = 'JH.2000$(printf %04d "$r")-00001' AND IsSH = 0"
}
schema="CREATE TABLE h (BillCode VARCHAR(255) PRIMARY KEY, dDate TIMESTAMP, JhMan VARCHAR(255), UnitCode VARCHAR(255), CKid INTEGER, BillQty NUMERIC(19,4), BillMoney NUMERIC(19,4), IsSH INTEGER);
CREATE TABLE l (BillCode VARCHAR(255), SH INTEGER, SpCode VARCHAR(255), SpName VARCHAR(255), SpKg VARCHAR(255), SpDw VARCHAR(255), SpColor VARCHAR(50), SpQty FLOAT, SpPrice NUMERIC(19,4), JK NUMERIC(19,4), JKPrice NUMERIC(19,4), SpMoney NUMERIC(19,4), SpNote VARCHAR(255));
CREATE INDEX l_code ON l (BillCode, SH);
CREATE TABLE s (StockID INTEGER, SpCode VARCHAR(255), SpCount NUMERIC(19,4), SpMoney NUMERIC(19,4), PRIMARY KEY (StockID, SpCode));"
stock_rows() { local i v=""; for i in $(seq 1 100); do v+="${v:+,}(1,'B$(printf %05d $i)',0,0)"; done; echo "INSERT INTO s VALUES $v;"; }

median_ms() { sort -n | awk '{a[NR]=$1} END {if (NR==0) print "n/a"; else if (NR%2) printf "%.2f", a[(NR+1)/2]; else printf "%.2f", (a[NR/2]+a[NR/2+1])/2}'; }

floor_sqlite=n/a
if command -v sqlite3 >/dev/null; then
  db="$work/floor.db"
  { echo "PRAGMA journal_mode=WAL;"; echo "$schema"; stock_rows; } | sqlite3 "$db" >/dev/null
  # One client session; .timer gives each statement's time, summed per transaction.
  { echo "PRAGMA synchronous=FULL;"; echo ".timer on"
    for r in $(seq 1 $((runs + 3))); do echo "BEGIN IMMEDIATE;"; floor_sql "$r" $';\n'; echo ";"; echo "COMMIT;"; done
  } | sqlite3 "$db" > "$work/sqlite-times.txt"
  floor_sqlite=$(grep -o 'real [0-9.]*' "$work/sqlite-times.txt" | awk '{s += $2; n++; if (n % 6 == 0) { if (n > 18) printf "%.3f\n", s * 1000; s = 0 }}' | median_ms)
fi

floor_pg=n/a
if [ -n "${QINGHE_TEST_PG:-}" ] && command -v psql >/dev/null; then
  fdb="qh_bench_floor_$$"
  psql "$QINGHE_TEST_PG" -qAt -c "CREATE DATABASE $fdb" >/dev/null
  conn=$(echo "$QINGHE_TEST_PG" | sed -E "s/dbname=[^ ]*/dbname=$fdb/")
  { echo "$schema"; stock_rows; } | psql "$conn" -q >/dev/null
  # One round trip per transaction: its statements joined with "\;".
  { echo '\timing on'
    for r in $(seq 1 $((runs + 3))); do echo "BEGIN \; $(floor_sql "$r" ' \; ') \; COMMIT;"; done
  } | psql "$conn" -q > "$work/pg-times.txt"
  floor_pg=$(grep -o 'Time: [0-9.]*' "$work/pg-times.txt" | awk 'NR > 3 {print $2}' | median_ms)
  psql "$QINGHE_TEST_PG" -qAt -c "DROP DATABASE $fdb" >/dev/null
fi
echo "== client floor, save + audit of 1 header + 100 lines (median of $runs)"
echo "   sqlite3 (WAL, synchronous=FULL): $floor_sqlite ms"
echo "   psql (one round trip):           $floor_pg ms"

# ---- every benchmark case of the program -----------------------------------
out="$work/bench.txt"
cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
  mapfile -t cases < <("$build/bench/qinghe-bench" --list | cut -f1)
fi
"$build/bench/qinghe-bench" "${cases[@]}" "docs=$docs" | tee "$out"

# ---- the figures again, against the client floor ---------------------------
echo "== summary"
ratio() { # $1 ms, $2 floor ms
  awk -v a="$1" -v b="$2" 'BEGIN { if (b == "n/a" || b + 0 == 0) print "n/a"; else printf "%.1fx", a / b }'
}
current=""
while IFS= read -r line; do
  case "$line" in
    "   SQLite: floor one transaction "*) current=$floor_sqlite ;;
    "   PostgreSQL: floor one transaction "*) current=$floor_pg ;;
  esac
  if [[ "$line" =~ saveAndAudit\ ([0-9.]+)\ ms ]]; then
    echo "$line   [client floor $current ms: $(ratio "${BASH_REMATCH[1]}" "$current")]"
  elif [[ "$line" =~ ^==\  ]] || [[ "$line" =~ (ms|s\ =|documents/s|median|ratio|x\ ) ]]; then
    echo "$line"
  fi
done < "$out"
