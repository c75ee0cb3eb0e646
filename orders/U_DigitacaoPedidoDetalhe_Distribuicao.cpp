// The store-network distribution of the order-detail form: the check box that makes an order
// a network order, the stores dialog, the grid with one quantity column per chosen store and
// the quantity checks (no row may distribute more than its item's quantity).

#include <string>

#include "framework/U_RotinasGerais.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"
#include "orders/U_DigitacaoPedidoDetalhesRedeLojas.h"
#include "platform/base/utf8.h"

namespace orv::orders {

using namespace orv::ui;
using namespace detalhe;

namespace {

constexpr int kColunas = 50;
constexpr const char* kTotalUltrapassado =
    "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido. Por "
    "favor "
    "verifique.";

}  // namespace

void TF_DigitacaoPedidoDetalhe::MontaGradeDistribuicaoRede() {
  cxGridDistribuicaoRede = Create<TcxGrid>(this, "cxGridDistribuicaoRede", tabDistribuicaoRede);
  cxGridDistribuicaoRede->Align = alClient;
  cxGridDistribuicaoRedeDBBTV =
      cxGridDistribuicaoRede->CreateView<TcxGridDBBandedTableView>("cxGridDistribuicaoRedeDBBTV");
  TcxGridDBBandedTableView& v = *cxGridDistribuicaoRedeDBBTV;
  v.DataController().SetDataSource(DS_ItemDistribuicaoRede);
  v.DataController().KeyFieldNames = "SEQUENCIAL_ITEM_PEDIDO";
  v.OptionsData = {true, false, false};
  v.OptionsBehavior.GoToNextCellOnEnter = true;
  v.OptionsView.GroupByBox = false;
  TcxGridBand& fixa = v.AddBand("");
  fixa.FixedKind = fkLeft;
  fixa.Width = 531;
  v.AddBand("Distribuição").Visible = false;
  struct Fixa {
    const char* campo;
    const char* titulo;
  };
  for (const Fixa& c :
       {Fixa{"CODIGO_PRODUTO", "Produto"}, Fixa{"DESCRICAO", "Descrição"}, Fixa{"QUANTIDADE_ITEM", "Qtde"},
        Fixa{"PESO_ITEM", "Peso"}, Fixa{"TIPO_UNIDADE_MEDIDA", "Und."},
        Fixa{"TOTAL_DISTRIBUIDO", "Total   Distribuido"}}) {
    TcxGridDBBandedColumn* col = v.CreateColumn(std::string("cxGridDistribuicaoRedeDBBTV") + c.campo, 0);
    col->Caption = c.titulo;
    col->DataBinding.FieldName = c.campo;
    col->Options.Editing = false;
  }
  for (int n = 1; n <= kColunas; ++n) {
    const std::string i = std::to_string(n);
    TcxGridDBBandedColumn* col = v.CreateColumn("cxGridDistribuicaoRedeDBBTVQUANTIDADE_" + i, 1);
    col->DataBinding.FieldName = "QUANTIDADE_" + i;
    col->Properties.Kind = ekCalcEdit;
    col->Properties.DisplayFormat = "0.000";
    col->Properties.Alignment = taCenter;
    col->Width = 100;
    col->Visible = false;
    // cxGridDistribuicaoRedeDBBTVQUANTIDADE_<n>PropertiesValidate.
    col->Properties.OnValidate = [this, n](TObject*, rtl::Variant& DisplayValue, std::string& ErrorText,
                                           bool& Error) {
      ValidaQuantidadeDistribuida(n, DisplayValue, ErrorText, Error);
    };
    // Each change posts at once.
    col->Properties.OnEditValueChanged = [this](TObject*) {
      if (EmEdicao(*Q_ItemDistribuicaoRede)) Q_ItemDistribuicaoRede->Post();
    };
    cxGridDistribuicaoRedeDBBTVQUANTIDADE[static_cast<std::size_t>(n - 1)] = col;
  }
  cxGridDistribuicaoRede->AddLevel(cxGridDistribuicaoRedeDBBTV, "cxGridDistribuicaoRedeLevel1");
}

void TF_DigitacaoPedidoDetalhe::EdicaoDistribuicaoRede(bool editavel) {
  for (TcxGridDBBandedColumn* c : cxGridDistribuicaoRedeDBBTVQUANTIDADE) c->Options.Editing = editavel;
}

// ---- the check box and the stores -----------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::ckbDistribuicaoRedeClick(TObject*) {
  if (!ckbDistribuicaoRede->Enabled()) return;
  if (EmEdicao(*Lista().MainTable))
    CampoPedido("DISTRIBUICAO_REDE").SetAsInteger(ckbDistribuicaoRede->Checked() ? 1 : 0);
  if (ckbDistribuicaoRede->Checked()) {
    tabDistribuicaoRede->TabVisible = true;
    Q_ItemDistribuicaoRede->Close();
    Q_ItemDistribuicaoRede->ParamByName("SEQUENCIAL_PEDIDO")
        .SetValue(CampoPedido("SEQUENCIAL_PEDIDO").Value());
    Q_ItemDistribuicaoRede->Open();
  } else {
    Q_ItemDistribuicaoRede->Close();
    tabDistribuicaoRede->TabVisible = false;
  }
}

