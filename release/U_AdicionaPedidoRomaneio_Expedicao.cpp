// Orders leaving the load list ("<", "<<"), moving in the loading sequence, sending the load
// list to dispatch, and closing the form while a load list is shown (both forms).

#include <memory>

#include "framework/U_DataModule_Library.h"
#include "framework/U_RotinasGerais.h"
#include "platform/data/transaction.h"
#include "platform/rtl/format.h"
#include "release/U_AdicionaPedidoRomaneio_Interno.h"

namespace orv::release {

using namespace orv::ui;
using romaneio::kSelecionePedidos;

namespace {

// Oracle takes at most 1000 values in an IN list: longer lists go in parts.
constexpr std::size_t kValoresPorLista = 1000;

std::vector<std::string> ListasIn(const std::vector<double>& ids) {
  std::vector<std::string> listas;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i % kValoresPorLista == 0) listas.emplace_back();
    listas.back() += (listas.back().empty() ? "" : ",") + NumeroSql(ids[i]);
  }
  return listas;
}

}  // namespace

// ---- removing -------------------------------------------------------------------------------

void TF_AdicionaPedidoRomaneioBase::b_RemoveClick(TObject*) { RemovePedidos(false); }

void TF_AdicionaPedidoRomaneioBase::b_Remove_TodosClick(TObject*) { RemovePedidos(true); }

