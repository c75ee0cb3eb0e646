#include "orders/U_DigitacaoPedidoDetalhesRedeLojas.h"

#include <string>

#include "framework/U_DataModule_Library.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"
#include "platform/ui/dialogs.h"

namespace orv::orders {

TF_DigitacaoPedidoDetalhesRedeLojas* F_DigitacaoPedidoDetalhesRedeLojas = nullptr;

using namespace orv::ui;
using namespace detalhe;

namespace {

constexpr int kMaximoLojas = 50;
constexpr TColor kCorSelecao = RGB(10, 36, 106);

// The distribution rows of the order's items.
constexpr const char* kLinhasDoPedido =
    " WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT I.SEQUENCIAL_ITEM_PEDIDO FROM TORVA_VEN.ITEM_PEDIDO I"
    " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)";
// The same as a statement of a block.
const std::string kLinhasDoPedidoNoBloco = std::string(kLinhasDoPedido) + ";\n";

// The stores of the order client's network (its head office's, or its own tax number when it
// has none), current destinations first in column order; a store's state is its latest
// block-history entry ('B' blocked, 'D' without any).
std::string SqlRedesLojas() {
  return "SELECT /*PRG#270*/ CASE WHEN L.COLUNA IS NULL THEN 0 ELSE 1 END SELECIONADO,\n"
         "       CASE WHEN L.COLUNA IS NULL THEN 0 ELSE 1 END OLD_SELECAO,\n"
         "       (SELECT COUNT(*) FROM (" +
         SqlColunasDistribuicao() +
         ") Q) QTDE_ADICIONADA,\n"
         "       L.COLUNA, C.CODIGO_CLIENTE, C.CGC, C.NOME_FANTAZIA, C.RAZAO_SOCIAL,\n"
         "       NVL(H.TIPO, 'D') SITUACAO_CLIENTE,\n"
         "       CASE WHEN H.TIPO = 'B' THEN 'Bloqueado' ELSE 'Desbloqueado' END DESCRICAO_SIT_CLIENTE\n"
         "  FROM TORVA_VEN.PEDIDO P\n"
         "  JOIN TORVA_FIN.CLIENTE O ON O.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
         "  JOIN TORVA_FIN.CLIENTE C ON C.CGC_MATRIZ = NVL(O.CGC_MATRIZ, O.CGC)\n"
         "  LEFT JOIN (" +
         SqlColunasDistribuicao() +
         ") L ON L.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
         "  LEFT JOIN TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE H ON H.ID_HISTORICO_BLOQUEIO =\n"
         "       (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO) FROM TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE H2\n"
         "         WHERE H2.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND H2.DATA = (SELECT MAX(H3.DATA)\n"
         "          FROM TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE H3 WHERE H3.CODIGO_CLIENTE = "
         "C.CODIGO_CLIENTE))\n"
         " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
         " ORDER BY NVL(L.COLUNA, 9999), C.RAZAO_SOCIAL, C.CODIGO_CLIENTE";
}

}  // namespace

TF_DigitacaoPedidoDetalhesRedeLojas::TF_DigitacaoPedidoDetalhesRedeLojas(TComponent* owner)
    : TF_Single_Form5(owner) {
  SetName("F_DigitacaoPedidoDetalhesRedeLojas");
  Caption = "Redes Lojas";
  B_Adicionar =
      framework::BotaoBarra(this, "B_Adicionar", ToolBar1, "&Confirmar", "Adicionar Lojas Selecionadas");
  Q_RedesLojas = framework::CriaConsulta(this, "Q_RedesLojas", SqlRedesLojas());
  Q_RedesLojas->SetCachedUpdates(true);
  // The ticks live in the dialog only.
  UPD_RedesLojas = Create<data::TUpdateSQL>(this, "UPD_RedesLojas");
  UPD_RedesLojas->ModifySQL.SetText("/* the ticks are not written */");
  Q_RedesLojas->SetUpdateObject(UPD_RedesLojas);
  DS_RedesLojas = Create<data::TDataSource>(this, "DS_RedesLojas");
  DS_RedesLojas->SetDataSet(Q_RedesLojas);
  Q_LocalizaColuna = framework::CriaConsulta(this, "Q_LocalizaColuna", SqlLocalizaColuna(true));

  cxGridRedesLojas = Create<TcxGrid>(this, "cxGridRedesLojas", this);
  cxGridRedesLojas->Align = alClient;
  cxGridRedesLojasDBTV = cxGridRedesLojas->CreateView<TcxGridDBTableView>("cxGridRedesLojasDBTV");
  cxGridRedesLojasDBTV->DataController().SetDataSource(DS_RedesLojas);
  cxGridRedesLojasDBTV->DataController().KeyFieldNames = "CODIGO_CLIENTE";
  cxGridRedesLojasDBTV->OptionsData = {true, false, false};
  cxGridRedesLojasDBTV->OptionsView.GroupByBox = false;
  auto coluna = [this](const char* name, const char* campo, const char* titulo) {
    TcxGridDBColumn* c = cxGridRedesLojasDBTV->CreateColumn(name);
    c->Caption = titulo;
    c->DataBinding.FieldName = campo;
    c->Options.Editing = false;
    return c;
  };
  cxGridRedesLojasDBTVSELECIONADO = coluna("cxGridRedesLojasDBTVSELECIONADO", "SELECIONADO", "...");
  cxGridRedesLojasDBTVSELECIONADO->Options.Editing = true;
  cxGridRedesLojasDBTVSELECIONADO->Properties.Kind = ekCheckBox;
  cxGridRedesLojasDBTVSELECIONADO->Properties.ValueChecked = rtl::Variant(1);
  cxGridRedesLojasDBTVSELECIONADO->Properties.ValueUnchecked = rtl::Variant(0);
  cxGridRedesLojasDBTVSELECIONADO->Properties.ImmediatePost = true;
  coluna("cxGridRedesLojasDBTVCODIGO_CLIENTE", "CODIGO_CLIENTE", "Código");
  coluna("cxGridRedesLojasDBTVCGC", "CGC", "CNPJ");
  coluna("cxGridRedesLojasDBTVNOME_FANTAZIA", "NOME_FANTAZIA", "Nome Fantasia");
  coluna("cxGridRedesLojasDBTVRAZAO_SOCIAL", "RAZAO_SOCIAL", "Razão Social");
  coluna("cxGridRedesLojasDBTVDESCRICAO_SIT_CLIENTE", "DESCRICAO_SIT_CLIENTE", "Situação");
  cxGridRedesLojas->AddLevel(cxGridRedesLojasDBTV, "cxGridRedesLojasLevel1");

  OnShow = [this](TObject* s) { FormShow(s); };
  B_Adicionar->OnClick = [this](TObject* s) { B_AdicionarClick(s); };
  // The tick is in the field when the handler runs (the check box posts at once).
  cxGridRedesLojasDBTVSELECIONADO->Properties.OnEditValueChanged = [this](TObject* s) {
    cxGridRedesLojasDBTVSELECIONADOPropertiesChange(s);
  };
  cxGridRedesLojasDBTV->OnCustomDrawCell = [this](TcxCustomGridTableView* v, TcxCanvas& c,
                                                  const TcxGridTableDataCellViewInfo& i, bool& d) {
    cxGridRedesLojasDBTVCustomDrawCell(v, c, i, d);
  };
}

TF_DigitacaoPedidoDetalhesRedeLojas::~TF_DigitacaoPedidoDetalhesRedeLojas() {
  if (F_DigitacaoPedidoDetalhesRedeLojas == this) F_DigitacaoPedidoDetalhesRedeLojas = nullptr;
}

rtl::Variant TF_DigitacaoPedidoDetalhesRedeLojas::Pedido() const {
  if (auto* detalhe = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(Owner()))
    return detalhe->CampoPedido("SEQUENCIAL_PEDIDO").Value();
  return F_DigitacaoPedido->MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value();
}

void TF_DigitacaoPedidoDetalhesRedeLojas::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  B_Adicionar->Left = 0;
  B_Sair->Left = B_Adicionar->Left + B_Adicionar->Width;
  Q_RedesLojas->Close();
  Q_RedesLojas->ParamByName("SEQUENCIAL_PEDIDO")
      .SetValue(Pedido());
  Q_RedesLojas->Open();
  qtdeAdicionada = Q_RedesLojas->IsEmpty() ? 0 : Q_RedesLojas->FieldByName("QTDE_ADICIONADA").AsInteger();
}