void TF_DigitacaoPedidoDetalhe::btnDestinosClick(TObject*) {
  if (EmEdicao(*Lista().MainTable)) {
    Grava();
    Altera();
  }
  F_DigitacaoPedidoDetalhesRedeLojas = Create<TF_DigitacaoPedidoDetalhesRedeLojas>(this);
  struct Solta {
    TF_DigitacaoPedidoDetalhe& form;
    ~Solta() noexcept(false) {
      // Its run is over: freed at once, so that the next one takes its name.
      if (F_DigitacaoPedidoDetalhesRedeLojas != nullptr) F_DigitacaoPedidoDetalhesRedeLojas->Free();
      F_DigitacaoPedidoDetalhesRedeLojas = nullptr;
      if (std::uncaught_exceptions() == 0) {
        form.MontaColunasDistribuicaoRede();
        return;
      }
      try {
        form.MontaColunasDistribuicaoRede();
      } catch (...) {
        // The dialog's failure is the one to report.
      }
    }
  } solta{*this};
  F_DigitacaoPedidoDetalhesRedeLojas->ShowModal();
}

void TF_DigitacaoPedidoDetalhe::GeraLinhasDistribuicaoRede() {
  const rtl::Variant pedido = CampoPedido("SEQUENCIAL_PEDIDO").Value();
  {
    auto q =
        Consulta({"BEGIN",
                  "INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
                  "SEQUENCIAL_ITEM_PEDIDO)",
                  "SELECT TORVA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, I.SEQUENCIAL_ITEM_PEDIDO",
                  "  FROM TORVA_VEN.ITEM_PEDIDO I", " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                  "   AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D",
                  "                    WHERE D.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO);", "END;"});
    q->ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
    q->ExecSQL();
  }
  Q_LocalizaColuna->Close();
  Q_LocalizaColuna->ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
  Q_LocalizaColuna->Open();
  if (CampoPedido("SITUACAO").AsString() != "C") {
    // Rows made for new items receive every store already chosen, each in its column.
    for (Q_LocalizaColuna->First(); !Q_LocalizaColuna->Eof(); Q_LocalizaColuna->Next()) {
      const int coluna = Q_LocalizaColuna->FieldByName("COLUNA").AsInteger();
      if (coluna < 1 || coluna > kColunas) continue;
      auto q = Consulta(
          {"BEGIN",
           "UPDATE TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_" + std::to_string(coluna) +
               " = :CODIGO_CLIENTE",
           " WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT I.SEQUENCIAL_ITEM_PEDIDO FROM TORVA_VEN.ITEM_PEDIDO I"
           " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO);",
           "COMMIT;", "END;"});
      q->ParamByName("CODIGO_CLIENTE").SetValue(Q_LocalizaColuna->FieldByName("CODIGO_CLIENTE").Value());
      q->ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
      q->ExecSQL();
    }
  }
  Q_LocalizaColuna->Close();
}

