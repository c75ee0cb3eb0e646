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

}  // namespace orv::orders::digitacao_pedido
