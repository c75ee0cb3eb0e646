#!/usr/bin/env bash
# The layer check against small throwaway trees: a sound tree passes; an include of a layer
# above fails naming the file; screen folders that include each other, directly or around a
# ring, fail naming the folders and the includes that close the loop.
# Usage: check_layers_test.sh [CHECK]   (CHECK: the script, default scripts/check-layers.sh)
set -uo pipefail
check=${1:-$(dirname "$0")/../../scripts/check-layers.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree of every layer whose includes all point down; stock, orders, release and services in a
# chain, as the screens stand.
sound=(
  "platform/base/utf8.h:"
  "platform/db/session.h:platform/base/utf8.h"
  "platform/ui/forms.h:platform/db/session.h"
  "contract/exports.h:platform/ui/forms.h"
  "framework/C_Single_Form5.h:platform/ui/forms.h"
  "binding/U_Biblioteca.h:framework/C_Single_Form5.h contract/exports.h"
  "services/U_SEFAZ.h:framework/C_Single_Form5.h"
  "release/U_AdicionaPedidoRomaneio.h:services/U_SEFAZ.h"
  "orders/U_DigitacaoPedido.h:release/U_AdicionaPedidoRomaneio.h binding/U_Biblioteca.h"
  "stock/U_ConsultaEstoqueVendas.cpp:orders/U_DigitacaoPedido.h"
  "libraries/orvalis/orvalis.cpp:orders/U_DigitacaoPedido.h"
  "erp/host/main.cpp:contract/exports.h"
)

# case NAME EXPECTED(pass|fail) "TEXTS THE OUTPUT HOLDS, |-separated" [FILE:INCLUDES ...]: the
# sound tree plus the given files, checked.
case_() {
  local name=$1 expected=$2 pattern=$3
  shift 3
  local tree=$work/$name
  mkdir -p "$tree"
  local entry file inc
  for entry in "${sound[@]}" "$@"; do
    file=${entry%%:*}
    mkdir -p "$tree/$(dirname "$file")"
    : >>"$tree/$file"
    for inc in ${entry#*:}; do echo "#include \"$inc\"" >>"$tree/$file"; done
  done
  local out rc
  out=$(bash "$check" "$tree" 2>&1)
  rc=$?
  local got=pass missing=""
  [ $rc -ne 0 ] && got=fail
  local text
  IFS='|' read -r -a texts <<<"$pattern"
  for text in "${texts[@]}"; do grep -qF -- "$text" <<<"$out" || missing=1; done
  if [ "$got" != "$expected" ] || [ -n "$missing" ]; then
    echo "FAIL $name: expected $expected with \"$pattern\", got $got:" >&2
    sed 's/^/    /' <<<"$out" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

case_ sound_tree pass "every include points down"
case_ framework_includes_a_screen fail \
  'framework/U_RotinasGerais.cpp includes "orders/U_DigitacaoPedido.h"' \
  "framework/U_RotinasGerais.cpp:orders/U_DigitacaoPedido.h"
case_ engine_includes_the_rest_of_platform fail \
  'platform/db/plsql.cpp includes "platform/rtl/variant.h"' \
  "platform/db/plsql.cpp:platform/rtl/variant.h"
case_ platform_includes_the_host fail \
  'platform/ui/forms.cpp includes "erp/host/main.h"' \
  "platform/ui/forms.cpp:erp/host/main.h"
case_ screen_includes_a_library fail \
  'orders/U_DigitacaoPedido.cpp includes "libraries/orvalis/orvalis.h"' \
  "orders/U_DigitacaoPedido.cpp:libraries/orvalis/orvalis.h"
case_ two_screen_folders_include_each_other fail \
  'in a loop:|  release/U_AdicionaPedidoRomaneio.cpp includes "orders/U_DigitacaoPedido.h"|  orders/U_DigitacaoPedido.h includes "release/U_AdicionaPedidoRomaneio.h"' \
  "release/U_AdicionaPedidoRomaneio.cpp:orders/U_DigitacaoPedido.h"
case_ a_ring_of_three_screen_folders fail \
  '  services/U_CEP.cpp includes "orders/U_DigitacaoPedido.h"|  release/U_AdicionaPedidoRomaneio.h includes "services/U_SEFAZ.h"' \
  "services/U_CEP.cpp:orders/U_DigitacaoPedido.h"
case_ a_loop_names_its_folders fail "in a loop:| printing | transport " \
  "printing/lots/U_Lote.cpp:transport/Transporte.h" "transport/Transporte.cpp:printing/lots/U_Lote.h"
case_ subfolders_of_one_screen_folder_may_include_each_other pass "no loop" \
  "printing/lots/U_Lote.cpp:printing/fixed/U_Fixo.h" "printing/fixed/U_Fixo.cpp:printing/lots/U_Lote.h"

[ $failures -eq 0 ] && echo "layer check: every case holds"
exit $((failures > 0))
