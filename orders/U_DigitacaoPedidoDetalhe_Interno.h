#pragma once
// What the order-detail form's units share: reading values as numbers and texts the way the
// form's checks compare them, the field states, painting an edit, focusing without failing,
// and the refusal (a message, then the silent abort).

#include <string>
#include <string_view>

#include "framework/U_DataModule_Library.h"
#include "framework/U_RotinasTexto.h"
#include "platform/data/dataset.h"
#include "platform/data/query.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/rounding.h"
#include "platform/rtl/variant.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/stdctrls.h"

namespace orv::orders::detalhe {

using framework::TiraEspacos;

// Key 2 of the key list := the representative's sales regions, or the single region 0 when
// it has none.
void RegioesDoRepresentanteNaChave2(const rtl::Variant& representante);
// The postal-code checks of the client (its entity's postal code, then its own, each with its
// city and the city's IBGE code): a warning and the silent abort at the first one missing.
void VerificaCepCliente(double codigoCliente);
// Whether the taxpayer check applies to the order category (0: always; an unknown one: no).
bool ConsultaSefazAtiva(double categoriaPedido);
// The stores of the order :SEQUENCIAL_PEDIDO's distribution rows, one row (CODIGO_CLIENTE,
// COLUNA) per store column in use: the union of its 50 columns.
std::string SqlColunasDistribuicao();
// That union ordered by column, for one store (:CODIGO_CLIENTE) with por_cliente.
std::string SqlLocalizaColuna(bool por_cliente);
// The item's modify statement: the form's own, or with comissao the one of companies whose
// users change an item's commission.
std::string SqlAlteraItem(bool comissao);

// A value as a number: Null, empty and a text that is no number read as 0.
inline double Numero(const rtl::Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return 0;
  if (v.IsStr()) {
    double d = 0;
    if (rtl::TryStrToFloat(v.StringRef(), d)) return d;
    rtl::FormatSettings ponto = rtl::ProcessFormatSettings();
    ponto.DecimalSeparator = '.';
    return rtl::TryStrToFloat(v.StringRef(), d, ponto) ? d : 0;
  }
  return v.AsDouble();
}

// A text typed in an edit as a number (0 when it is none).
inline double NumeroTexto(std::string_view texto) { return Numero(rtl::Variant(std::string(texto))); }

inline std::string Texto(const rtl::Variant& v) { return v.IsNull() || v.IsEmpty() ? std::string() : v.AsString(); }

// A number as the messages write it: 15, 12.5.
inline std::string TextoNumero(double v) {
  rtl::FormatSettings ponto = rtl::ProcessFormatSettings();
  ponto.DecimalSeparator = '.';
  return rtl::FloatToStr(v, ponto);
}

// A value as the messages write it: the mask with the user's regional separators ("1.000,00"
// in Brazil, "1,000.00" in English for mask "##,###,##0.00").
inline std::string FormataValor(std::string_view mascara, double v) { return rtl::FormatFloat(mascara, v); }

// An amount strictly above a limit, both taken as the database keeps numbers: nothing is
// rounded to the cent (2,116.125 is above 2,116.12), and the binary noise of a sum is no
// excess (2,000.13 + 116.01 is not above 2,116.14).
inline bool AcimaDoLimite(double valor, double limite) { return rtl::AsDecimal(valor) > rtl::AsDecimal(limite); }

// A quantity in the unit its column keeps: to the gram, 3 decimals (0.1 + 0.2 is 0.3).
inline double QuantidadeArmazenada(double v) { return rtl::RoundDecimals(3, v); }

inline bool EmEdicao(const data::TDataSet& d) { return d.State() == data::dsEdit || d.State() == data::dsInsert; }

// Null or 0.
inline bool Vazio(const data::TField& f) { return f.IsNull() || Numero(f.Value()) == 0; }

// The colour of an edit that may (clWindow) or may not (clMenu) be typed in.
inline void Pinta(ui::TControl& c, bool escrevivel) { c.Color = escrevivel ? ui::clWindow : ui::clMenu; }

// Enables and paints an edit with its search button.
inline void Libera(ui::TCustomEdit& e, ui::TControl* botao, bool livre) {
  e.SetEnabled(livre);
  Pinta(e, livre);
  if (botao != nullptr) botao->SetEnabled(livre);
}

// Moves the focus there when the control can take it; a failure to focus is ignored.
inline bool Foca(ui::TWinControl* c) {
  if (c == nullptr) return false;
  try {
    if (!c->CanFocus()) return false;
    c->SetFocus();
    return true;
  } catch (const ui::FrontEndError&) {
    throw;
  } catch (const std::exception&) {
    return false;
  }
}

// Sets the box's state without running its click handler.
inline void MarcaSemEvento(ui::TCheckBox& box, bool checked) {
  ui::TNotifyEvent handler = std::move(box.OnClick);
  box.OnClick = nullptr;
  box.SetChecked(checked);
  box.OnClick = std::move(handler);
}

// Shows the message and ends the action with the silent abort.
[[noreturn]] inline void Recusa(const std::string& texto, ui::TMsgDlgType tipo) {
  ui::MessageDlg(texto, tipo, {ui::mbOK});
  rtl::Abort();
}

// The condition that the payment condition P.SEQUENCIAL_CONDICAO_PAGAMENTO serves the price
// table numbered tabela (a bind or a number): tables of price type 'UN' take every condition,
// 'CA' those of TABELA_PRECO_CONDICAO, 'CO' those priced in ITEM_PRECO.
inline std::string CondicaoServeTabela(const std::string& tabela) {
  return "EXISTS (SELECT 1 FROM TORVA_VEN.TABELA_PRECO TP WHERE TP.NUMERO_TABELA = " + tabela +
         " AND (TP.TIPO_PRECO = 'UN'"
         " OR (TP.TIPO_PRECO = 'CA' AND EXISTS (SELECT 1 FROM TORVA_VEN.TABELA_PRECO_CONDICAO TC"
         " WHERE TC.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO"
         " AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO))"
         " OR (TP.TIPO_PRECO = 'CO' AND EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_PRECO IP"
         " WHERE IP.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO"
         " AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO))))";
}

// The conditions P of the client's situation that have instalments and whose situation row
// has no company or the company given (client and company: binds or numbers).
inline std::string CondicoesDoCliente(const std::string& cliente, const std::string& empresa) {
  return "  FROM TORVA_VEN.CONDICAO_PAGAMENTO P, TORVA_FIN.CONDICAO_SITUACAO S, TORVA_FIN.CLIENTE C"
         " WHERE C.CODIGO_CLIENTE = " + cliente +
         " AND S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE"
         " AND S.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO"
         " AND (S.CODIGO_EMPRESA IS NULL OR S.CODIGO_EMPRESA = " + empresa +
         ") AND EXISTS (SELECT 1 FROM TORVA_VEN.PARCELA_CONDICAO PC"
         " WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO)";
}

// A query of the library for one statement.
inline rtl::Unowned<data::TQuery> Consulta(std::initializer_list<std::string_view> linhas) {
  auto q = framework::DataModule_Library->NovaQuery();
  for (std::string_view l : linhas) q->SQL().Add(std::string(l));
  return q;
}

// Whether the statement, with its binds, returns a row.
inline bool Existe(std::initializer_list<std::string_view> sql,
                   std::initializer_list<std::pair<const char*, rtl::Variant>> binds) {
  auto q = Consulta(sql);
  for (const auto& [nome, valor] : binds) q->ParamByName(nome).SetValue(valor);
  q->Open();
  return !q->IsEmpty();
}

}  // namespace orv::orders::detalhe
