#pragma once
// What the order list's units share among themselves: the search fields and periods as the
// combos list them, and the state boxes with their state texts and colours.

#include "orders/U_DigitacaoPedido.h"

namespace orv::orders::digitacao_pedido {

enum Campo { cpNumeroPedido, cpCategoria, cpRomaneio, cpCliente, cpCnpjCliente, cpEquipeVenda, cpRegiaoVenda };
enum Periodo { pdHoje, pdOntem, pdEstaSemana, pdSemanaPassada, pdEsteMes, pdMesPassado, pdPersonalizado };

// The state boxes in the order the state filter lists them, with their state texts and the
// colours they show (the grid draws each order row in its state's colour).
struct Situacao {
  ui::TCheckBox* TF_DigitacaoPedido::*box;
  const char* nome;
  const char* texto;
  ui::TColor cor;
};
inline const Situacao kSituacoes[] = {
    {&TF_DigitacaoPedido::cbIncompletos, "cbIncompletos", "Incompleto", ui::clRed},
    {&TF_DigitacaoPedido::cbPendentes, "cbPendentes", "Pendente", ui::RGB(30, 144, 255)},
    {&TF_DigitacaoPedido::cbExpedidos, "cbExpedidos", "Expedido", ui::clGreen},
    {&TF_DigitacaoPedido::cbEmExpedicao, "cbEmExpedicao", "Em Expedição", ui::RGB(0, 255, 128)},
    {&TF_DigitacaoPedido::cbAprovados, "cbAprovados", "Aprovado", ui::clBlue},
    {&TF_DigitacaoPedido::cbCancelados, "cbCancelados", "Cancelado", ui::RGB(140, 0, 140)},
    {&TF_DigitacaoPedido::cbFaturados, "cbFaturados", "Faturado", ui::clGray},
    {&TF_DigitacaoPedido::cbReprovados, "cbReprovados", "Reprovado", ui::RGB(255, 111, 40)},
};

// In edit state, whether the column's value differs from the one read (Null against a value
// counts); false in any other state.
inline bool Mudou(const data::TDataSet& pedido, const char* campo) {
  if (pedido.State() != data::dsEdit) return false;
  const data::TField& f = pedido.FieldByName(campo);
  const rtl::Variant antigo = f.OldValue();
  const rtl::Variant atual = f.Value();
  const bool antigo_nulo = antigo.IsNull() || antigo.IsEmpty();
  const bool atual_nulo = atual.IsNull() || atual.IsEmpty();
  if (antigo_nulo || atual_nulo) return antigo_nulo != atual_nulo;
  return rtl::VarToStr(antigo) != rtl::VarToStr(atual);
}

}  // namespace orv::orders::digitacao_pedido
