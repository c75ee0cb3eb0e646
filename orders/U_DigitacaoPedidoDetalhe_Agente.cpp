// The order's representative ("Agente") and sales team: their searches, the representative
// exit with its region and team rules, the representative's default team for the user, and the
// team exit. Which rules apply follows the company's order-entry mode: "R" sales regions, "E"
// the user's sales teams, anything else neither.

#include <algorithm>
#include <cctype>

#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_RotinasGerais.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"
#include "orders/U_DigitacaoPedido_Interno.h"
#include "platform/ui/keys.h"

namespace orv::orders {

using namespace orv::ui;
using namespace detalhe;

namespace {

// The user may see every region's orders.
bool VeTodasRegioes(TF_DigitacaoPedido& lista) {
  // The permission query is loaded at the first need and then reused; a user without a row in it
  // counts as not allowed.
  if (!lista.Q_VerificaPermissao->Active()) lista.BuscaPermissaoUsuario();
  return !lista.Q_VerificaPermissao->IsEmpty() &&
         lista.Q_VerificaPermissao->FieldByName("VISUALIZAR_PEDIDOS").AsInteger() != 0;
}

// The team typed on the order, empty or "0" for none.
std::string EquipeDigitada(TF_DigitacaoPedidoDetalhe& form) {
  // Callers leave the team condition out when this is empty, so an order without a team is matched
  // against all of the user's teams.
  const std::string equipe = TiraEspacos(form.CampoPedido("CODIGO_EQUIPE_VENDA").AsString());
  return equipe == "0" ? std::string() : equipe;
}

// The condition that the team's code, as text, is the typed one. Team codes are numbers: a
// typed text with anything but digits is no team's code.
std::string CondicaoEquipe(const std::string& equipe) {
  // The text is joined into the statement as a literal, so only digits may get through: "12" gives
  // a comparison with '12', while "1A" gives a condition that no row meets. An empty text also
  // ends in that condition, which is why callers test for it first. The unsigned char matters
  // because isdigit is undefined for negative values.
  const bool digitos = !equipe.empty() && std::all_of(equipe.begin(), equipe.end(), [](unsigned char c) {
    return std::isdigit(c) != 0;
  });
  // The comparison is between texts, so "012" does not find team 12.
  return digitos ? " AND TO_CHAR(eqp.codigo_equipe_venda) = '" + equipe + "'" : " AND 1 = 0";
}

// Starts at FROM and ends inside the WHERE, so callers put their select list in front and further
// AND conditions behind. A representative in two of the user's teams comes out twice, hence the
// DISTINCT in the search below.
const char* const kMembrosDasEquipesDoUsuario =
    "  FROM TORVA_VEN.ENTIDADE e, TORVA_FIN.REPRESENTANTE r, TORVA_VEN.EQUIPE_VENDA_MEMBRO eqp_membro,"
    " TORVA_VEN.EQUIPE_VENDA_USUARIO eqp_u, TORVA_VEN.EQUIPE_VENDA eqp"
    " WHERE r.id_entidade = e.id_entidade AND eqp_membro.codigo_representante = r.codigo_representante"
    " AND eqp_u.id_equipe_venda = eqp_membro.id_equipe_venda AND eqp.id_equipe_venda = eqp_membro.id_equipe_venda"
    " AND eqp_u.username = USER";

}  // namespace

// ---- representative -------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::b_representanteClick(TObject*) {
  Foca(DBEdit1);
  TF_DigitacaoPedido& lista = Lista();
  const bool tem_cliente = !CampoPedido("CODIGO_ENTIDADE_CLIENTE").IsNull();
  std::string sql;
  // Every mode except "R" searches through the user's teams, not just "E", narrowed to the typed
  // team when there is one.
  if (vFiltro_digitacao_pedido != "R") {
    sql = std::string("SELECT DISTINCT e.codigo_entidade \"Código\", r.nome_fantasia \"Nome Fantasia\","
                      " r.razao_social \"Razão Social\"") +
          kMembrosDasEquipesDoUsuario;
    const std::string equipe = EquipeDigitada(*this);
    if (!equipe.empty()) sql += CondicaoEquipe(equipe);
  } else {
    // The joins to regions and their users repeat a representative for each matching pair, which
    // DISTINCT folds back into one row.
    sql =
        "SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Nome Fantasia\""
        "  FROM TORVA_VEN.V_ENTIDADE E, TORVA_FIN.REPRESENTANTE R, TORVA_FIN.REGIAO_REPRESENTANTE RR,"
        " TORVA_FIN.REGIAO_VENDA RV, TORVA_FIN.REGIAO_USUARIO RU"
        " WHERE R.ID_ENTIDADE = E.ID_ENTIDADE AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE"
        " AND RV.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA"
        " AND RU.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA";
    if (!VeTodasRegioes(lista)) sql += " AND RU.USUARIO = USER";
    const double regiao = CampoPedido("SEQUENCIAL_REGIAO_VENDA").AsFloat();
    // Region 0 stands for none on the order and adds no condition.
    if (regiao != 0) sql += " AND RR.SEQUENCIAL_REGIAO_VENDA = " + TextoNumero(regiao);
    // With a customer on the order, only representatives linked to that customer are offered, and
    // links marked as excluded do not count.
    if (tem_cliente)
      sql +=
          " AND EXISTS (SELECT 1 FROM TORVA_VEN.ENTIDADE EC, TORVA_FIN.CLIENTE C, TORVA_FIN.CLIENTE_REPRESENTANTE CR"
          " WHERE EC.CODIGO_ENTIDADE = " +
          TextoNumero(CampoPedido("CODIGO_ENTIDADE_CLIENTE").AsFloat()) +
          " AND C.ID_ENTIDADE = EC.ID_ENTIDADE AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE"
          " AND CR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE"
          " AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL)";
  }
  const rtl::Variant escolhido = framework::F_PesquisaGlobal5->Open(sql, 1, 2, 3, framework::pgWordSearch, "");
  if (escolhido.IsNull() || escolhido.IsEmpty()) return;
  CampoPedido("CODIGO_ENTIDADE_REPRESENTANTE").SetValue(escolhido);
  // The value was set by code, so the exit handler is called by hand to check it and fill the
  // fields that depend on it. If it aborts, DBEdit4Exit below is not reached.
  DBEdit1Exit(nullptr);
  if (vFiltro_digitacao_pedido != "R" || tem_cliente) DBEdit4Exit(b_representante);
}