void TF_DigitacaoPedidoDetalhesRedeLojas::cxGridRedesLojasDBTVSELECIONADOPropertiesChange(TObject*) {
  data::TField& tick = Q_RedesLojas->FieldByName("SELECIONADO");
  if (tick.AsInteger() == 0) {
    --qtdeAdicionada;
    return;
  }
  auto desfaz = [&](const char* texto) {
    MessageDlg(texto, mtError, {mbOK});
    if (!EmEdicao(*Q_RedesLojas)) Q_RedesLojas->Edit();
    tick.SetAsInteger(0);
    Q_RedesLojas->Post();
    rtl::Abort();
  };
  if (Q_RedesLojas->FieldByName("SITUACAO_CLIENTE").AsString() == "B")
    desfaz("ATENÇÃO! O Cliente está Bloqueado. Por favor verifique.");
  if (qtdeAdicionada + 1 > kMaximoLojas)
    desfaz("ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. Por favor verifique.");
  ++qtdeAdicionada;
}

void TF_DigitacaoPedidoDetalhesRedeLojas::B_AdicionarClick(TObject* Sender) {
  GravaDistribuicaoRede();
  B_SairClick(Sender);
}

void TF_DigitacaoPedidoDetalhesRedeLojas::ExecutaBloco(
    const std::string& bloco, std::initializer_list<std::pair<const char*, rtl::Variant>> binds) {
  auto q = Consulta({bloco});
  q->ParamByName("SEQUENCIAL_PEDIDO")
      .SetValue(Pedido());
  for (const auto& [nome, valor] : binds) q->ParamByName(nome).SetValue(valor);
  q->ExecSQL();
}

