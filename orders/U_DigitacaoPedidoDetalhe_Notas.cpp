// The return invoice the order refers to, the reserved invoice number panel, and the
// taxpayer side: whether the check applies to a category, and the release of an order whose
// taxpayer could not be consulted (a second person approves, the reason is recorded).

#include <functional>

#include "framework/U_Login_Confirmacao.h"
#include "framework/U_MotivoSintegra.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_RotinasGerais.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"
#include "platform/ui/application.h"
#include "platform/ui/keys.h"

namespace orv::orders {

using namespace orv::ui;
using namespace detalhe;

// ---- return invoice -------------------------------------------------------------------------

namespace {

// Open incoming invoices of returned goods: neither closed ('F') nor cancelled ('C'), of an
// entry category that asks for an occurrence report.
const char* const kNotasDevolucaoAbertas =
    "  FROM TORVA_MAT.NOTA_ENTRADA N, TORVA_MAT.CATEGORIA_ENTRADA CE"
    " WHERE CE.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA AND CE.SOLICITAR_BOLETIM_OCORRENCIA = 1"
    "   AND NVL(N.SITUACAO, ' ') NOT IN ('F', 'C')";

}  // namespace

// F3 in the field does what the search button does, and only while that button is enabled, so the
// key cannot open the search when the form has switched it off.
void TF_DigitacaoPedidoDetalhe::DBNotaDevolucaoKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3 && b_nota_dev->Enabled()) b_nota_dev->Click();
}

// The search lists the open notes of the order's company for any client, because the client is not
// part of its filter. A note of another client can therefore be picked here, and it is
// DBNotaDevolucaoExit that turns it down.
void TF_DigitacaoPedidoDetalhe::b_nota_devClick(TObject* Sender) {
  Foca(DBNotaDevolucao);
  const rtl::Variant escolhido = framework::F_PesquisaGlobal5->Open(
      std::string("SELECT N.SEQUENCIAL_NOTA_ENTRADA \"Chave\", N.ESPECIE \"Espécie\", N.SERIE \"Série\","
                  " N.NOTA_ENTRADA \"Documento\", N.DATA_EMISSAO \"Data Emissão\", N.DATA_ENTRADA \"Data Entrada\","
                  " N.CODIGO_CLIENTE \"Código Cliente\","
                  " (SELECT C.RAZAO_SOCIAL FROM TORVA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = N.CODIGO_CLIENTE)"
                  " \"Razão Social\","
                  " (SELECT C.CGC FROM TORVA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = N.CODIGO_CLIENTE) \"CNPJ\"") +
          kNotasDevolucaoAbertas + " AND N.CODIGO_EMPRESA = " + TextoNumero(CampoPedido("CODIGO_EMPRESA").AsFloat()) +
          " ORDER BY N.DATA_ENTRADA DESC",
      1, 4, 3, framework::pgWordSearch, "");
  // A search closed without a choice leaves the order's current note as it was.
  if (escolhido.IsNull() || escolhido.IsEmpty()) return;
  CampoPedido("NOTA_DEVOLUCAO").SetValue(escolhido);
  // Setting the field from code does not leave the control, so the exit check is called by hand.
  // Without it NotaDevolucao_Ok, the description and nro_nota_Dev would still belong to the
  // previous note.
  DBNotaDevolucaoExit(Sender);
}

void TF_DigitacaoPedidoDetalhe::DBNotaDevolucaoExit(TObject*) {
  // An empty note, or an order that is only being viewed, is not checked: NotaDevolucao_Ok keeps
  // its last value. The edit state matters further down too, where the description is written into
  // the order.
  if (Vazio(CampoPedido("NOTA_DEVOLUCAO")) || !EmEdicao(*Lista().MainTable)) return;
  auto q = Consulta({"SELECT N.NOTA_ENTRADA, N.SERIE", kNotasDevolucaoAbertas,
                     " AND N.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND N.CODIGO_CLIENTE = :CODIGO_CLIENTE"});
  q->ParamByName("NOTA").SetValue(CampoPedido("NOTA_DEVOLUCAO").Value());
  q->ParamByName("CODIGO_CLIENTE").SetValue(CampoPedido("CODIGO_CLIENTE").Value());
  q->Open();
  // No row covers several cases under one message: the note is closed or cancelled, belongs to
  // another client, or its entry category asks for no occurrence report. The flag is lowered
  // before Recusa, since the lines below it count on a row being there.
  if (q->IsEmpty()) {
    NotaDevolucao_Ok = false;
    Recusa(
        "Atenção! Nota de Devolução não está aberta ou não pertence ao cliente informado neste pedido! Por favor "
        "Verifique!",
        mtError);
  }
  CampoPedido("DESC_ENTRADA_DEV")
      .SetAsString("Nota: " + q->FieldByName("NOTA_ENTRADA").AsString() + " Série: " + q->FieldByName("SERIE").AsString());
  nro_nota_Dev = q->FieldByName("NOTA_ENTRADA").AsString();
  NotaDevolucao_Ok = true;
  // Runs last, once the note's flag and number are both in place.
  RegraPrimeiroItem();
}