void TF_DigitacaoPedidoDetalhe::DBEdit1KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3 && b_representante->Enabled()) b_representanteClick(b_representante);
}

// Works in a fixed order: the region or team check of the mode, the lookup that fills the
// representative's fields, the default team, and last the test for an inactive entity. The mode
// checks come first so that a refused representative leaves the fields filled further down as they
// were.
void TF_DigitacaoPedidoDetalhe::DBEdit1Exit(TObject*) {
  TF_DigitacaoPedido& lista = Lista();
  const double entidade = CampoPedido("CODIGO_ENTIDADE_REPRESENTANTE").AsFloat();
  // The mode checks are skipped for an empty code, for an unchanged record and while sair is set;
  // the lookup further down runs regardless.
  const bool verifica = entidade != 0 && framework::RegistroAlterado(lista.MainTable) && !sair;
  if (verifica && vFiltro_digitacao_pedido == "R") {
    const bool todas = VeTodasRegioes(lista);
    const double regiao = CampoPedido("SEQUENCIAL_REGIAO_VENDA").AsFloat();
    // The two switches turn conditions off from within the statement: TODAS = 1 accepts regions of
    // any user, and region 0 accepts any region. With TODAS = 0 and region 5, the representative
    // must be in region 5 and the user must be assigned to it.
    auto q = Consulta({"SELECT 1 FROM TORVA_VEN.ENTIDADE E, TORVA_FIN.REPRESENTANTE R,"
                       " TORVA_FIN.REGIAO_REPRESENTANTE RR, TORVA_FIN.REGIAO_USUARIO RU"
                       " WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE_REPRESENTANTE AND R.ID_ENTIDADE = E.ID_ENTIDADE"
                       " AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE"
                       " AND RU.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA"
                       " AND (:TODAS = 1 OR RU.USUARIO = USER)"
                       " AND (:SEQUENCIAL_REGIAO_VENDA = 0 OR RU.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA)"});
    q->ParamByName("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(entidade);
    q->ParamByName("TODAS").SetAsInteger(todas ? 1 : 0);
    q->ParamByName("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(regiao);
    q->Open();
    if (q->IsEmpty()) {
      if (regiao == 0)
        Recusa("Este representante não está relacionado com pelo menos uma região de venda ou \rnão há permissões nas "
               "regiões de venda para o usuário ! ",
               mtWarning);
      MessageDlg(todas ? "Este representante não está relacionado com a região de venda ou \rnão há permissões na "
                         "região de venda para o usuário ! "
                       : "Este representante não está relacionado com pelo a região de venda ou \rnão há permissões "
                         "nas região de venda para o usuário ! ",
                 mtWarning, {mbOK});
      Foca(DBEdit1);
      rtl::Abort();
    }
  }
  if (verifica && vFiltro_digitacao_pedido == "E") {
    // The representative must belong to one of the user's teams, and to the typed team if there is
    // one. The lambda adds that last condition only when a team was typed, because an empty text
    // would make CondicaoEquipe match nothing.
    auto q = Consulta({std::string("SELECT r.codigo_representante, r.razao_social, r.nome_fantasia") +
                       kMembrosDasEquipesDoUsuario + " AND e.codigo_entidade = :codigo_entidade_representante" +
                       [this] {
                         const std::string equipe = EquipeDigitada(*this);
                         return equipe.empty() ? std::string() : CondicaoEquipe(equipe);
                       }()});
    q->ParamByName("codigo_entidade_representante").SetAsFloat(entidade);
    q->Open();
    if (q->IsEmpty()) {
      MessageDlg("Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !", mtWarning,
                 {mbOK});
      // The focus stays where it is while vRepresentanteDigitando is set, but the exit is aborted
      // either way.
      if (!vRepresentanteDigitando) Foca(DBEdit1);
      rtl::Abort();
    }
  }
  bool encontrado = false;
  if (entidade != 0) {
    // The typed code leads to the entity's id, and the id to the representative's code. Q_Entidade
    // is left open because the inactive test at the end reads the id from it again.
    Q_Entidade->Close();
    Q_Entidade->ParamByName("CODIGO_ENTIDADE").SetAsFloat(entidade);
    Q_Entidade->Open();
    const rtl::Variant id = Q_Entidade->IsEmpty() ? rtl::Variant::Null() : Q_Entidade->FieldByName("ID_ENTIDADE").Value();
    const rtl::Variant codigo =
        framework::BuscaCampo("TORVA_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", "ID_ENTIDADE", "", id);
    if (codigo.IsNull() || codigo.IsEmpty()) {
      // An entity that is no representative cannot be the order's agent.
      for (const char* campo : {"CODIGO_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE", "FORMA_PEDIDO"})
        CampoPedido(campo).Clear();
      // Set before the abort, since the assignment near the end of the method is not reached from
      // here.
      Agente_OK = false;
      MessageDlg("Agente não cadastrado!", mtWarning, {mbOK});
      Foca(DBEdit1);
      rtl::Abort();
    }
    encontrado = true;
    CampoPedido("CODIGO_REPRESENTANTE").SetValue(codigo);
    CampoPedido("NOME_FANTASIA_REPRESENTANTE")
        .SetValue(framework::BuscaCampo("TORVA_VEN.ENTIDADE", "FANTASIA", "ID_ENTIDADE", "", id));
    // The order form follows a representative chosen now; leaving the field of a saved order
    // keeps the one the order was taken with.
    if (Inserindo() || digitacao_pedido::Mudou(*lista.MainTable, "CODIGO_ENTIDADE_REPRESENTANTE"))
      CampoPedido("FORMA_PEDIDO")
          .SetValue(framework::BuscaCampo("TORVA_FIN.REPRESENTANTE", "VENDA_PADRAO", "CODIGO_REPRESENTANTE", "", codigo));
    // The default only fills a missing team and does not replace a typed one. The code must be in
    // the field before dbEquipeVendaExit runs, because that handler reads it there to find the
    // description and the id.
    if (vFiltro_digitacao_pedido == "E" && CampoPedido("CODIGO_EQUIPE_VENDA").AsString().empty()) {
      const std::string equipe = BuscaEquipeVendaPadrao(Numero(codigo));
      if (!equipe.empty()) CampoPedido("CODIGO_EQUIPE_VENDA").SetAsString(equipe);
      dbEquipeVendaExit(nullptr);
    }
  } else {
    // Without a code, whatever was derived from an earlier representative goes too, and Agente_OK
    // becomes false below.
    for (const char* campo : {"CODIGO_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE", "FORMA_PEDIDO"})
      CampoPedido(campo).Clear();
  }
  Visualiza_Descontos();
  Agente_OK = encontrado;
  // Testing encontrado first matters: Q_Entidade is opened only for a nonzero code. By this point
  // the representative's fields are already filled.
  if (encontrado && framework::EntidadeAtiva(Q_Entidade->FieldByName("ID_ENTIDADE").AsFloat()) == 0)
    Recusa("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", mtError);
}

// Gives a team only when the choice is unambiguous. The window count puts the number of different
// teams on every row, so reading the first row is enough: one shared team 10 returns "10", while
// teams 10 and 20 give qtde 2 and an empty text. The decode lets code 0 match any member, which
// then asks whether the user has a single team overall.
std::string TF_DigitacaoPedidoDetalhe::BuscaEquipeVendaPadrao(double codigoRepresentante) {
  auto q = Consulta({"SELECT DISTINCT eqp.id_equipe_venda, eqp.codigo_equipe_venda, eqp.descricao,"
                     " count(distinct eqp.codigo_equipe_venda) over() qtde"
                     "  FROM TORVA_VEN.EQUIPE_VENDA eqp, TORVA_VEN.EQUIPE_VENDA_MEMBRO eqp_membro,"
                     " TORVA_VEN.EQUIPE_VENDA_USUARIO eqp_u"
                     " WHERE eqp_membro.id_equipe_venda = eqp.id_equipe_venda"
                     " AND eqp_u.id_equipe_venda = eqp.id_equipe_venda AND eqp_u.username = USER"
                     " AND eqp_membro.codigo_representante = decode(:codigo_representante, 0,"
                     " eqp_membro.codigo_representante, :codigo_representante)"});
  q->ParamByName("codigo_representante").SetAsFloat(codigoRepresentante);
  q->Open();
  if (q->IsEmpty() || q->FieldByName("qtde").AsInteger() != 1) return {};
  return q->FieldByName("codigo_equipe_venda").AsString();
}

// ---- sales team -----------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::b_EquipeVendaClick(TObject*) {
  Foca(dbEquipeVenda);
  // Lists just the teams the user is assigned to, the same link that dbEquipeVendaExit requires,
  // so a team picked here is also found there.
  const rtl::Variant escolhido = framework::F_PesquisaGlobal5->Open(
      "SELECT DISTINCT EQP.CODIGO_EQUIPE_VENDA \"Código\", EQP.DESCRICAO \"Descrição\""
      "  FROM TORVA_VEN.EQUIPE_VENDA EQP, TORVA_VEN.EQUIPE_VENDA_USUARIO EQP_U"
      " WHERE EQP.ID_EQUIPE_VENDA = EQP_U.ID_EQUIPE_VENDA AND EQP_U.USERNAME = USER"
      " ORDER BY EQP.DESCRICAO",
      1, 2, 1, framework::pgWordSearch, "");
  if (escolhido.IsNull() || escolhido.IsEmpty()) return;
  CampoPedido("CODIGO_EQUIPE_VENDA").SetValue(escolhido);
  // Called by hand, as the value was set by code, to bring in the description and the id.
  dbEquipeVendaExit(nullptr);
}

void TF_DigitacaoPedidoDetalhe::dbEquipeVendaExit(TObject*) {
  if (CampoPedido("CODIGO_EQUIPE_VENDA").IsNull() || !framework::RegistroAlterado(Lista().MainTable)) return;
  // The team's code is compared as text, so a typed value that is not a number finds no row
  // instead of failing in a conversion.
  auto q = Consulta({"SELECT EQP.ID_EQUIPE_VENDA, EQP.DESCRICAO"
                     "  FROM TORVA_VEN.EQUIPE_VENDA EQP, TORVA_VEN.EQUIPE_VENDA_USUARIO EQP_U"
                     " WHERE EQP.ID_EQUIPE_VENDA = EQP_U.ID_EQUIPE_VENDA"
                     " AND TO_CHAR(EQP.CODIGO_EQUIPE_VENDA) = :CODIGO_EQUIPE_VENDA AND EQP_U.USERNAME = USER"});
  q->ParamByName("CODIGO_EQUIPE_VENDA").SetAsString(TiraEspacos(CampoPedido("CODIGO_EQUIPE_VENDA").AsString()));
  q->Open();
  // An unknown team, or one the user is not assigned to, raises no message here: the typed code
  // stays, but the description and id are emptied so that they cannot belong to an earlier team.
  if (q->IsEmpty()) {
    CampoPedido("DESCRICAO_EQUIPE_VENDA").Clear();
    CampoPedido("ID_EQUIPE_VENDA").Clear();
    return;
  }
  CampoPedido("DESCRICAO_EQUIPE_VENDA").SetValue(q->FieldByName("DESCRICAO").Value());
  CampoPedido("ID_EQUIPE_VENDA").SetValue(q->FieldByName("ID_EQUIPE_VENDA").Value());
}

void TF_DigitacaoPedidoDetalhe::dbEquipeVendaKeyDown(TObject*, Word& Key, TShiftState) {
  // F3 works as a shortcut for the search button and is ignored while that button is disabled.
  if (Key == VK_F3 && b_EquipeVenda->Enabled()) b_EquipeVenda->Click();
}

}  // namespace orv::orders
