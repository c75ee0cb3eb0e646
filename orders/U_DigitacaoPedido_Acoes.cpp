// The order list's actions (load list, print, cancel, move) and the routines other screens
// call on the list: the load-list checks, the taxpayer check and the reserved invoice number.

#include <exception>
#include <string>

#include "framework/U_Login_Confirmacao.h"
#include "framework/U_RotinasGerais.h"
#include "framework/U_DataModule_Library.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoCancelamento.h"
#include "orders/U_DigitacaoPedidoMover.h"
#include "orders/U_DigitacaoPedidoParametroRelatorio.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "services/U_SEFAZ.h"

namespace orv::orders {

using namespace orv::ui;
using framework::SubstituiTextoSQL;

namespace {

// The key-2 condition on the orders of a load-list or print query.
const char* const kPedidosChave2 =
    " AND EXISTS (SELECT 1 FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) ";

// Null (no value in the database) and unassigned both count as empty, so callers can test a grid
// cell or a saved key once for both cases.
bool Vazio(const rtl::Variant& v) { return v.IsNull() || v.IsEmpty(); }

// A number as users read it in messages: 15, 12.5.
std::string Numero(double v) { return rtl::FloatToStr(v); }

// Suspends the grid's updates for a walk over its rows.
struct GradeSuspensa {
  // Holds a reference, so the view must outlive the guard; both users keep the guard local to a
  // handler of the form that has the view.
  TcxCustomGridTableView& view;
  explicit GradeSuspensa(TcxCustomGridTableView& v) : view(v) { view.BeginUpdate(); }
  // Pairing the end with the destructor resumes the grid on an early return and when an exception,
  // such as the one raised by Abort, leaves the scope.
  ~GradeSuspensa() { view.EndUpdate(); }
};

// Releases a form shown through a unit-global reference and clears the reference.
template <class Form>
struct LiberaGlobal {
  // A reference to the global pointer, not a copy: the guard is built before the form exists and
  // still sees whatever is assigned later.
  Form*& referencia;
  ~LiberaGlobal() {
    // The pointer is null when creating the form failed or when the handler chose the other form,
    // and then there is nothing to release.
    if (referencia != nullptr) referencia->Release();
    referencia = nullptr;
  }
};

}  // namespace

// Wires the four buttons and builds the two queries that B_CancelaClick keeps and reopens. It has
// to run before a cancel click, because that handler uses both queries without testing them for
// null.
void TF_DigitacaoPedido::MontaAcoes() {
  B_Carregamento->OnClick = [this](TObject* s) { B_CarregamentoClick(s); };
  B_Print->OnClick = [this](TObject* s) { B_PrintClick(s); };
  B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };
  B_MoverPedido->OnClick = [this](TObject* s) { B_MoverPedidoClick(s); };

