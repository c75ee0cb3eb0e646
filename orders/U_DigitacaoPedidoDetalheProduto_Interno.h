#pragma once
// What the order-item form's units share beyond the order-detail form's helpers (values as
// numbers and texts, focusing, refusing, one-statement queries): the search dialog's call,
// the messages' number formats and the "Yes"-only warning.

#include <string>
#include <string_view>

#include "framework/U_PesquisaGlobal5.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"
#include "platform/rtl/variant.h"

namespace orv::orders::produto {

using detalhe::Consulta;
using detalhe::EmEdicao;
using detalhe::Foca;
using detalhe::Numero;
using detalhe::NumeroTexto;
using detalhe::Recusa;
using detalhe::Texto;
using detalhe::TextoNumero;

// The library's search dialog: the chosen row's column resultado, Null when nothing was chosen.
inline rtl::Variant Pesquisa(const std::string& sql, int resultado, int coluna, int operador,
                             framework::pgStyle estilo) {
  return framework::F_PesquisaGlobal5->Open(sql, resultado, coluna, operador, estilo, "");
}

// The search dialog's operators by position: 1 "Iniciado", 3 "Contendo".
inline constexpr int kIniciado = 1;
inline constexpr int kContendo = 3;

// A number in the messages' shortest decimal form (10, 99.999).
inline std::string Decimal(double v) { return TextoNumero(v); }

// A figure of the screen in the process's number format (read back as such).
inline std::string NaTela(std::string_view mascara, double v) { return rtl::FormatFloat(mascara, v); }

// A number formatted with a FormatFloat mask in the Brazilian separators.
inline std::string Formata(std::string_view mascara, double v) { return detalhe::FormataValor(mascara, v); }

// A warning whose only button is "Yes", then the silent abort.
[[noreturn]] inline void RecusaSim(const std::string& texto) {
  ui::MessageDlg(texto, ui::mtWarning, {ui::mbYes});
  rtl::Abort();
}

}  // namespace orv::orders::produto
