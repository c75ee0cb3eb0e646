#include "orders/U_DigitacaoPedidoCorteProduto.h"

#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"
#include "platform/data/transaction.h"
#include "platform/ui/keys.h"

namespace orv::orders {

TF_DigitacaoPedidoCorteProduto* F_DigitacaoPedidoCorteProduto = nullptr;

using namespace orv::ui;
using namespace detalhe;

namespace {

// The item's quantity and the cut's columns; the latter inside the replication mode, switched
// off again whatever happens.
const char* const kCorta =
    "BEGIN\n"
    "  UPDATE /*PRG #8960*/ TORVA_VEN.ITEM_PEDIDO SET\n"
    "         QUANTIDADE = :QUANTIDADE\n"
    "   WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;\n"
    "  BEGIN\n"
    "    TORVA.PKG_RPL.ENABLE_REPLICATION_MODE; \n"
    "    UPDATE /*PRG #8960*/ TORVA_VEN.ITEM_PEDIDO SET\n"
    "           QUANTIDADE_RESGATADA = 0,\n"
    "           DATA_CORTE = SYSDATE,\n"
    "           USUARIO_CORTE = USER,\n"
    "           QUANTIDADE_CORTE = :QUANTIDADE_CORTE,\n"
    "           JUSTIFICATIVA_CORTE = :JUSTIFICATIVA_CORTE,\n"
    "           EXPEDIDO = :EXPEDIDO\n"
    "     WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;\n"
    "    TORVA.PKG_RPL.DISABLE_REPLICATION_MODE; \n"
    "  EXCEPTION\n"
    "    WHEN OTHERS THEN\n"
    "      TORVA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
    "      RAISE;\n"
    "  END;\n"
    "  COMMIT;\n"
    "END;";

}  // namespace

TF_DigitacaoPedidoCorteProduto::TF_DigitacaoPedidoCorteProduto(TComponent* owner)
    : TF_Single_Form5(owner), detalhe_(dynamic_cast<TF_DigitacaoPedidoDetalhe&>(*owner)) {
  SetName("F_DigitacaoPedidoCorteProduto");
  Caption = "Cortar Produto do Pedido";
  KeyPreview = true;
  btnCortarProduto =
      framework::BotaoBarra(this, "btnCortarProduto", ToolBar1, "&Cortar Produto", "Cortar Produto");
  CortarProduto1 = framework::ItemMenu(this, PopupMenu3, "CortarProduto1", "&Cortar Produto", "");
  data::TDataSource* item = detalhe_.DSQ_Item_Pedido;
  auto texto = [&](const char* name, const char* rotulo, const char* campo) {
    auto* l = Create<TLabel>(this, (std::string("Label_") + name).c_str(), this);
    l->Caption = rotulo;
    auto* t = Create<TDBText>(this, name, this);
    t->SetDataSource(item);
    t->SetDataField(campo);
    return t;
  };
  auto unidade = [&](const char* name) {
    auto* t = Create<TDBText>(this, name, this);
    t->SetDataSource(item);
    t->SetDataField("DESC_UNIDADE");
  };
  dbtCodigoProduto = texto("dbtCodigoProduto", "Produto", "CODIGO_PRODUTO");
  dbtNomeProduto = texto("dbtNomeProduto", "", "NOME");
  dbtQuantidade = texto("dbtQuantidade", "Quantidade", "QUANTIDADE");
  unidade("dbtUnidadeQuantidade");
  dbtValorUnitario = texto("dbtValorUnitario", "Valor Unitário", "VALOR_UNITARIO");
  dbtQuantidadeOriginal = texto("dbtQuantidadeOriginal", "Quantidade Original", "QUANTIDADE_ORIGINAL");
  unidade("dbtUnidadeOriginal");
  dbtQuantidadeCortada = texto("dbtQuantidadeCortada", "Quantidade Já Cortada", "QUANTIDADE_CORTE");
  unidade("dbtUnidadeCortada");
  Create<TLabel>(this, "Label_QtdeCortar", this)->Caption = "Quantidade à Cortar";
  nedtQtdeCortar = Create<framework::TNumEdit>(this, "nedtQtdeCortar", this);
  nedtQtdeCortar->SetAlignment(taRightJustify);
  nedtQtdeCortar->ShowSeparator = true;
  Create<TLabel>(this, "Label_Justificativa", this)->Caption = "Justificativa";
  mmJustificativa = Create<TMemo>(this, "mmJustificativa", this);
  mmJustificativa->MaxLength = 100;

  OnShow = [this](TObject* s) { FormShow(s); };
  OnKeyUp = [this](TObject* s, Word& k, TShiftState sh) { FormKeyUp(s, k, sh); };
  btnCortarProduto->OnClick = [this](TObject* s) { btnCortarProdutoClick(s); };
  CortarProduto1->OnClick = [this](TObject*) { btnCortarProduto->Click(); };
}

TF_DigitacaoPedidoCorteProduto::~TF_DigitacaoPedidoCorteProduto() {
  if (F_DigitacaoPedidoCorteProduto == this) F_DigitacaoPedidoCorteProduto = nullptr;
}

void TF_DigitacaoPedidoCorteProduto::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  data::TQuery& item = *detalhe_.Q_Item_Pedido;
  // The item query reads the unit type as "UN" or "KG"; a weight item is cut to the gram.
  const std::string tipo = item.FieldByName("TIPO_UNIDADE_MEDIDA").AsString();
  const bool peso = tipo == "P" || tipo == "KG";
  for (const char* campo : {"QUANTIDADE", "QUANTIDADE_ORIGINAL", "QUANTIDADE_CORTE"})
    item.FieldByName(campo).SetDisplayFormat(peso ? "###,##0.000" : "###,##0");
  nedtQtdeCortar->SetDecimals(peso ? 3 : 0);
  nedtQtdeCortar->SetValue(0);
  nedtQtdeCortar->SetText("");
}

