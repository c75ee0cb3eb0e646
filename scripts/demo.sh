#!/usr/bin/env bash
# Builds the host's console and the libraries, runs a few statements on the embedded database,
# then loads orvalis into the host as the ERP would and opens its order-entry screen.
#   scripts/demo.sh [DB]      the demo database (default build/demo.db, or a server's fresh
#                             database by the cluster's superuser's URI) and a first look
#   scripts/demo.sh --tour    the tour: every script of scripts/demo/ on a demo database of its
#                             own, against the stand-in of the outside services (erp-servicos)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"

# The tour. Each script's "#> run LIBRARY EXPORT modal|modeless USER" line says how the host
# calls it (the user's password is the demo's: its name in lower case and "-demo"), or "#> print
# EXPORT ARGUMENT..." a certificate print; each "#= TEXT" line is something the transcript must
# show. The tour stands on a fixed day, so that its dates are always those its scripts type.
tour() {
  export ORV_TODAY=${ORV_TODAY:-2026-12-19}
  export ORV_TORVA_ROLE_PASSWORD=${ORV_TORVA_ROLE_PASSWORD:-$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')}
  local out=build/tour
  rm -rf "$out" && mkdir -p "$out"
  build/bin/erp-host init "$out/tour.db" --demo
  build/bin/erp-servicos --port 0 >"$out/servicos.txt" &
  local servicos=$!
  trap 'kill "$servicos" 2>/dev/null || true' EXIT
  local port=""
  for _ in $(seq 50); do
    port=$(sed -n 's/^erp-servicos: http:\/\/127.0.0.1:\([0-9]*\)$/\1/p' "$out/servicos.txt")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "erp-servicos did not start" >&2; return 1; }
  build/bin/erp-host sql "$out/tour.db" "UPDATE TORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = '$port'" \
    "UPDATE TORVA_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:$port'"
  export ORV_CEP_HOST=http://127.0.0.1:$port
  local falhas=0
  for script in scripts/demo/*.txt; do
    local nome
    nome=$(basename "$script" .txt)
    cp "$out/tour.db" "$out/$nome.db"
    read -r -a como < <(sed -n 's/^#> //p' "$script" | head -1)
    local status=0
    if [ "${como[0]}" = run ]; then
      local modal=()
      [ "${como[3]}" = modal ] && modal=(--modal)
      printf '%s-demo\n' "${como[4],,}" | build/bin/erp-host run "$out/$nome.db" --library "build/lib/lib${como[1]}.so" \
        --user "${como[4]}" --password-stdin --call "${como[2]}" "${modal[@]}" --script "$script" \
        >"$out/$nome.out" 2>&1 || status=$?
    else
      build/bin/erp-host print "$out/$nome.db" --library build/lib/liborvalis.so --export "${como[@]:1}" \
        --pdf "$out/$nome.pdf" >"$out/$nome.out" 2>&1 || status=$?
    fi
    local faltou=""
    while IFS= read -r visto; do
      grep -qF -- "$visto" "$out/$nome.out" || faltou+=$'\n'"  missing: $visto"
    done < <(sed -n 's/^#= //p' "$script")
    if [ "$status" -ne 0 ] || [ -n "$faltou" ]; then
      echo "# $nome: FAILED (status $status)$faltou (transcript: $out/$nome.out)"
      falhas=$((falhas + 1))
    else
      echo "# $nome: $(sed -n '1s/^# //p' "$script")... ok ($out/$nome.out)"
    fi
  done
  kill "$servicos" 2>/dev/null || true
  wait "$servicos" 2>/dev/null || true
  trap - EXIT
  [ "$falhas" -eq 0 ]
}

if [ "${1:-}" = --tour ]; then
  tour
  exit
fi

db=${1:-build/demo.db}
rm -f "$db" "$db-wal" "$db-shm"
# The application role's password is a deployment setting; the demo makes one up when none is set.
export ORV_TORVA_ROLE_PASSWORD=${ORV_TORVA_ROLE_PASSWORD:-$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')}
if [ -x build/bin/erp-host ]; then
  build/bin/erp-host init "$db" --demo
  echo "# as the schema owner"
  build/bin/erp-host sql "$db" "SELECT SYSDATE \"Data\", USER \"USER\" FROM DUAL" \
    "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM TORVA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA"
  # Each user logs on with the demo's password (on a server, the clerk's own logon).
  echo "# as VENDAS2 with the application role: rights, companies allowed, the session company, an error text for users"
  printf 'vendas2-demo\n' | build/bin/erp-host sql "$db" --user VENDAS2 --password-stdin \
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
    printf 'vendas1-demo\n' | build/bin/erp-host run "$db" --library build/lib/liborvalis.so --user VENDAS1 --password-stdin --language 1 \
      --handover "USER NAME=VENDAS1" --call Ex_F_DigitacaoPedido --modal --script "$script"
    echo "# the user adds order 1001 to load list 2, loads it first and sends the load list to dispatch"
    printf '%s\n' 'form F_DigitacaoPedido' 'click B_Localiza' 'cell view_Pedido 1' 'click B_Carregamento' \
      'form F_AdicionaPedidoRomaneioCarregamento' 'cell DBGrid1 0' 'click b_Adiciona' 'answer No' \
      'form F_DigitacaoPedidoSelecionaRomaneio' 'type NumEdit1 2' 'click B_Sair' 'cell DBGrid2 1' 'click b_Sobe' \
      'show' 'click b_enviar' 'click B_Sair' 'click B_Sair' >"$script"
    printf 'vendas1-demo\n' | build/bin/erp-host run "$db" --library build/lib/liborvalis.so --user VENDAS1 --password-stdin --language 1 \
      --handover "USER NAME=VENDAS1" --call Ex_F_DigitacaoPedido --modal --script "$script"
  fi
  if [ -f build/lib/liborvalis_2.so ]; then
    echo "# the host loads orvalis_2 and opens the sales stock screen; the user searches the stock and closes it"
    stock_script=$(mktemp)
    trap 'rm -f "${script:-}" "$stock_script"' EXIT
    printf 'form F_ConsultaEstoqueVendas\nclick B_Localiza\nshow\nclick B_Sair\n' >"$stock_script"
    printf 'vendas1-demo\n' | build/bin/erp-host run "$db" --library build/lib/liborvalis_2.so --user VENDAS1 --password-stdin --language 1 \
      --handover "USER NAME=VENDAS1" --call Ex_F_ConsultaEstoqueVendas --modal --script "$stock_script"
  fi
fi
