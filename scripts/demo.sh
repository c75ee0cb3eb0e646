#!/usr/bin/env bash
# Builds the host's console and the libraries, runs a few statements on the embedded database,
# then loads orvalis into the host as the ERP would and opens its order-entry screen.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
db=${1:-build/demo.db}
rm -f "$db" "$db-wal" "$db-shm"
# The application role's password is a deployment setting; the demo makes one up when none is set.
export ORV_TORVA_ROLE_PASSWORD=${ORV_TORVA_ROLE_PASSWORD:-$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')}
if [ -x build/bin/erp-host ]; then
  build/bin/erp-host init "$db" --demo
  echo "# as the schema owner"
  build/bin/erp-host sql "$db" "SELECT SYSDATE \"Data\", USER \"USER\" FROM DUAL" \
    "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM TORVA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA"
  echo "# as VENDAS2 with the application role: rights, companies allowed, the session company, an error text for users"
  build/bin/erp-host sql "$db" --user VENDAS2 \
    "SELECT USER \"USER\", NVL(torva.pkg_torva.get_NO_DELETE, 0) NO_DELETE FROM DUAL" \
    "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM TORVA_FIS.V_EMPRESA_USUARIO" \
    "BEGIN TORVA.PKG_TORVA.SET_EMPRESA(2); END;" \
    "SELECT TORVA.PKG_TORVA.GET_EMPRESA EMPRESA FROM DUAL" \
    "SELECT torva.pkg_erro.mensagem_erro('ORA-20001: Pedido já fechado!') MENSAGEM FROM DUAL"
  if [ -f build/lib/liborvalis.so ]; then
    echo "# the host loads orvalis, binds it and opens order entry; the user searches today's orders and closes it"
    script=$(mktemp)
    trap 'rm -f "$script"' EXIT
    printf 'form F_DigitacaoPedido\nclick B_Localiza\nshow\nclick B_Sair\n' >"$script"
    build/bin/erp-host run "$db" --library build/lib/liborvalis.so --user VENDAS1 --language 1 \
      --handover "USER NAME=VENDAS1" --call Ex_F_DigitacaoPedido --modal --script "$script"
    echo "# the user adds order 1001 to load list 2, loads it first and sends the load list to dispatch"
    printf '%s\n' 'form F_DigitacaoPedido' 'click B_Localiza' 'cell view_Pedido 1' 'click B_Carregamento' \
      'form F_AdicionaPedidoRomaneioCarregamento' 'cell DBGrid1 0' 'click b_Adiciona' 'answer No' \
      'form F_DigitacaoPedidoSelecionaRomaneio' 'type NumEdit1 2' 'click B_Sair' 'cell DBGrid2 1' 'click b_Sobe' \
      'show' 'click b_enviar' 'click B_Sair' 'click B_Sair' >"$script"
    build/bin/erp-host run "$db" --library build/lib/liborvalis.so --user VENDAS1 --language 1 \
      --handover "USER NAME=VENDAS1" --call Ex_F_DigitacaoPedido --modal --script "$script"
  fi
  if [ -f build/lib/liborvalis_2.so ]; then
    echo "# the host loads orvalis_2 and opens the sales stock screen; the user searches the stock and closes it"
    stock_script=$(mktemp)
    trap 'rm -f "${script:-}" "$stock_script"' EXIT
    printf 'form F_ConsultaEstoqueVendas\nclick B_Localiza\nshow\nclick B_Sair\n' >"$stock_script"
    build/bin/erp-host run "$db" --library build/lib/liborvalis_2.so --user VENDAS1 --language 1 \
      --handover "USER NAME=VENDAS1" --call Ex_F_ConsultaEstoqueVendas --modal --script "$stock_script"
  fi
fi
