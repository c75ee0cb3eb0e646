#!/usr/bin/env bash
# Builds the host's console and runs a few statements on the embedded database.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
db=${1:-build/demo.db}
rm -f "$db" "$db-wal" "$db-shm"
if [ -x build/bin/erp-host ]; then
  build/bin/erp-host init "$db" --demo
  build/bin/erp-host sql "$db" "SELECT SYSDATE \"Data\", USER \"USER\" FROM DUAL"
fi