void TF_DigitacaoPedidoCorteProduto::FormKeyUp(TObject*, Word& Key, TShiftState) {
  if ((Key == VK_RETURN || Key == VK_TAB) && nedtQtdeCortar->Value() > 0 && !mmJustificativa->Text().empty())
    btnCortarProduto->Click();
}

void TF_DigitacaoPedidoCorteProduto::btnCortarProdutoClick(TObject*) {
  if (!btnCortarProduto->Enabled()) return;
  data::TQuery& item = *detalhe_.Q_Item_Pedido;
  const double pedida = item.FieldByName("QUANTIDADE_ORIGINAL").AsFloat();
  const double cortada = item.FieldByName("QUANTIDADE_CORTE").AsFloat();
  const double quantidade = item.FieldByName("QUANTIDADE").AsFloat();
  const double corte = QuantidadeArmazenada(nedtQtdeCortar->Value());
  if (corte <= 0) {
    MessageDlg("A quantidade à cortar deve ser maior que zero!", mtInformation, {mbOK});
    return;
  }
  if (mmJustificativa->Text().empty()) {
    MessageDlg("A Justificativa deve ser preenchida!", mtInformation, {mbOK});
    Foca(mmJustificativa);
    return;
  }
  if (corte > QuantidadeArmazenada(pedida - cortada)) {
    MessageDlg(
        "Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade Original do item "
        "do pedido!",
        mtWarning, {mbOK});
    return;
  }
  const double nova = std::max(0.0, QuantidadeArmazenada(quantidade - corte));
  data::Transaction transacao(*item.Database());
  auto q = Consulta({kCorta});
  q->ParamByName("QUANTIDADE").SetAsFloat(nova);
  q->ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(item.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  q->ParamByName("QUANTIDADE_CORTE").SetAsFloat(QuantidadeArmazenada(cortada + corte));
  q->ParamByName("JUSTIFICATIVA_CORTE").SetAsString(mmJustificativa->Text());
  q->ParamByName("EXPEDIDO").SetAsInteger(nova == 0 ? 1 : 0);
  q->ExecSQL();
  transacao.Commit();
  Close();
}

}  // namespace orv::orders
