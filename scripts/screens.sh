#!/usr/bin/env bash
# Saves a picture of every screen and dialog of the system, on a screen of 1024 by 768 (the
# smallest a clerk's computer has) and on one of 1366 by 768, into OUTDIR/1024x768 and
# OUTDIR/1366x768 (one PNG each; every tab of a page control too), made on the demo database
# in offscreen windows on a Brazilian desk (pt_BR), and checks each (platform/qt/snapshot.h):
# no visible control overlaps a sibling or lies outside its parent, no text overflows its
# control, is cut by a parent or overlaps another, every grid column shows its title and cuts
# no text while the grid has room, a grid's band row and footer are a text line high and its
# rows get room. Then plays the roads of scripts/screens/ (erp-host run --gui) into
# OUTDIR/SIZE/roads, the screens with the demo's rows in them, pictured and checked at each
# "show". Fails, listing the faults, when a check does.
#   scripts/screens.sh OUTDIR [BUILD_DIR]
# With ORV_README_PICTURES=1 the README's three pictures are taken again from the 1024x768 roads.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/screens.sh OUTDIR [BUILD_DIR]}
dir=${2:-build-test}
cmake --build "$dir" -j 4 --target screens erp-host orvalis orvalis_2 >/dev/null
mkdir -p "$out"
db=$(mktemp -u /tmp/orv_screens_XXXXXX.db)
trap 'rm -f "$db" "$db".road' EXIT
export ORV_TORVA_ROLE_PASSWORD=${ORV_TORVA_ROLE_PASSWORD:-screens}
"$dir/bin/erp-host" init "$db" --demo
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
# What a clerk's desk shows: Brazilian numbers and dates.
export LC_ALL=pt_BR.UTF-8
status=0
# Each desktop as the room it leaves a maximised form (its task bar and the window's frame and
# title taken off): what the offscreen screen is made of.
for desk in 1024x768:1016x741 1366x768:1358x741; do
  size=${desk%%:*}
  room=${desk#*:}
  at="$out/$size"
  rm -rf "$at"
  mkdir -p "$at/roads"
  screen="$at/screen.json"
  printf '{ "screens": [ { "name": "screen", "x": 0, "y": 0, "width": %s, "height": %s, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }\n' \
    "${room%x*}" "${room#*x}" >"$screen"
  export QT_QPA_PLATFORM="offscreen:configfile=$screen"
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} "$dir/bin/screens" "$at" "$db" | sed "s|^fault: |fault: $size: |" || status=1
  for road in scripts/screens/*.txt; do
    read -r _ _ library call < "$road"
    cp "$db" "$db.road"
    # The rows a road needs beyond the demo's: its "# sql: STATEMENT" lines.
    sed -n 's/^# sql: //p' "$road" | while read -r statement; do
      "$dir/bin/erp-host" sql "$db.road" "$statement" >/dev/null
    done
    if ! ORV_PICTURES="$at/roads" "$dir/bin/erp-host" run "$db.road" --library "$dir/lib/lib$library.so" \
        --user VENDAS1 --call "$call" --modal --script "$road" --gui >"$at/roads/$(basename "$road" .txt).log" 2>&1; then
      echo "road $road failed at $size: see $at/roads/$(basename "$road" .txt).log"
      status=1
    fi
  done
  if [ -s "$at/roads/faults.txt" ]; then
    sed "s/^/fault: $size: roads: /" "$at/roads/faults.txt"
    status=1
  fi
  echo "$(ls "$at/roads"/*.png | wc -l) pictures of the roads in $at/roads"
done
if [ "${ORV_README_PICTURES:-}" = 1 ]; then
  cp "$out/1024x768/roads/F_DigitacaoPedido.png" docs/screens/lista-pedidos.png
  cp "$out/1024x768/roads/F_DigitacaoPedidoDetalhe.png" docs/screens/pedido-1002.png
  cp "$out/1024x768/roads/F_Preview.png" docs/screens/previa-pedido.png
fi
exit $status
