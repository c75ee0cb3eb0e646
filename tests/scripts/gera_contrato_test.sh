#!/usr/bin/env bash
# The contract generator on small contracts: a sound contract of classes fields makes its unit's
# two files, which the build is told of beforehand and which compile; a contract that does not hold together fails
# (exit 1) with a message naming the line. (The two real contracts are checked by the tests of
# the code made of them.)
# Usage: gera_contrato_test.sh [GENERATOR [PYTHON]]   (default scripts/gera_contrato.py, python3)
set -uo pipefail
gen=$(realpath "${1:-$(dirname "$0")/../../scripts/gera_contrato.py}")
python=${2:-python3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fields_head='setting classes fields
setting cpp orv::teste
setting folder servicos
setting unit WSTeste
setting service http://teste.invalid/'

# case NAME EXPECTED_EXIT "TEXT THE OUTPUT HOLDS" CONTRACT
case_() {
  local name=$1 expected=$2 text=$3 contract=$4
  printf '%s\n' "$contract" >"$work/$name.txt"
  local out rc
  out=$(cd "$work" && "$python" "$gen" "$name.txt" "$work/out_$name" 2>&1)
  rc=$?
  if [ $rc -ne "$expected" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: expected exit $expected with \"$text\", got $rc:" >&2
    sed 's/^/    /' <<<"$out" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

case_ sound_fields_contract 0 "" "$fields_head
type Item
  Codigo string opt
  Peso decimal nil
type Pedido xml=PedidoBase
  Itens ArrayOfItem opt items=ItemPedido
type PedidoResposta extends=Pedido
array ArrayOfItem Item
port Porta - - /%operationName% document
  op Envia PedidoResposta
    param Pedido Pedido
  op Registra -"
listed=$(cd "$work" && "$python" "$gen" --files sound_fields_contract.txt)
if [ "$listed" != $'servicos/WSTeste.h\nservicos/WSTeste.cpp' ] ||
   ! [ -f "$work/out_sound_fields_contract/servicos/WSTeste.h" ] ||
   ! grep -q 'bool IsCodigoStored() const' "$work/out_sound_fields_contract/servicos/WSTeste.h" ||
   ! grep -q 'class PedidoResposta : public Pedido' "$work/out_sound_fields_contract/servicos/WSTeste.h" ||
   ! grep -q '"Itens", "\[ArrayItemName=\\"ItemPedido\\"\]"' "$work/out_sound_fields_contract/servicos/WSTeste.cpp"; then
  echo "FAIL sound_fields_contract: its files, as listed and written: $listed" >&2
  failures=$((failures + 1))
fi
# What it wrote compiles against the SOAP runtime.
if ! "${CXX:-c++}" -std=c++20 -fsyntax-only -I "$(dirname "$gen")/.." -I "$work/out_sound_fields_contract" \
     "$work/out_sound_fields_contract/servicos/WSTeste.cpp"; then
  echo "FAIL sound_fields_contract: its C++ does not compile" >&2
  failures=$((failures + 1))
fi

case_ begins_without_its_form 1 ".txt:1: a contract begins with" \
  "setting cpp orv::teste"
case_ a_statement_of_the_other_form 1 ".txt:6: \"enum\" does not stand in a contract of classes fields" \
  "$fields_head
enum Cor"
case_ an_undefined_type 1 ".txt:6 Cor: type Cores is not defined" \
  "$fields_head
type Carro
  Cor Cores opt"
case_ items_of_a_field_that_is_no_array 1 ".txt:6: field Nome names the items of no array" \
  "$fields_head
type Carro
  Nome string opt items=Letra"
case_ a_subclass_that_adds_fields 1 ".txt:8: type Caminhao extends Carro and adds fields" \
  "$fields_head
type Carro
  Nome string opt
type Caminhao extends=Carro
  Eixos int req"
case_ a_setting_left_out 1 "setting unit is missing" \
  "setting classes fields
setting cpp orv::teste
setting folder servicos
setting service http://teste.invalid/
type Carro
  Nome string opt"
case_ a_result_namespace_not_declared 1 "setting results: namespace VUD is not declared" \
  "setting classes accessors
setting cpp orv::teste
setting folder servicos
setting service http://tempuri.org/
setting base http://schemas.invalid/
setting arrays http://arrays.invalid/
setting message http://message.invalid/
setting results VUD"

[ $failures -eq 0 ] && echo "contract generator: every case holds"
exit $((failures > 0))
