#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for the tests on the server backend:
#   scripts/pg-cluster.sh start DIR    initdb in DIR (as an unprivileged account when run as
#                                      root), start it on a free port with its socket in DIR,
#                                      and print the superuser's URI for ORV_TEST_SERVER
#   scripts/pg-cluster.sh stop DIR     stop it (DIR stays; remove it yourself)
# Local connections: the superuser "postgres" by trust, every other account by SCRAM.
set -euo pipefail
cmd=${1:?start or stop}
dir=${2:?cluster folder}
bin=$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || dirname "$(command -v initdb)")
as=()
if [ "$(id -u)" -eq 0 ]; then
  as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
case "$cmd" in
  start)
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$dir"
    if [ ! -f "$dir/data/PG_VERSION" ]; then
      printf 'local all postgres trust\nlocal all all scram-sha-256\n' >"$dir/hba.conf"
      [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$dir/hba.conf"
      "${as[@]}" "$bin/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C.UTF-8 --auth=trust >"$dir/initdb.log"
      cp "$dir/hba.conf" "$dir/data/pg_hba.conf"
      [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$dir/data/pg_hba.conf"
    fi
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
      -o "-k $dir -p $port -c listen_addresses='' -c max_connections=200 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" start >/dev/null
    echo "postgresql://postgres@/postgres?host=$dir&port=$port"
    ;;
  stop)
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
    ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
