#!/usr/bin/env bash
# Runs the tests that run on both backends (ctest label "server") on a throwaway PostgreSQL 15
# cluster of their own (scripts/pg-cluster.sh), after scripts/test.sh built the folder given
# (default build-test). The cluster is stopped and removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-test}
cluster=$(mktemp -d /tmp/orv-pg.XXXXXX)
stop() {
  scripts/pg-cluster.sh stop "$cluster"
  rm -rf "$cluster"
}
trap stop EXIT
uri=$(scripts/pg-cluster.sh start "$cluster")
ORV_TEST_SERVER="$uri" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -L server