// The same guards on every way an order leaves (the buttons, and closing the form): no order
// with picked lots (on the 0231 form, no order of a load list any of whose orders has them) and
// no invoiced order leaves; either refusal comes before anything leaves.
void TF_AdicionaPedidoRomaneioBase::RemovePedidos(bool todos) {
  if (!Q_Pedido_Romaneio->Active()) {
    if (todos) return;
    Recusa(kSelecionePedidos);
  }
  if (!Carregamento() && !Q_Pedido_Romaneio->IsEmpty() && Q_Pedido_Romaneio->FieldByName("QDTE_EXPEDIDO").AsFloat() > 0)
    Recusa("Operação não Permitida! O Romaneio (" + sequencial_romaneio + ") possui pedido(s) com lote(s) separado(s)!");
  // Every refusal is said before the step writes.
  TBookmarkList& selecionados = DBGrid2->SelectedRows();
  if (todos) {
    ControlesSuspensos suspensos(*Q_Pedido_Romaneio);
    for (Q_Pedido_Romaneio->First(); !Q_Pedido_Romaneio->Eof(); Q_Pedido_Romaneio->Next())
      selecionados.SetCurrentRowSelected(true);
  }
  if (selecionados.Count() == 0) Recusa(kSelecionePedidos);
  std::vector<double> saem;
  {
    ControlesSuspensos suspensos(*Q_Pedido_Romaneio);
    for (Q_Pedido_Romaneio->First(); !Q_Pedido_Romaneio->Eof(); Q_Pedido_Romaneio->Next()) {
      if (!selecionados.Find(Q_Pedido_Romaneio->GetBookmark())) continue;
      const std::string pedido = NumeroSql(Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
      if (Q_Pedido_Romaneio->FieldByName("SITUACAO").AsString() == "F")
        Recusa("Operação não Permitida! O Pedido (" + pedido + "), está Faturado!");
      if (Carregamento() && Q_Pedido_Romaneio->FieldByName("ITEM_EXPEDIDO").AsFloat() > 0)
        Recusa("Operação não Permitida! O Pedido (" + pedido + ") possui lote(s) separado(s)!");
      saem.push_back(Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
    }
  }
  Altera([&] {
    ConfereRomaneio();
    if (!Carregamento()) {
      framework::ApagaClausulaIn(0);
      for (double id : saem) framework::GravaClausulaIn(0, rtl::Variant(id));
    }
    if (Carregamento()) {
      clausula_in.clear();
      for (const std::string& lista : ListasIn(saem)) {
        clausula_in += (clausula_in.empty() ? "" : ",") + lista;
        rtl::Unowned<data::TQuery> q =
            Consulta("update /*PRG# 6544*/ torva_ven.pedido set sequencial_romaneio = :sequencial_romaneio,\n"
                     "ordem_carregamento = 0\n"
                     "where sequencial_pedido in (" + lista + ")");
        q->ParamByName("sequencial_romaneio").SetAsString("");
        Executa(*q);
      }
    } else {
      rtl::Unowned<data::TQuery> q =
          Consulta("update /*PRG# 0231*/ torva_ven.pedido set sequencial_romaneio = :sequencial_romaneio,\n"
                   "       ordem_carregamento = 0\n"
                   " where sequencial_pedido in (select numero from torva.clausula_in where chave = 0)");
      q->ParamByName("sequencial_romaneio").SetAsString("");
      Executa(*q);
    }
    ReabrePedidos();
    AtualizaRomaneio();
    const bool restam = !Q_Pedido_Romaneio->IsEmpty();
    if (!todos && restam) {
      TotaisRomaneio();
      ReabrePedidos();
      AtualizaRomaneio();
      NumeraPelaPosicao(false);
    } else {
      if (!restam) {
        // Only the user's own load list goes, and on the twin only one nothing was loaded on.
        rtl::Unowned<data::TQuery> q = Consulta(
            Carregamento() ? "delete /*PRG# 6544*/ from torva_ven.romaneio r\n"
                             " where not exists (select 1 from torva_ven.pedido where sequencial_romaneio = "
                             "r.sequencial_romaneio)\n"
                             "   and not exists (select 1 from torva_ven.item_romaneio where sequencial_romaneio = "
                             "r.sequencial_romaneio)\n"
                             "   and r.sequencial_romaneio = :sequencial_romaneio\n"
                             "   and r.usuario_visto = user"
                           : "delete /*PRG# 0231*/ from torva_ven.romaneio r\n"
                             " where not exists (select 1 from torva_ven.pedido where sequencial_romaneio = "
                             "r.sequencial_romaneio)\n"
                             "   and usuario_visto = user\n"
                             "   and r.sequencial_romaneio = :sequencial_romaneio");
        q->ParamByName("sequencial_romaneio").SetAsString(sequencial_romaneio);
        Executa(*q);
      }
      SemRomaneio();
      b_Romaneio->SetEnabled(false);
      b_Romaneio->SetVisible(false);
    }
    if (!Carregamento()) framework::ApagaClausulaIn(0);
  });
}

// ---- loading order --------------------------------------------------------------------------

namespace {

void Move(TF_AdicionaPedidoRomaneioBase& form, const char* procedimento) {
  data::TQuery& romaneio = *form.Q_Pedido_Romaneio;
  if (!romaneio.Active() || romaneio.IsEmpty()) return;
  rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
  q->SQL().Add("BEGIN");
  q->SQL().Add(std::string("TORVA_VEN.PKG_PEDIDO.") + procedimento + "(:SEQUENCIAL_ROMANEIO, :SEQUENCIAL_PEDIDO);");
  q->SQL().Add("COMMIT;");
  q->SQL().Add("END;");
  q->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
  q->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(romaneio.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
  q->ExecSQL();
  form.ReposicionaRegistro();
}

}  // namespace

void TF_AdicionaPedidoRomaneioBase::b_SobeClick(TObject*) { Move(*this, "ADIANTA_ORDEM_CARREGAMENTO"); }

void TF_AdicionaPedidoRomaneioBase::b_DesceClick(TObject*) { Move(*this, "RETARDA_ORDEM_CARREGAMENTO"); }

// ---- dispatch -------------------------------------------------------------------------------

void TF_AdicionaPedidoRomaneioBase::b_EnviarClick(TObject*) {
  if (Q_Inverte_Ordem != nullptr) Q_Inverte_Ordem->Close();
  if (sequencial_romaneio.empty()) return;
  const double romaneio = rtl::StrToFloat(sequencial_romaneio);
  if (!Lista().ValidaTipoFretePedidoRomaneio(romaneio)) rtl::Abort();
  {
    const double consultado = !Q_Pedido_Romaneio->Active() || Q_Pedido_Romaneio->IsEmpty()
                                  ? romaneio
                                  : Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
    struct Libera {
      services::TF_ExpedicaoNovoConsultaClienteSefaz* form;
      ~Libera() {
        if (form != nullptr) form->Release();
      }
    } libera{FabricaExpedicao(this)};
    services::TF_ExpedicaoNovoConsultaClienteSefaz& consulta = *libera.form;
    consulta.gerenciaConsultaClienteSefaz(consultado);
    if (consulta.bloqueado)
      Recusa("OPERAÇÃO NÃO PERMITIDA! O Romaneio (" + NumeroSql(consultado) + ") possui Cliente(s) Bloqueado(s). \r" +
             consulta.sMsg);
    if (consulta.qtdeNaoConsultado > 0) {
      if (MessageDlg("Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio para "
                     "Expedição?",
                     mtConfirmation, {mbYes, mbNo}) != mrYes)
        rtl::Abort();
      if (!consulta.validarPedidosSemConsulta()) rtl::Abort();
    }
  }
  EnviaExpedicao();
  if (Carregamento()) Q_Pedido_Romaneio->Close();
  GroupBox2->Caption = "Romaneio";
  B_Sair->SetEnabled(true);
  b_enviar->SetEnabled(false);
  HabilitaBotaoRomaneio();
  Q_Pedido_Romaneio->Close();
  Edit1->SetText("");
}

// The dispatch's writes in one transaction on the list's database, which ends whatever
// transaction is open: committed with it, or rolled back on any failure. What the user is told
// comes before it (the missing sales parameters) or after its rollback (a load list another
// user deleted or dispatched meanwhile, checked under it).
void TF_AdicionaPedidoRomaneioBase::EnviaExpedicao() {
  bool inverte = false;
  if (!Carregamento()) {
    rtl::Unowned<data::TQuery> q = Consulta(
        " select /*PRG# 0231*/ utiliza_ordem_entrega \n"
        "   from torva_ven.parametros \n"
        "  where codigo_empresa = :codigo_empresa ");
    q->ParamByName("codigo_empresa").SetValue(Lista().Empresa());
    q->Open();
    if (q->IsEmpty()) {
      MessageDlg("É necessário configurar o tipo da ordem do romaneio \rno programa de parâmetros de vendas. ", mtWarning,
                 {mbOK});
      rtl::Abort();
    }
    inverte = q->FieldByName("utiliza_ordem_entrega").AsInteger() == 1;
  }
  std::string indisponivel;
  {
    data::Transaction t(BaseLista(), data::Joined::EndedWithSave);
    try {
      ConfereRomaneio();
    } catch (const romaneio::ERomaneioIndisponivel& e) {
      indisponivel = e.what();
    }
    if (indisponivel.empty()) {
      if (inverte) {
        Q_Inverte_Ordem->ParamByName("p_sequencial_romaneio").SetAsString(sequencial_romaneio);
        Q_Inverte_Ordem->ExecSQL();
      }
      rtl::Unowned<data::TQuery> q = Consulta(
          Carregamento() ? "update /*PRG# 6544*/ torva_ven.romaneio set expedido = 1, \n"
                           "  observacoes = :observacoes \n"
                           "where sequencial_romaneio = :romaneio"
                         : " update /*PRG# 0231*/ torva_ven.romaneio set expedido = 1, \n"
                           "   observacoes = :observacoes \n"
                           " where sequencial_romaneio = :romaneio");
      q->ParamByName("observacoes").SetAsString(Edit1->Text());
      q->ParamByName("romaneio").SetAsString(sequencial_romaneio);
      q->ExecSQL();
      t.Commit();
    }
  }
  if (indisponivel.empty()) return;
  sequencial_romaneio.clear();
  SemRomaneio();
  HabilitaBotaoRomaneio();
  MessageDlg(indisponivel, mtWarning, {mbOK});
  rtl::Abort();
}

// ---- closing --------------------------------------------------------------------------------

void TF_AdicionaPedidoRomaneioBase::FormClose(TObject*, TCloseAction&) {
  if (!Q_Pedido_Romaneio->Active() || Q_Pedido_Romaneio->IsEmpty()) return;
  // The twin keeps the form open until its load list is dispatched or emptied.
  if (Carregamento()) rtl::Abort();
  if (MessageDlg("Deseja enviar o romaneio gerado para expedição ?", mtConfirmation, {mbYes, mbNo}) == mrYes) {
    b_EnviarClick(b_enviar);
  } else {
    b_Remove_TodosClick(b_Remove_Todos);
  }
}

}  // namespace orv::release