void TF_DigitacaoPedidoDetalhe::MontaColunasDistribuicaoRedeGrade() {
  GeraLinhasDistribuicaoRede();
  Q_ItemDistribuicaoRede->Close();
  Q_ItemDistribuicaoRede->ParamByName("SEQUENCIAL_PEDIDO").SetValue(CampoPedido("SEQUENCIAL_PEDIDO").Value());
  Q_ItemDistribuicaoRede->Open();
  TcxGridDBBandedTableView& v = *cxGridDistribuicaoRedeDBBTV;
  for (TcxGridDBBandedColumn* c : cxGridDistribuicaoRedeDBBTVQUANTIDADE) c->Visible = false;
  v.Bands(0).Width = 531;
  v.Bands(1).Visible = false;
  int visiveis = 0;
  if (!Q_ItemDistribuicaoRede->IsEmpty()) {
    Q_ItemDistribuicaoRede->First();
    for (int n = 1; n <= kColunas; ++n) {
      const std::string i = std::to_string(n);
      const data::TField& loja = Q_ItemDistribuicaoRede->FieldByName("CODIGO_CLIENTE_" + i);
      if (loja.IsNull()) continue;
      TcxGridDBBandedColumn* c = cxGridDistribuicaoRedeDBBTVQUANTIDADE[static_cast<std::size_t>(n - 1)];
      c->Caption = loja.AsString() + "\r" +
                   std::string(base::utf8::Left(
                       Q_ItemDistribuicaoRede->FieldByName("NOME_FANTASIA_" + i).AsString(), 11));
      c->Visible = true;
      ++visiveis;
    }
  }
  if (visiveis > 0) {
    v.Bands(1).Visible = true;
    v.OptionsView.ColumnAutoWidth = false;
    v.Bands(1).Width = 80 * visiveis;
  }
}

// ---- quantities -------------------------------------------------------------------------------

double TF_DigitacaoPedidoDetalhe::calculaTotalDistribuido(const rtl::Variant& novoValor, int coluna) {
  const double novo =
      novoValor.IsNull() || novoValor.IsEmpty() || Texto(novoValor).empty() ? 0 : Numero(novoValor);
  if (!Q_ItemDistribuicaoRede->Active() || Q_ItemDistribuicaoRede->IsEmpty()) return 0;
  double total = 0;
  for (int n = 1; n <= kColunas; ++n)
    total += n == coluna
                 ? novo
                 : Numero(Q_ItemDistribuicaoRede->FieldByName("QUANTIDADE_" + std::to_string(n)).Value());
  return total;
}

void TF_DigitacaoPedidoDetalhe::ValidaQuantidadeDistribuida(int coluna, rtl::Variant& DisplayValue,
                                                            std::string& ErrorText, bool& Error) {
  const double total = calculaTotalDistribuido(DisplayValue, coluna);
  if (QuantidadeArmazenada(total) > QuantidadeArmazenada(Q_ItemDistribuicaoRede->FieldByName("QUANTIDADE").AsFloat())) {
    ErrorText = kTotalUltrapassado;
    Error = true;
  }
}

void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeAfterOpen(data::TDataSet& DataSet) {
  DataSet.FieldByName("TOTAL_DISTRIBUIDO").SetDisplayFormat("###,###0.000");
  DataSet.FieldByName("PESO_ITEM").SetDisplayFormat("###,###0.000");
  DataSet.FieldByName("QUANTIDADE_ITEM").SetDisplayFormat("###,##0.#");
}

void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeBeforePost(data::TDataSet& DataSet) {
  double soma = 0;
  for (int n = 1; n <= kColunas; ++n)
    soma += Numero(DataSet.FieldByName("QUANTIDADE_" + std::to_string(n)).Value());
  if (QuantidadeArmazenada(DataSet.FieldByName("QUANTIDADE").AsFloat()) < QuantidadeArmazenada(soma))
    Recusa(kTotalUltrapassado, mtError);
  DataSet.FieldByName("TOTAL_DISTRIBUIDO").SetAsFloat(soma);
}

void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeAfterPost(data::TDataSet& DataSet) {
  DataSet.ApplyUpdates();
  DataSet.CommitUpdates();
}

void TF_DigitacaoPedidoDetalhe::cxGridDistribuicaoRedeExit(TObject*) {
  if (Q_ItemDistribuicaoRede->Active() && Q_ItemDistribuicaoRede->State() == data::dsEdit)
    Q_ItemDistribuicaoRede->Post();
}

}  // namespace orv::orders
