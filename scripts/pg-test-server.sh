#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests and the benchmark, reached on a
# Unix socket in its own folder (no TCP port, so it never clashes with a
# server that already runs on the machine).
#
#   scripts/pg-test-server.sh install      installs the server from Debian's packages
#   scripts/pg-test-server.sh start DIR    creates and starts a cluster in DIR and
#                                          prints the connection string for JXC_TEST_PG
#   scripts/pg-test-server.sh stop DIR     stops it and removes DIR
#   scripts/pg-test-server.sh halt DIR     stops the server and keeps the cluster
#   scripts/pg-test-server.sh restart DIR  stops the server when it runs and starts
#                                          it again on the same cluster (the tests of
#                                          a server that goes away use their own)
#
# Works as root (the server then runs as the user postgres, since it refuses
# to run as root) and as an ordinary user.
set -euo pipefail

port=55432

bindir()
{
  local d
  d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  if [ -z "$d" ] || [ ! -x "$d/initdb" ]; then
    echo "pg-test-server: no PostgreSQL server installed (run: $0 install)" >&2
    exit 1
  fi
  echo "$d"
}

# Runs a server program as the owner of the cluster.
as_owner()
{
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# Starts the server of the cluster in DIR.
run_server()
{
  local dir=$1 bin=$2
  # Durability is of no use to a cluster that is thrown away after the run.
  # The buffer pool is sized as for a server that holds a ledger of a
  # million rows (the benchmark's): the default 128 MB would send every
  # index lookup of such a ledger to the operating system.
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-k $dir -p $port -c listen_addresses= -c max_connections=300 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c shared_buffers=1GB" \
    start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
}

halt_server()
{
  local dir=$1 bin=$2
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null
  fi
}

case "${1:-}" in
  install)
    if ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then exit 0; fi
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    # The package would create and start a default cluster of its own; the
    # tests need only the throwaway one.
    $sudo mkdir -p /etc/postgresql-common/createcluster.d
    echo "create_main_cluster = false" | $sudo tee /etc/postgresql-common/createcluster.d/jxc-no-main.conf >/dev/null
    if ! $sudo apt-get install -y --no-install-recommends postgresql >/dev/null; then
      $sudo apt-get update >/dev/null
      $sudo apt-get install -y --no-install-recommends postgresql >/dev/null
    fi
    ;;
  start)
    dir=${2:?usage: $0 start DIR}
    bin=$(bindir)
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
    as_owner "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    run_server "$dir" "$bin"
    echo "host=$dir port=$port user=postgres"
    ;;
  halt)
    dir=${2:?usage: $0 halt DIR}
    halt_server "$dir" "$(bindir)"
    ;;
  restart)
    dir=${2:?usage: $0 restart DIR}
    bin=$(bindir)
    halt_server "$dir" "$bin"
    run_server "$dir" "$bin"
    ;;
  stop)
    dir=${2:?usage: $0 stop DIR}
    bin=$(bindir)
    if [ -f "$dir/data/postmaster.pid" ]; then
      as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null || true
    fi
    rm -rf "$dir"
    ;;
  *)
    echo "usage: $0 install | start DIR | stop DIR | halt DIR | restart DIR" >&2
    exit 2
    ;;
esac