// ---- reserved invoice number ----------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::ConfiguraNumeracaoReservada() {
  // Other countries leave here before the panel is touched, so it keeps the visibility it already
  // had.
  if (Texto(framework::BuscaConfiguracao("codigo_pais_empresa")) != "5860") return;
  auto q = Consulta({"select nvl(UTILIZA_NUMERACAO_NF_RESERVADA,0) UTILIZA_NUMERACAO_NF_RESERVADA ",
                     "  from torva_ven.categoria_pedido where sequencial_categoria_pedido = :sequencial_categoria_pedido"});
  q->ParamByName("sequencial_categoria_pedido").SetValue(CampoPedido("SEQUENCIAL_CATEGORIA_PEDIDO").Value());
  q->Open();
  // The panel is shown only for a category found with the flag at 1. A category that is missing or
  // has a null flag hides it, which also undoes what an earlier category had shown.
  pnlNumeroReservado->SetVisible(!q->IsEmpty() && q->FieldByName("UTILIZA_NUMERACAO_NF_RESERVADA").AsInteger() == 1);
}

// ---- taxpayer -------------------------------------------------------------------------------

bool TF_DigitacaoPedidoDetalhe::ativaConsultaSEFAZ(double categoriaPedido) {
  return ConsultaSefazAtiva(categoriaPedido);
}

// The check is on unless the category turns it off. No category yet (0) gives true, and a null
// flag counts as 1. A flag of 0 filters the row out and gives false, as does a category number
// that is not in the table.
bool detalhe::ConsultaSefazAtiva(double categoriaPedido) {
  if (categoriaPedido == 0) return true;
  auto q = Consulta({"SELECT 1 FROM TORVA_VEN.CATEGORIA_PEDIDO C WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA_PEDIDO"
                     " AND NVL(C.CONSULTA_SIT_CLIENTE_SEFAZ, 1) = 1"});
  q->ParamByName("CATEGORIA_PEDIDO").SetAsFloat(categoriaPedido);
  q->Open();
  return !q->IsEmpty();
}

// Only executes the insert and does not commit, so the row stands or falls with the transaction
// the caller has open. The release below relies on this by calling it from OnCommit.
void TF_DigitacaoPedidoDetalhe::RegistraOcorrenciaCliente(const std::string& historico, double codigoCliente,
                                                          const std::string& usuario) {
  auto q = Consulta({"INSERT INTO TORVA_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA,",
                     "  TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO)",
                     "VALUES (TORVA_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, 'O', 0, :HISTORICO,",
                     "  SYSDATE, :USUARIO)"});
  q->ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
  q->ParamByName("HISTORICO").SetAsString(historico);
  q->ParamByName("USUARIO").SetAsString(usuario);
  q->ExecSQL();
}

namespace {

// The user's right to release orders whose taxpayer could not be consulted.
bool LiberaSemSintegra(const std::string& usuario) {
  auto q = Consulta({" SELECT f.libera_pedido_sem_sintegra, f.username FROM TORVA_RH.FUNCIONARIO f",
                     " WHERE f.username = TRIM(:USUARIO)"});
  q->ParamByName("USUARIO").SetAsString(usuario);
  q->Open();
  // A user name that is not in the table gives no row and so no right; of the stored values only 1
  // grants it.
  return !q->IsEmpty() && q->FieldByName("libera_pedido_sem_sintegra").AsInteger() == 1;
}

}  // namespace

