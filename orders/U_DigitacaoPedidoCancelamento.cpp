#include "orders/U_DigitacaoPedidoCancelamento.h"

#include <exception>
#include <functional>

#include "framework/U_RotinasGerais.h"
#include "framework/U_DataModule_Library.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"

namespace orv::orders {

TF_DigitacaoPedidoCancelamento* F_DigitacaoPedidoCancelamento = nullptr;

using namespace orv::ui;

namespace {

// The card integration whose payments this dialog can undo.
constexpr int kIntegracaoCartao = 1;

// One card operation; its failure, raised or answered, ends the cancellation with the
// operation's prefix.
std::string Operacao(const std::string& prefixo, bool exige_ok, const std::function<std::string()>& chamada) {
  std::string resultado;
  try {
    resultado = chamada();
  } catch (const std::exception& e) {
    throw rtl::Exception(prefixo + "\r" + e.what());
  }
  // A refused cancellation would leave the customer charged for a cancelled order.
  if (exige_ok && resultado != "OK") throw rtl::Exception(prefixo + "\r" + resultado);
  return resultado;
}

}  // namespace

TF_DigitacaoPedidoCancelamento::TF_DigitacaoPedidoCancelamento(TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_DigitacaoPedidoCancelamento");
  Caption = "Motivo Cancelamento Pedido";
  btnConfirmar = framework::BotaoBarra(this, "btnConfirmar", ToolBar1, "&Confirmar", "Confirmar o Cancelamento");
  btnConfirmar->OnClick = [this](TObject* s) { btnConfirmarClick(s); };
  B_Sair->Hint = "Fechar tela";
  OnShow = [this](TObject* s) { FormShow(s); };

  auto consulta = [this](const char* name, const char* sql) { return framework::CriaConsulta(this, name, sql); };
  Q_Motivo = consulta("Q_Motivo",
                      "SELECT /*PRG# 0263*/ SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO\n"
                      "  FROM TORVA_VEN.MOTIVO_CANCELAMENTO\n"
                      " WHERE SEQUENCIAL_MOTIVO_CANCELAMENTO <> 1\n"
                      "UNION\n"
                      "SELECT 0 SEQUENCIAL_MOTIVO_CANCELAMENTO, ' ' DESCRICAO FROM DUAL\n"
                      " ORDER BY 1");
  dsMotivo = Create<data::TDataSource>(this, "dsMotivo");
  dsMotivo->SetDataSet(Q_Motivo);
  Q_Pedido = consulta("Q_Pedido",
                      "SELECT /*PRG# 0263*/ P.ID_LINK, P.ORDER_NUMBER_LINK, EC.TIPO, EC.TIPO_INTEGRACAO_API\n"
                      "  FROM TORVA_VEN.PEDIDO P\n"
                      "  LEFT JOIN TORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA\n"
                      " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
  Q_Pedido->ParamByName("SEQUENCIAL_PEDIDO").DataType = data::ftFloat;

  lbMotivo = Create<TLabel>(this, "lbMotivo", this);
  lbMotivo->Caption = "Motivo";
  cmbMotivo = Create<TDBLookupComboBox>(this, "cmbMotivo", this);
  cmbMotivo->KeyField = "SEQUENCIAL_MOTIVO_CANCELAMENTO";
  cmbMotivo->ListField = "DESCRICAO";
  cmbMotivo->SetListSource(dsMotivo);
}

TF_DigitacaoPedidoCancelamento::~TF_DigitacaoPedidoCancelamento() {
  if (F_DigitacaoPedidoCancelamento == this) F_DigitacaoPedidoCancelamento = nullptr;
}

void TF_DigitacaoPedidoCancelamento::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  btnConfirmar->Left = 0;
  B_Sair->Left = btnConfirmar->Left + btnConfirmar->Width;
  Q_Motivo->Close();
  Q_Motivo->Open();
  cmbMotivo->SetKeyValue(rtl::Variant(0));
}

void TF_DigitacaoPedidoCancelamento::btnConfirmarClick(TObject*) {
  const rtl::Variant motivo = cmbMotivo->KeyValue();
  if (motivo.IsNull() || motivo.IsEmpty() || motivo.AsDouble() == 0) {
    MessageDlg("É Necessário Informar o Motivo de Cancelamento!", mtWarning, {mbOK});
    rtl::Abort();
  }
  Cancelado = false;
  if (CancelaLinkPagamento(rtl::FloatToStr(pedido))) {
    auto q = framework::DataModule_Library->NovaQuery();
    for (const char* linha : {" BEGIN /*PRG# 0263*/ ",
                              "   torva_ven.pkg_pedido.cancelar(:sequencial_pedido, :data, :sequencial_motivo ); ",
                              "   COMMIT;  ", " END;       "})
      q->SQL().Add(linha);
    q->ParamByName("sequencial_pedido").SetAsFloat(pedido);
    q->ParamByName("data").SetAsDateTime(framework::DataServidor());
    q->ParamByName("sequencial_motivo").SetAsFloat(motivo.AsDouble());
    q->ExecSQL();
    Cancelado = true;
  }
  Close();
}

bool TF_DigitacaoPedidoCancelamento::CancelaLinkPagamento(const std::string& AIdPedido) {
  Q_Pedido->Close();
  Q_Pedido->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
  Q_Pedido->Open();
  if (Q_Pedido->FieldByName("TIPO").AsString() != "CT") return true;
  const data::TField& integracao = Q_Pedido->FieldByName("TIPO_INTEGRACAO_API");
  if (integracao.IsNull() || integracao.AsInteger() != kIntegracaoCartao) {
    // Closing as on success would let the user believe the order was cancelled.
    MessageDlg("O pedido não foi cancelado: o pagamento por cartão desta espécie de cobrança não é cancelado "
               "automaticamente. Cancele o pagamento na operadora do cartão e tente novamente.",
               mtWarning, {mbOK});
    return false;
  }
  if (Q_Pedido->FieldByName("ID_LINK").AsString().empty()) return true;

  std::string numero = Q_Pedido->FieldByName("ORDER_NUMBER_LINK").AsString();
  std::string json;
  if (numero.empty()) {
    // Without a payment found there is no transaction to cancel, only the link.
    const std::string consulta = Operacao("Erro cancelamento Cielo (ConsultarPagamentoIDLink) ", false, [&] {
      rtl::Unowned<services::TCieloCheckout> c = FabricaCieloCheckout();
      return c->ConsultarPagamentoIDLink(AIdPedido, json);
    });
    if (consulta == "OK") {
      rtl::Unowned<services::TCieloCheckout> c = FabricaCieloCheckout();
      numero = c->getCamposJsonString(json, "orderNumber");
    }
  }
  if (!numero.empty())
    Operacao("Erro cancelamento Cielo (CancelarTransacao) ", true, [&] {
      rtl::Unowned<services::TCieloCheckout> c = FabricaCieloCheckout();
      return c->CancelarTransacao(AIdPedido, json);
    });
  Operacao("Erro cancelamento Cielo(ExcluirLinkPagamento) ", true, [&] {
    rtl::Unowned<services::TCieloCheckout> c = FabricaCieloCheckout();
    return c->ExcluirLinkPagamento(AIdPedido, json);
  });
  return true;
}

}  // namespace orv::orders
