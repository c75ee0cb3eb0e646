#!/usr/bin/env bash
# Saves a picture of every screen and dialog of the system into OUTDIR (one PNG each; every
# tab of a page control too), made on the demo database in an offscreen window, and checks
# each (platform/qt/snapshot.h): no visible control overlaps a sibling or lies outside its
# parent, no text overflows its control, is cut by a parent or overlaps another, every grid
# column shows its title and cuts no text while the grid has room. Then plays the roads of
# scripts/screens/ (erp-host run --gui) into OUTDIR/roads, the screens with the demo's rows in
# them, pictured and checked at each "show". Fails, listing the faults, when a check does.
#   scripts/screens.sh OUTDIR [BUILD_DIR]
# With ORV_README_PICTURES=1 the README's three pictures are taken again from the roads.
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
# A screen of 1024 by 768, the smallest a clerk's computer has.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen:configfile=$PWD/scripts/screens/offscreen.json}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
status=0
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} "$dir/bin/screens" "$out" "$db" || status=1

rm -rf "$out/roads"
mkdir -p "$out/roads"
for road in scripts/screens/*.txt; do
  read -r _ _ library call < "$road"
  cp "$db" "$db.road"
  # The rows a road needs beyond the demo's: its "# sql: STATEMENT" lines.
  sed -n 's/^# sql: //p' "$road" | while read -r statement; do
    "$dir/bin/erp-host" sql "$db.road" "$statement" >/dev/null
  done
  if ! ORV_PICTURES="$out/roads" "$dir/bin/erp-host" run "$db.road" --library "$dir/lib/lib$library.so" \
      --user VENDAS1 --call "$call" --modal --script "$road" --gui >"$out/roads/$(basename "$road" .txt).log" 2>&1; then
    echo "road $road failed: see $out/roads/$(basename "$road" .txt).log"
    status=1
  fi
done
if [ -s "$out/roads/faults.txt" ]; then
  sed 's/^/fault: roads: /' "$out/roads/faults.txt"
  status=1
fi
echo "$(ls "$out/roads"/*.png | wc -l) pictures of the roads in $out/roads"
if [ "${ORV_README_PICTURES:-}" = 1 ]; then
  cp "$out/roads/F_DigitacaoPedido.png" docs/screens/lista-pedidos.png
  cp "$out/roads/F_DigitacaoPedidoDetalhe.png" docs/screens/pedido-1002.png
  cp "$out/roads/F_Preview.png" docs/screens/previa-pedido.png
fi
exit $status