  auto consulta = [this](const char* name, const char* sql) {
    data::TQuery* q = framework::CriaConsulta(this, name, sql);
    // The type is fixed as float to match the way B_CancelaClick binds the order number, with
    // SetAsFloat.
    q->ParamByName("SEQUENCIAL_PEDIDO").DataType = data::ftFloat;
    return q;
  };
  // One row is enough to block a cancellation; B_CancelaClick quotes the report number from the
  // first one.
  Q_VerificaBoletimOcorrencia = consulta("Q_VerificaBoletimOcorrencia",
                                         "SELECT /*PRG# 0263*/ ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO\n"
                                         "  FROM TORVA_VEN.BOLETIM_PEDIDO_REFATURADO\n"
                                         " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
  // Counts the order's invoices whose status is not 'C'. NVL is needed because in Oracle a null
  // status compared with <> is never true, so those invoices would drop out of the count. With
  // statuses 'C', null and 'C' the result is 1, and the order cannot be cancelled yet.
  Q_Nota_Saida = consulta("Q_Nota_Saida",
                          "SELECT /*PRG# 0263*/ COUNT(1) QUANTIDADE\n"
                          "  FROM TORVA_MAT.NOTA_SAIDA\n"
                          " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                          "   AND NVL(SITUACAO, ' ') <> 'C'");
}

// ---- load list ---------------------------------------------------------------------------------

void TF_DigitacaoPedido::B_CarregamentoClick(TObject*) {
  // The button's state is tested again here, so a direct call to the handler obeys the rule that
  // AtualizaBotoesPedidoAtual sets for the current order.
  if (!B_Carregamento->Enabled()) return;
  {
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().Add("SELECT /*PRG# 0263*/ PERMITE_GERAR_ROM_TELA_PEDIDO FROM TORVA_RH.FUNCIONARIO WHERE USERNAME = USER");
    q->Open();
    // A database user with no employee row is refused just like one whose flag is not 1. Nothing
    // has been written at this point, so Abort leaves the key-2 list as it was.
    if (q->IsEmpty() || q->FieldByName("PERMITE_GERAR_ROM_TELA_PEDIDO").AsInteger() != 1) {
      MessageDlg("Atenção! Usuário sem permissão para gerar romaneio! Verifique!", mtWarning, {mbOK});
      rtl::Abort();
    }
  }
  // Key 2 is shared with B_PrintClick. It is emptied before it is filled, otherwise orders from an
  // earlier click would be let through by the EXISTS condition.
  framework::ApagaClausulaIn(2);
  // Stays false when the grid shows no usable row. The form's queries are then left unfiltered,
  // since the EXISTS condition over an empty key-2 list would match no order.
  bool listados = false;
  if (MainTable->Active() && !MainTable->IsEmpty()) {
    {
      GradeSuspensa suspensa(*view_Pedido);
      TcxGridDataController& dados = view_Pedido->DataController();
      // Walks the rows that pass the grid's own filter, not the dataset, so orders the user
      // filtered out on screen are not offered to the load list.
      for (int r : dados.FilteredRecordIndexes()) {
        const rtl::Variant pedido = dados.Values(r, "SEQUENCIAL_PEDIDO");
        if (Vazio(pedido)) continue;
        framework::GravaClausulaIn(2, pedido);
        listados = true;
      }
    }
    MainTable->First();
  }

  if (!Q_Parametros->Active()) Q_Parametros->Open();
  release::TF_AdicionaPedidoRomaneioBase* form = nullptr;
  // Both guards exist before either form is created, because the parameter below decides which
  // global gets assigned. They run at the end of the handler, also when ShowModal throws.
  LiberaGlobal<release::TF_AdicionaPedidoRomaneio> libera{release::F_AdicionaPedidoRomaneio};
  LiberaGlobal<release::TF_AdicionaPedidoRomaneioCarregamento> libera_carregamento{
      release::F_AdicionaPedidoRomaneioCarregamento};
  // A nonzero flag picks the loading-order variant and zero the plain one. The rest of the handler
  // works through the common base pointer, so what is set below applies to both.
  if (Q_Parametros->FieldByName("UTILIZA_ORDEM_CARREGAMENTO").AsInteger() != 0)
    form = release::F_AdicionaPedidoRomaneioCarregamento = FabricaAdicionaPedidoRomaneioCarregamento(&Application());
  else
    form = release::F_AdicionaPedidoRomaneio = FabricaAdicionaPedidoRomaneio(&Application());
  form->vFiltro_digitacao_pedido = vFiltro_digitacao_pedido;
  if (listados) {
    // The placeholder is swapped before ShowModal, in the region and the team query alike, so both
    // show the same set. If the grid shows orders 101 and 105, key 2 holds those two numbers and
    // just they pass. The condition names PEDIDO, so both queries must expose the order table
    // under that name.
    SubstituiTextoSQL(*form->Q_PedidosRegiao, "/*FILTRO_PEDIDOS*/", kPedidosChave2);
    SubstituiTextoSQL(*form->Q_PedidosEquipe, "/*FILTRO_PEDIDOS*/", kPedidosChave2);
  }
  form->ShowModal();
  LocalizaAposTelaDetalhe();
}

// ---- print -------------------------------------------------------------------------------------

void TF_DigitacaoPedido::B_PrintClick(TObject*) {
  if (!MainTable->Active() || MainTable->IsEmpty()) return;
  // Lives until the handler ends, so the grid stays suspended while the parameter form is open.
  // Being declared before the form's guard, it is destroyed after it.
  GradeSuspensa suspensa(*view_Pedido);
  framework::ApagaClausulaIn(2);
  view_Pedido->ViewData().Collapse(true);
  LiberaGlobal<TF_DigitacaoPedidoParametroRelatorio> libera{F_DigitacaoPedidoParametroRelatorio};
  F_DigitacaoPedidoParametroRelatorio = Create<TF_DigitacaoPedidoParametroRelatorio>(&Application());
  // The rows the grid shows (its own filter applied), in its order.
  TcxGridDataController& dados = view_Pedido->DataController();
  // With marks present, the marked rows that pass the grid filter are printed; with none, the
  // current order alone. The count and the loop apply the same test to the same rows, so key 2 is
  // not left empty. Three marked orders with one hidden by the filter print two; if all three are
  // hidden, the count is 0 and the current order prints.
  if (QuantidadePedidosSelecionados() > 0) {
    for (int r : dados.FilteredRecordIndexes())
      if (rtl::VarToStr(dados.Values(r, "SELECIONA")) == "1")
        framework::GravaClausulaIn(2, dados.Values(r, "SEQUENCIAL_PEDIDO"));
  } else {
    framework::GravaClausulaIn(2, MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value());
  }
  // The placeholder is replaced unconditionally, unlike in the load list, because either branch
  // above has put at least one order in key 2.
  SubstituiTextoSQL(*F_DigitacaoPedidoParametroRelatorio->Q_Pedidos, "/*FILTRO*/", kPedidosChave2);
  F_DigitacaoPedidoParametroRelatorio->ShowModal();
}

// ---- cancel ------------------------------------------------------------------------------------

void TF_DigitacaoPedido::B_CancelaClick(TObject*) {
  // Anything but an explicit Yes, closing the dialog included, leaves the order alone.
  if (MessageDlg("Deseja cancelar o pedido selecionado ?", mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  // Read once, so the checks, the messages and the cancel dialog all speak of the same order.
  const double pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
  // The query is a member that may still be open from an earlier click; closing it first makes
  // Open run again for this order.
  Q_VerificaBoletimOcorrencia->Close();
  Q_VerificaBoletimOcorrencia->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
  Q_VerificaBoletimOcorrencia->Open();
  if (!Q_VerificaBoletimOcorrencia->IsEmpty()) {
    MessageDlg("Não é possivel Cancelar o Pedido " + Numero(pedido) + ", ele esta vinculado ao Boletim de Ocorrencia " +
                   Numero(Q_VerificaBoletimOcorrencia->FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsFloat()),
               mtWarning, {mbOK});
    rtl::Abort();
  }
  // An order that is not invoiced goes straight to the cancel dialog. An invoiced one must first
  // have its invoices cancelled, and is then confirmed a second time.
  if (MainTable->FieldByName("CONDICAO_PEDIDO").AsString() != "FATURADO") {
    Cancela_Pedido(pedido);
    AtualizaListaMantendoPosicao();
    return;
  }
  Q_Nota_Saida->Close();
  Q_Nota_Saida->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
  Q_Nota_Saida->Open();
  if (Q_Nota_Saida->FieldByName("QUANTIDADE").AsInteger() > 0) {
    MessageDlg("É necessário cancelar a(s) nota(s) referente(s) a este pedido! ", mtWarning, {mbOK});
  } else if (MessageDlg("Confirma o cancelamento do pedido?", mtConfirmation, {mbYes, mbNo}) == mrYes) {
    Cancela_Pedido(pedido);
    // Cancela_Pedido reports no result, so the list is reloaded whether or not the dialog went
    // through. When it aborts, the exception skips this step.
    AtualizaListaMantendoPosicao();
  }
}

// The route-planner link is looked up for the current row of MainTable while the dialog receives
// the argument, so callers must pass the current row's order number.
void TF_DigitacaoPedido::Cancela_Pedido(double pedido) {
  const TRetornoPedido retorno = verificaPedidoTemRoteirizador(MainTable->FieldByName("CODIGO_EMPRESA").AsInteger(),
                                                               MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsInteger());
  // An id above zero means the order is linked to a route plan. Any answer but Yes raises Abort,
  // which also ends the calling click handler.
  if (retorno.idRoteirizador > 0 &&
      MessageDlg("O pedido que está tentando cancelar está vinculado ao roteirizador " +
                     rtl::IntToStr(retorno.idRoteirizador) + ", deseja realmente cancelar o pedido?",
                 mtConfirmation, {mbYes, mbNo}) != mrYes)
    rtl::Abort();
  rtl::Unowned<TF_DigitacaoPedidoCancelamento> dialogo = rtl::CreateUnowned<TF_DigitacaoPedidoCancelamento>();
  struct Limpa {
    // The guard is declared after dialogo and so destroyed first: the global is cleared before the
    // dialog's owner goes out of scope and never outlives it as a stale pointer.
    ~Limpa() { F_DigitacaoPedidoCancelamento = nullptr; }
  } limpa;
  F_DigitacaoPedidoCancelamento = dialogo.get();
  // The order and the checkout factory are handed over before ShowModal, so they are in place
  // while the dialog runs.
  dialogo->pedido = pedido;
  dialogo->FabricaCieloCheckout = FabricaCieloCheckout;
  dialogo->ShowModal();
}

// Looks the link up by order and company together. If several rows match, the first one returned
// is used, and the query sets no order among them.
TRetornoPedido TF_DigitacaoPedido::verificaPedidoTemRoteirizador(int codigoEmpresa, int pedido) {
  auto q = framework::DataModule_Library->NovaQuery();
  q->SQL().Add("SELECT /*PRG# 0263*/ ID_RETORNO_ROTEIRIZADOR, ID_RETORNO_ROTEIRIZADOR_PEDIDO");
  q->SQL().Add("  FROM TORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO");
  q->SQL().Add(" WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND CODIGO_EMPRESA = :CODIGO_EMPRESA");
  q->ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(pedido);
  q->ParamByName("CODIGO_EMPRESA").SetAsInteger(codigoEmpresa);
  q->Open();
  TRetornoPedido r;
  // No link returns the structure as constructed; Cancela_Pedido treats an id that is not above
  // zero as no link.
  if (q->IsEmpty()) return r;
  r.idRoteirizador = q->FieldByName("ID_RETORNO_ROTEIRIZADOR").AsInteger();
  r.idRoteirizadorPedido = q->FieldByName("ID_RETORNO_ROTEIRIZADOR_PEDIDO").AsInteger();
  return r;
}

// Closing and reopening runs the list's query again but loses the position, so the order number is
// saved first and located afterwards. If the reload no longer brings that order, Locate fails
// quietly and the cursor stays where the reload put it.
void TF_DigitacaoPedido::AtualizaListaMantendoPosicao() {
  const rtl::Variant atual =
      MainTable->Active() && !MainTable->IsEmpty() ? MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value()
                                                   : rtl::Variant::Null();
  MainTable->Close();
  MainTable->Open();
  if (!Vazio(atual)) MainTable->Locate("SEQUENCIAL_PEDIDO", atual);
}

// ---- move --------------------------------------------------------------------------------------

void TF_DigitacaoPedido::B_MoverPedidoClick(TObject*) {
  // No current order, nothing to move (as the actions whose buttons an empty list disables).
  if (!MainTable->Active() || MainTable->IsEmpty()) return;
  // The refusals are tried in a fixed order and the first one wins: already on a load list, then
  // cancelled, then still open. A cancelled order on load list 12 is therefore refused because of
  // load list 12.
  const double romaneio = MainTable->FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
  const char* recusa = nullptr;
  std::string texto;
  if (romaneio > 0) {
    texto = "Atenção! Não é possível mover este pedido pois o mesmo já foi adicionado no Romaneio " + Numero(romaneio) +
            "! Por favor verifique.";
  } else if (MainTable->FieldByName("CONDICAO_PEDIDO").AsString() == "CANCELADO") {
    recusa = "Atenção! Não é possível mover este pedido pois o mesmo encontra-se cancelado! Por favor verifique.";
  } else if (MainTable->FieldByName("FECHADO").AsInteger() == 0) {
    recusa = "Atenção! Não é possível mover este pedido pois o mesmo encontra-se aberto! Por favor verifique.";
  }
  // The fixed texts join the composed one here, so a single non-empty test covers all three
  // refusals.
  if (recusa != nullptr) texto = recusa;
  if (!texto.empty()) {
    MessageDlg(texto, mtWarning, {mbOK});
    return;
  }
  // Declared outside the block so that the reload happens after the move form has been released.
  bool movido = false;
  {
    LiberaGlobal<TF_DigitacaoPedidoMover> libera{F_DigitacaoPedidoMover};
    F_DigitacaoPedidoMover = Create<TF_DigitacaoPedidoMover>(this);
    F_DigitacaoPedidoMover->ShowModal();
    // Must be read inside the block: the guard clears the global when the block ends.
    movido = F_DigitacaoPedidoMover->Movido;
  }
  // The moved order is cancelled here now; the list must not go on showing it as it was.
  if (movido) AtualizaListaMantendoPosicao();
}

// ---- checks of the load-list forms -------------------------------------------------------------

bool TF_DigitacaoPedido::ValidaTipoFretePedidoRomaneio(double pSequencialRomaneio) {
  if (!Q_Parametros->Active()) Q_Parametros->Open();
  // With the parameter at zero, mixed freight modes are accepted and no query is run.
  if (Q_Parametros->FieldByName("VALIDAR_TIPO_FRETE_ROMANEIO").AsInteger() == 0) return true;
  auto q = framework::DataModule_Library->NovaQuery();
  // Grouping leaves one row per freight mode, and the analytic count runs after the grouping, so
  // every row carries the number of distinct modes. Orders with modes 0, 0 and 1 give two rows,
  // both with Registros = 2, and are refused. Orders with no mode form a group of their own.
  for (const char* linha : {" select p.codigo_modalidade_frete ", "       ,count(*) over() Registros ",
                            "   from torva_ven.pedido p ", "  where p.sequencial_romaneio = :sequencial_romaneio ",
                            " group by p.codigo_modalidade_frete "})
    q->SQL().Add(linha);
  q->ParamByName("sequencial_romaneio").SetAsFloat(pSequencialRomaneio);
  q->Open();
  // A load list without orders returns no row and passes, since there is nothing to mix.
  if (!q->IsEmpty() && q->FieldByName("Registros").AsInteger() != 1) {
    Application().MessageBox(
        "Atenção!\rNão podem ser misturados em um mesmo Romaneio pedidos com Modalidades de Frete diferentes. "
        "Verifique!",
        "Atenção", MB_ICONWARNING);
    return false;
  }
  return true;
}

// True means the order may join the load list, and then the user and date of inclusion have been
// set in the members. False leaves both members untouched, so callers should read them only after
// true.
bool TF_DigitacaoPedido::validaClienteInadimplenteRomaneio(double codigoCliente, double codigoEmpresa) {
  auto q = framework::DataModule_Library->NovaQuery();
  // Joins unpaid titles that are past due with unsettled cheques that have a matching return
  // movement. A title due today is not past due yet; it counts from tomorrow. Both halves require
  // the company's VALIDA_CLIENTE_DEV_ROMANEIO to be 1, so with the check off the result is empty
  // and the client passes. The order by due date puts the oldest debt first, which is the one the
  // question quotes.
  q->SQL().SetText(
      "SELECT /*PRG# 0263*/ D.* FROM (\n"
      "SELECT T.CODIGO_CLIENTE, C.RAZAO_SOCIAL, T.NUMERO_TITULO NUMERO, T.DATA_VENCIMENTO, T.VALOR\n"
      "  FROM TORVA_FIN.TITULO_RECEBER T\n"
      "  JOIN TORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n"
      "  JOIN TORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
      " WHERE T.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
      "   AND T.CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA\n"
      "   AND EC.TIPO IN ('CO', 'CA')\n"
      "   AND T.DATA_BAIXA IS NULL\n"
      "   AND T.DATA_VENCIMENTO < TRUNC(SYSDATE)\n"
      "   AND EXISTS (SELECT 1 FROM TORVA_VEN.PARAMETROS PA WHERE PA.CODIGO_EMPRESA = :CODIGO_EMPRESA"
      " AND PA.VALIDA_CLIENTE_DEV_ROMANEIO = 1)\n"
      "UNION ALL\n"
      "SELECT CH.CODIGO_CLIENTE, C.RAZAO_SOCIAL, TO_CHAR(CH.NUMERO_CHEQUE) NUMERO, CH.VENCIMENTO DATA_VENCIMENTO,"
      " CH.VALOR\n"
      "  FROM TORVA_FIN.CHEQUE_PRE CH\n"
      "  JOIN TORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CH.CODIGO_CLIENTE\n"
      " WHERE CH.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
      "   AND CH.CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA\n"
      "   AND CH.DATA_BAIXA IS NULL\n"
      "   AND EXISTS (SELECT 1 FROM TORVA_FIN.MOVIMENTO_CHEQUE_PRE M\n"
      "                 JOIN TORVA_FIN.MOTIVO_DEVOLUCAO MD ON MD.SEQUENCIAL_MOTIVO_DEVOLUCAO ="
      " M.SEQUENCIAL_MOTIVO_DEVOLUCAO\n"
      "                WHERE M.SEQUENCIAL_CHEQUE_PRE = CH.SEQUENCIAL_CHEQUE_PRE AND M.TIPO = 2)\n"
      "   AND EXISTS (SELECT 1 FROM TORVA_VEN.PARAMETROS PA WHERE PA.CODIGO_EMPRESA = :CODIGO_EMPRESA"
      " AND PA.VALIDA_CLIENTE_DEV_ROMANEIO = 1)\n"
      ") D\n"
      " ORDER BY D.DATA_VENCIMENTO");
  q->ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
  q->ParamByName("CODIGO_EMPRESA").SetAsFloat(codigoEmpresa);
  q->Open();
  // No debt found, or the check is off for this company: the current user stands as the one who
  // included the order.
  if (q->IsEmpty()) {
    usuarioInclusaoRomaneio = framework::UsuarioAtual();
    dataInclusaoRomaneio = framework::DataServidor();
    return true;
  }
  const std::string pergunta = "O cliente \"" + Numero(q->FieldByName("CODIGO_CLIENTE").AsFloat()) + " - " +
                               q->FieldByName("RAZAO_SOCIAL").AsString() + "\" possui título vencido desde " +
                               rtl::DateToStr(q->FieldByName("DATA_VENCIMENTO").AsDateTime()) +
                               ". Confirma a inclusão deste pedido no Romaneio?";
  if (Application().MessageBox(pergunta, ".:Aviso:.", MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  // Declared outside the try so that the handler below can tell whether a form still has to be
  // released.
  framework::TF_Login_Confirmacao* confirmacao = nullptr;
  try {
    confirmacao = Create<framework::TF_Login_Confirmacao>(this);
    confirmacao->ShowModal();
    // Without a completed login there is no approver, and the inclusion is refused with no further
    // message.
    if (!confirmacao->conectou) {
      confirmacao->Release();
      return false;
    }
    // The permission and the account are copied out now because the form is freed before they are
    // used.
    const bool permite = confirmacao->permiteClienteDevRomaneio();
    // The proven account, not the text typed: only that one was shown to be another person.
    const std::string aprovador = confirmacao->current_user;
    confirmacao->Free();
    // Cleared because DataServidor below may still throw, and the handler would otherwise release
    // a form already freed.
    confirmacao = nullptr;
    if (!permite) {
      Application().MessageBox(
          "O usuário informado não possue permissão para incluir Cliente Inadimplente na Montagem de Romaneio!",
          ".:Aviso:.", MB_ICONERROR);
      return false;
    }
    // Records the approver, not the user working at the screen, unlike the path with no debts.
    usuarioInclusaoRomaneio = aprovador;
    dataInclusaoRomaneio = framework::DataServidor();
    return true;
  } catch (const FrontEndError&) {
    // The front end's own errors pass on unchanged; the handler below is for the remaining
    // standard exceptions.
    throw;
  } catch (const std::exception&) {
    if (confirmacao != nullptr) confirmacao->Release();
    // The failure ends the whole operation instead of returning false, so the caller does not go
    // on as if the user had declined.
    rtl::Abort();
  }
}

// ---- taxpayer check ----------------------------------------------------------------------------

char TF_DigitacaoPedido::ConsultaSituacaoSefazCliente(double codigoEmpresa, double codigoCliente) {
  // The result is 'H' for an enabled client, 'B' for a blocked one and 'N' when there is no
  // verdict. The try covers the database work as well as the lookup, so a failure in either ends
  // as 'N'.
  try {
    auto cliente = framework::DataModule_Library->NovaQuery();
    cliente->SQL().Add("SELECT /*PRG# 0263*/ CGC, UF, TIPO_PESSOA FROM TORVA_FIN.CLIENTE");
    cliente->SQL().Add(" WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");
    cliente->ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
    cliente->Open();
    if (cliente->IsEmpty()) return 'N';
    // A client whose type is not "J" is enabled without any lookup, and no occurrence is recorded.
    if (cliente->FieldByName("TIPO_PESSOA").AsString() != "J") return 'H';
    const std::string cnpj = cliente->FieldByName("CGC").AsString();
    const int codigo = F_SEFAZ->ConsultaCNPJ(codigoEmpresa, cnpj, cliente->FieldByName("UF").AsString());
    // Taken right after the call, so the occurrence stores the reply that belongs to this lookup.
    const std::string xml = F_SEFAZ->XMLCadastro.XML;
    // Only an active registration enables the client: no usable answer (-1, a failed
    // connection among them) and codes the lookup does not define leave it unconsulted.
    char situacao = 'N';
    // Kept apart from the verdict: codes 2 and -1 are recorded although they leave 'N', while a
    // code outside the list, say 5, gives 'N' and writes nothing.
    bool ocorrencia = false;
    switch (codigo) {
      case 0: situacao = 'H'; ocorrencia = true; break;
      case 1: situacao = 'B'; ocorrencia = true; break;
      case 2:
      case -1: ocorrencia = true; break;
      default: break;
    }
    if (ocorrencia) {
      // One reading of the server's time serves both date columns, so they cannot differ within a
      // record.
      const rtl::TDateTime agora = framework::DataServidor();
      auto q = framework::DataModule_Library->NovaQuery();
      q->SQL().Add("INSERT /*PRG# 0263*/ INTO TORVA_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE,");
      q->SQL().Add("  CODIGO_CLIENTE, DATA, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO,");
      q->SQL().Add("  NOME_ARQUIVO, ARQUIVO)");
      q->SQL().Add("VALUES (:SEQUENCIAL_OCORRENCIA_CLIENTE, :CODIGO_CLIENTE, :DATA, 'Z', 0,");
      q->SQL().Add("  'Consulta Automática Sefaz', :DATA_CRIACAO, USER, :NOME_ARQUIVO, :ARQUIVO)");
      q->ParamByName("SEQUENCIAL_OCORRENCIA_CLIENTE")
          .SetAsFloat(framework::ProximoSequencial("TORVA_FIN.SQ_OCORRENCIA_CLIENTE"));
      q->ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
      q->ParamByName("DATA").SetAsDateTime(agora);
      q->ParamByName("DATA_CRIACAO").SetAsDateTime(agora);
      // The name is the taxpayer number followed by day, month and year, so two lookups of one
      // client on the same day share a file name.
      q->ParamByName("NOME_ARQUIVO").SetAsString(cnpj + rtl::FormatDateTime("ddmmyyyy", rtl::Now()) + ".xml");
      q->ParamByName("ARQUIVO").SetAsMemo(xml);
      q->ExecSQL();
    }
    // An inactive registration adds a history entry to the occurrence. The client's own row is not
    // changed here; the returned 'B' is what tells the caller.
    if (situacao == 'B') {
      auto q = framework::DataModule_Library->NovaQuery();
      q->SQL().Add("INSERT /*PRG# 0263*/ INTO TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, DATA,");
      q->SQL().Add("  MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)");
      q->SQL().Add("VALUES (:ID_HISTORICO_BLOQUEIO, :DATA, 'NEGATIVADO - INATIVO NA SEFAZ', 'B', :CODIGO_CLIENTE,");
      q->SQL().Add("  USER, 7)");
      q->ParamByName("ID_HISTORICO_BLOQUEIO")
          .SetAsFloat(framework::ProximoSequencial("TORVA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE"));
      q->ParamByName("DATA").SetAsDateTime(framework::DataServidor());
      q->ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
      q->ExecSQL();
    }
    return situacao;
  } catch (const FrontEndError&) {
    throw;
  } catch (const std::exception&) {
    return 'N';
  }
}

// ---- reserved invoice number -------------------------------------------------------------------

void TF_DigitacaoPedido::geraRegistroNumeroReservado() {
  // Rebuilds the reservation of the current order: drop the old record, check the number for a
  // clash, insert the new one. MainTable must be on that order and hold the number and series to
  // reserve.
  const double pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
  {
    auto q = framework::DataModule_Library->NovaQuery();
    // Runs in every case, so changing the number leaves no old reservation behind, and clearing it
    // needs nothing more than this step.
    q->SQL().Add("DELETE /*PRG# 0263*/ FROM torva_mat.inutilizacao_nfe WHERE sequencial_pedido = :sequencial_pedido");
    q->ParamByName("sequencial_pedido").SetAsFloat(pedido);
    q->ExecSQL();
  }
  const data::TField& numero = MainTable->FieldByName("NUMERO_RESERVADO_NOTA");
  // Null and zero both mean that no number is reserved.
  if (numero.IsNull() || numero.AsFloat() == 0) return;
  const std::string serie = MainTable->FieldByName("SERIE_RESERVADO_NOTA").AsString();
  {
    // Numbers taken out of use for no order clash too: they cannot be reserved either.
    auto q = framework::DataModule_Library->NovaQuery();
    // MAX without a GROUP BY returns exactly one row even when nothing matches, so the field can
    // be read without an IsEmpty test; NVL then turns the missing text into '0', the sign for no
    // clash.
    q->SQL().Add("SELECT /*PRG# 0263*/ NVL(MAX(motivo), '0') motivo FROM torva_mat.inutilizacao_nfe");
    q->SQL().Add(" WHERE serie = :serie AND numero_inicial = :numero");
    // Records without an order count as order 0. Left null, the comparison would not be true in
    // Oracle and they would slip past the check.
    q->SQL().Add("   AND NVL(sequencial_pedido, 0) <> :sequencial_pedido");
    q->ParamByName("serie").SetAsString(serie);
    q->ParamByName("numero").SetAsFloat(numero.AsFloat());
    q->ParamByName("sequencial_pedido").SetAsFloat(pedido);
    q->Open();
    const std::string motivo = q->FieldByName("motivo").AsString();
    if (motivo != "0") {
      MessageDlg("Numeração de Nota Fiscal Reservada não permitida! " + motivo + "! Verifique!", mtWarning, {mbOK});
      // Stops before the insert. The delete above has already run, and this routine issues no
      // commit or rollback itself.
      rtl::Abort();
    }
  }
  auto q = framework::DataModule_Library->NovaQuery();
  q->SQL().Add("INSERT /*PRG# 0263*/ INTO torva_mat.inutilizacao_nfe (id_inutilizacao_nfe, serie, numero_inicial,");
  q->SQL().Add("  numero_final, motivo, usuario_criacao, data_criacao, codigo_empresa, sequencial_pedido)");
  // The same parameter fills the first and last number, so the range covers one invoice: 1500 is
  // stored as 1500 to 1500.
  q->SQL().Add("VALUES (:id_inutilizacao_nfe, :serie, :numero, :numero, :motivo, USER, :data_criacao,");
  q->SQL().Add("  :codigo_empresa, :sequencial_pedido)");
  q->ParamByName("id_inutilizacao_nfe").SetAsFloat(framework::ProximoSequencial("torva_mat.sq_inutilizacao_nfe"));
  q->ParamByName("serie").SetAsString(serie);
  q->ParamByName("numero").SetAsFloat(numero.AsFloat());
  // This text is what a later clash shows. If order 20 asks for a number held by order 15, its
  // warning quotes "Numeração Reservada para o Pedido 15".
  q->ParamByName("motivo").SetAsString("Numeração Reservada para o Pedido " + Numero(pedido));
  q->ParamByName("data_criacao").SetAsDateTime(framework::DataServidor());
  q->ParamByName("codigo_empresa").SetAsFloat(MainTable->FieldByName("CODIGO_EMPRESA").AsFloat());
  q->ParamByName("sequencial_pedido").SetAsFloat(pedido);
  q->ExecSQL();
}

}  // namespace orv::orders
