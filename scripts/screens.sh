#!/usr/bin/env bash
# Saves a picture of every screen and dialog of the system into OUTDIR (one PNG each), made on
# the demo database in an offscreen window, and checks each: no visible control overlaps a
# sibling or lies outside its parent, every caption fits, every grid column shows its title.
# Fails, listing the faults, when a check does.
#   scripts/screens.sh OUTDIR [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/screens.sh OUTDIR [BUILD_DIR]}
dir=${2:-build-test}
cmake --build "$dir" -j 4 --target screens erp-host >/dev/null
mkdir -p "$out"
db=$(mktemp -u /tmp/orv_screens_XXXXXX.db)
trap 'rm -f "$db"' EXIT
ORV_TORVA_ROLE_PASSWORD=${ORV_TORVA_ROLE_PASSWORD:-screens} "$dir/bin/erp-host" init "$db" --demo
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} "$dir/bin/screens" "$out" "$db"
