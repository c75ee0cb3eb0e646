#include "stock/U_ConsultaEstoqueVendas.h"

#include <string_view>

#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"

// The grids' behaviour: display formats, cell colours, the detail button by the view that
// takes the focus, and the product row's totals check.

namespace orv::stock {

using namespace orv::ui;

namespace {

constexpr const char* kPesos[] = {"ESTOQUE_PESO",   "PEDIDO_PESO",          "PRODUCAO_DIA_PESO",
                                  "PESO_BLOQUEADO", "DISPONIVEL_PESO",      "DISPONIVEL_PESO_PRODUCAO",
                                  "COTA_PESO",      "COTA_PESO_CAMPANHA",   "COTA_PESO_VENDA",
                                  "COTA_PESO_DISPONIVEL"};
constexpr const char* kCaixas[] = {"ESTOQUE_CAIXA",        "PEDIDO_CAIXA",         "PRODUCAO_DIA_CAIXA",
                                   "QUANTIDADE_BLOQUEADA", "DISPONIVEL_CAIXA",     "DISPONIVEL_CAIXA_PRODUCAO",
                                   "COTA_CAIXA",           "COTA_CAIXA_CAMPANHA",  "COTA_CAIXA_VENDA",
                                   "COTA_CAIXA_DISPONIVEL"};

// The twelve balances the totals check takes from Q_AtualizaGrid.
constexpr const char* kSaldos[] = {"estoque_peso",       "estoque_caixa",        "pedido_peso",
                                   "pedido_caixa",       "producao_dia_peso",    "producao_dia_caixa",
                                   "disponivel_peso",    "disponivel_caixa",     "quantidade_bloqueada",
                                   "peso_bloqueado",     "disponivel_peso_producao", "disponivel_caixa_producao"};

void Formato(data::TDataSet& d, std::string_view campo, const char* formato) {
  if (data::TField* f = d.FindField(campo)) f->SetDisplayFormat(formato);
}

// The grids read the texts as the query opened, before its AfterOpen: they read them again.
void Reexibe(data::TDataSet& d) {
  d.DisableControls();
  d.EnableControls();
}

bool Entre(std::string_view campo, std::initializer_list<const char*> campos) {
  for (const char* c : campos)
    if (rtl::SameText(campo, c)) return true;
  return false;
}

double Numero(const data::TField& f) { return f.IsNull() ? 0 : f.AsFloat(); }

}  // namespace

void TF_ConsultaEstoqueVendas::Q_ConsultaAfterOpen(data::TDataSet& DataSet) {
  for (const char* p : kPesos) Formato(DataSet, p, ",0.000");
  for (const char* c : kCaixas) Formato(DataSet, c, ",0.#");
  Formato(DataSet, "PRECO_MEDIO", ",0.00");
  Reexibe(DataSet);
  lbl_ultimaAtualizacaoJob->Caption = UltimaAtualizacaoEstoque(*this);
}

void TF_ConsultaEstoqueVendas::Q_ConsultaDetalheAfterOpen(data::TDataSet& DataSet) {
  for (const char* c : {"QUANTIDADE_PEDIDO_CAIXA", "QUANTIDADE_EXPEDIDO_CAIXA"}) Formato(DataSet, c, ",0.#");
  for (const char* p : {"QUANTIDADE_PEDIDO_PESO", "QUANTIDADE_EXPEDIDO_PESO"}) Formato(DataSet, p, ",0.000");
  for (const char* v : {"VALOR_UNITARIO", "VALOR_UNITARIO_TABELA", "VALOR_TOTAL"}) Formato(DataSet, v, ",0.00");
  Reexibe(DataSet);
}

void TF_ConsultaEstoqueVendas::DBTVConsultaStylesGetContentStyle(TcxCustomGridTableView* Sender, int ARecordIndex,
                                                                 TcxGridDBColumn* AItem, const TcxStyle*& AStyle) {
  if (AItem == nullptr) return;
  const rtl::Variant v = Sender->DataController().Values(ARecordIndex, *AItem);
  if (v.IsNull() || v.IsEmpty()) return;
  const std::string& campo = AItem->DataBinding.FieldName;
  if (Entre(campo, {"ESTOQUE_CAIXA", "ESTOQUE_PESO", "DISPONIVEL_CAIXA", "DISPONIVEL_PESO", "DISPONIVEL_CAIXA_PRODUCAO",
                    "DISPONIVEL_PESO_PRODUCAO", "cota_caixa", "cota_peso", "cota_caixa_disponivel",
                    "cota_peso_disponivel"}))
    AStyle = v.AsDouble() < 0 ? &StyleVermelho : &StylePreto;
  else if (Entre(campo, {"PEDIDO_CAIXA", "PEDIDO_PESO", "cota_caixa_venda", "cota_peso_venda"}))
    AStyle = v.AsDouble() == 0 ? &StyleBranco : &StylePreto;
}

void TF_ConsultaEstoqueVendas::DBTVConsultaCanFocusRecord(TcxCustomGridTableView*, int, bool&) {
  B_DetalhePedido->SetEnabled(false);
}

void TF_ConsultaEstoqueVendas::DBTVConsultaDetalheCanFocusRecord(TcxCustomGridTableView*, int, bool&) {
  B_DetalhePedido->SetEnabled(true);
}

void TF_ConsultaEstoqueVendas::DBTVConsultaKeyUp(TObject*, Word&, TShiftState) { AtualizaTotaisProduto(); }

void TF_ConsultaEstoqueVendas::AtualizaTotaisProduto() {
  if (!Q_ConsultaDetalhe->Active() || Q_ConsultaDetalhe->IsEmpty() || !Q_Consulta->Active() || Q_Consulta->IsEmpty())
    return;
  if (Numero(Q_ConsultaDetalhe->FieldByName("QUANTIDADE_PEDIDO_CAIXA_TOTAL")) ==
          Numero(Q_Consulta->FieldByName("pedido_caixa")) &&
      Numero(Q_ConsultaDetalhe->FieldByName("QUANTIDADE_PEDIDO_PESO_TOTAL")) ==
          Numero(Q_Consulta->FieldByName("pedido_peso")))
    return;
  struct Fecha {
    data::TQuery& q;
    ~Fecha() { q.Close(); }
  } fecha{*Q_AtualizaGrid};
  try {
    Q_AtualizaGrid->Close();
    // The row's own company and product: the sums of the whole material would count the other
    // rows' stock in this one.
    Q_AtualizaGrid->ParamByName("codigo_material").SetValue(Q_Consulta->FieldByName("codigo_material").Value());
    Q_AtualizaGrid->ParamByName("codigo_empresa").SetValue(Q_Consulta->FieldByName("codigo_empresa").Value());
    Q_AtualizaGrid->ParamByName("sequencial_produto").SetValue(Q_Consulta->FieldByName("sequencial_produto").Value());
    data::TParam& entrega = Q_AtualizaGrid->ParamByName("data_entrega");
    entrega.DataType = data::ftDate;
    if (cxDataEntrega->Date() == 0) entrega.Clear();
    else entrega.SetAsDateTime(cxDataEntrega->Date());
    Q_AtualizaGrid->Open();
    if (Q_AtualizaGrid->IsEmpty()) return;
    Q_Consulta->Edit();
    for (const char* s : kSaldos) Q_Consulta->FieldByName(s).SetValue(Q_AtualizaGrid->FieldByName(s).Value());
    Q_Consulta->Post();
  } catch (const std::exception&) {
    if (Q_Consulta->State() == data::dsEdit) Q_Consulta->Cancel();
  }
}

}  // namespace orv::stock