void TF_DigitacaoPedidoDetalhe::btnHabilitaPedidoClick(TObject*) {
  const std::string situacao = CampoPedido("SITUACAO_SINTEGRA").AsString();
  // 'F' is the value this method writes itself, so an order already released stops here and gets
  // no second occurrence.
  if (situacao == "B" || situacao == "H" || situacao == "F") {
    MessageDlg("Não é possivel Habilitar o pedido por que o pedido esta com a situação: " +
                   txtSituacaoConsultaSefaz->Caption,
               mtWarning, {mbOK});
    return;
  }
  // The current user's right is tested before the login form opens, and the approver's own right
  // after it.
  if (!LiberaSemSintegra(framework::UsuarioAtual()))
    Recusa("Usuário sem permissão para Habilitar o Pedido", mtWarning);

  // A second person proves who approves, and must hold the right too: the release is
  // recorded under that person.
  auto* confirmacao = Create<framework::TF_Login_Confirmacao>(this);
  // Frees the login form on each way out, including the cancelled login and the refusal of the
  // approver. The approver's name is copied into a string of its own, so it outlives the form.
  struct Libera {
    framework::TF_Login_Confirmacao* form;
    ~Libera() { form->Free(); }
  } libera_confirmacao{confirmacao};
  confirmacao->ShowModal();
  if (!confirmacao->conectou) return;
  const std::string aprovador = confirmacao->current_user;
  if (!LiberaSemSintegra(aprovador)) Recusa("O usuário informado não possui permissão para Habilitar o Pedido", mtWarning);

  data::TQuery& pedido = *Lista().MainTable;
  // The caption is changed before the save is known to succeed, so the old text is kept for the
  // handler below to put back.
  const std::string rotulo = txtSituacaoConsultaSefaz->Caption;
  bool liberado = false;
  // The occurrence is written inside the save's own transaction, after the save chain's checks
  // (which may ask the user): a save that fails or is refused takes it back, and nobody is asked
  // while a transaction is open.
  struct Gancho {
    // Holds a copy of the hook as it was and restores it when the method ends, by return or by
    // exception. Left in place, the temporary hook would write the same occurrence again at the
    // order's next save.
    TF_DigitacaoPedidoDetalhe* form;
    std::function<void(bool)> original;
    ~Gancho() { form->OnCommit = std::move(original); }
  } gancho{this, OnCommit};
  try {
    auto* motivo = Create<framework::TF_MotivoSintegra>(&Application());
    struct Solta {
      framework::TF_MotivoSintegra* form;
      ~Solta() { form->Release(); }
    } solta{motivo};
    motivo->ShowModal();
    if (motivo->ok) {
      txtSituacaoConsultaSefaz->Caption = "HABILITADO PELO USUÁRIO";
      if (!EmEdicao(pedido)) pedido.Edit();
      CampoPedido("SITUACAO_SINTEGRA").SetAsString("F");
      btnHabilitaPedido->SetEnabled(false);
      liberado = true;
      // The reason, client and approver are copied into the hook, so it depends neither on the
      // reason form nor on what the order's fields hold when the save calls it. The earlier hook,
      // if there is one, runs first with the same argument, and the occurrence follows.
      OnCommit = [this, salva = gancho.original, historico = motivo->Memo1->Text(),
                  cliente = CampoPedido("CODIGO_CLIENTE").AsFloat(), aprovador](bool excluindo) {
        if (salva) salva(excluindo);
        RegistraOcorrenciaCliente(historico, cliente, aprovador);
      };
    }
    Grava();
    Altera();
  } catch (const FrontEndError&) {
    throw;
  } catch (const std::exception& e) {
    // The old situation goes back only if this click changed it and the order is still being
    // edited, since a field cannot be written outside edit mode.
    if (EmEdicao(pedido) && liberado) CampoPedido("SITUACAO_SINTEGRA").SetAsString(situacao);
    txtSituacaoConsultaSefaz->Caption = rotulo;
    btnHabilitaPedido->SetEnabled(true);
    // An EAbort is a silent stop whose text is not meant for the user, so only the general
    // sentence is shown. Other errors add their own text on a second line.
    const bool abortado = dynamic_cast<const rtl::EAbort*>(&e) != nullptr;
    MessageDlg(std::string("O pedido não foi habilitado: não foi possível gravá-lo.") +
                   (abortado ? std::string() : "\r" + std::string(e.what())),
               mtWarning, {mbOK});
    // The user has already been told, so the click ends with a silent abort instead of a second
    // error message.
    rtl::Abort();
  }
}

}  // namespace orv::orders