void TF_DigitacaoPedidoDetalhesRedeLojas::GravaDistribuicaoRede() {
  if (EmEdicao(*Q_RedesLojas)) Q_RedesLojas->Post();
  if (qtdeAdicionada == 0) {
    ExecutaBloco(std::string("BEGIN\nDELETE FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE") + kLinhasDoPedidoNoBloco +
                     "COMMIT;\nEND;",
                 {});
    return;
  }
  ExecutaBloco(
      "BEGIN\n"
      "MERGE INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D\n"
      "USING (SELECT I.SEQUENCIAL_ITEM_PEDIDO FROM TORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = "
      ":SEQUENCIAL_PEDIDO) X\n"
      "   ON (D.SEQUENCIAL_ITEM_PEDIDO = X.SEQUENCIAL_ITEM_PEDIDO)\n"
      " WHEN NOT MATCHED THEN INSERT (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO)\n"
      "      VALUES (TORVA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, X.SEQUENCIAL_ITEM_PEDIDO);\n"
      "COMMIT;\nEND;",
      {});
  const rtl::Variant pedido = Pedido();
  // Each store stands in a column of its own. One that leaves gives up its column and keeps
  // its quantities there: hidden, they still count in each row's total. A new store takes the
  // first column that holds neither a store nor quantities; when only columns left by stores
  // remain, it takes the first of them and starts it empty, so that no store receives what
  // was typed for another.
  for (Q_RedesLojas->First(); !Q_RedesLojas->Eof(); Q_RedesLojas->Next()) {
    const int agora = Q_RedesLojas->FieldByName("SELECIONADO").AsInteger();
    const int antes = Q_RedesLojas->FieldByName("OLD_SELECAO").AsInteger();
    const rtl::Variant loja = Q_RedesLojas->FieldByName("CODIGO_CLIENTE").Value();
    if (antes == 0 && agora == 1) {
      const int coluna = ColunaLivre(pedido);
      if (coluna == 0) continue;
      const std::string n = std::to_string(coluna);
      ExecutaBloco("BEGIN\nUPDATE TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_" + n +
                       " = :CODIGO_CLIENTE, QUANTIDADE_" + n + " = NULL" + kLinhasDoPedidoNoBloco + "COMMIT;\nEND;",
                   {{"CODIGO_CLIENTE", loja}});
    } else if (antes == 1 && agora == 0) {
      int coluna = 0;
      Q_LocalizaColuna->Close();
      Q_LocalizaColuna->ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
      Q_LocalizaColuna->ParamByName("CODIGO_CLIENTE").SetValue(loja);
      Q_LocalizaColuna->Open();
      if (!Q_LocalizaColuna->IsEmpty()) coluna = Q_LocalizaColuna->FieldByName("COLUNA").AsInteger();
      Q_LocalizaColuna->Close();
      if (coluna < 1 || coluna > kMaximoLojas) continue;
      ExecutaBloco("BEGIN\nUPDATE TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_" + std::to_string(coluna) +
                       " = NULL" + kLinhasDoPedidoNoBloco + "COMMIT;\nEND;",
                   {});
    }
  }
}

int TF_DigitacaoPedidoDetalhesRedeLojas::ColunaLivre(const rtl::Variant& pedido) {
  std::string sql = "SELECT ";
  for (int n = 1; n <= kMaximoLojas; ++n) {
    const std::string i = std::to_string(n);
    sql += std::string(n > 1 ? ",\n" : "") + "COUNT(D.CODIGO_CLIENTE_" + i + ") LOJA_" + i +
           ", COUNT(NULLIF(D.QUANTIDADE_" + i + ", 0)) QTDE_" + i;
  }
  sql += std::string("\n  FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D") + kLinhasDoPedido;
  auto usadas = Consulta({sql});
  usadas->ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
  usadas->Open();
  int deixada = 0;
  for (int n = 1; n <= kMaximoLojas; ++n) {
    const std::string i = std::to_string(n);
    if (usadas->FieldByName("LOJA_" + i).AsInteger() > 0) continue;
    if (usadas->FieldByName("QTDE_" + i).AsInteger() == 0) return n;
    if (deixada == 0) deixada = n;
  }
  return deixada;
}

void TF_DigitacaoPedidoDetalhesRedeLojas::cxGridRedesLojasDBTVCustomDrawCell(
    TcxCustomGridTableView*, TcxCanvas& ACanvas, const TcxGridTableDataCellViewInfo& AViewInfo, bool& ADone) {
  const bool bloqueado =
      Texto(cxGridRedesLojasDBTV->DataController().Values(AViewInfo.RecordIndex, "SITUACAO_CLIENTE")) == "B";
  ACanvas.Font.Color = bloqueado ? clRed : clBlack;
  if (AViewInfo.Selected) {
    ACanvas.Font.Color = clWhite;
    ACanvas.Brush.Color = kCorSelecao;
  }
  ADone = false;
}

}  // namespace orv::orders
