// Saving, closing and reopening orders on the order-detail form: a complete header saved, the
// save chain's refusals (message, abort, row in edit, nothing written), the credit limits,
// the replicated credit refresh, the close with its database validation, distribution call
// and card link, the reopen and its refusals, the taxpayer release by a second person, and a
// failure at each statement of a save or a close writing nothing.

#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/U_RotinasGerais.h"
#include "platform/db/routines.h"
#include "platform/db/sqlite_backend.h"
#include "erp/database/accounts.h"
#include "erp/database/packages.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/keys.h"
#include "tests/orders/fixture/detalhe_fixture.h"

namespace orv::orders::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;

using Lista_ = std::vector<std::string>;

// Shared helpers for the tests of saving, closing and reopening. The usual pattern is to take a
// snapshot with Pedidos, act on the form, then ask Mudancas what differs. Coluna reads single
// values back from the database, and viz holds the calls made to neighbouring forms and, once
// Grava wrapped them, to package routines.
class GravacaoDetalheTest : public DetalheFixture {
 protected:
  // The package routine of that name with a recorder in front: each call is logged into the
  // neighbours' log with its first argument, then the routine runs (or, with falha, raises it
  // as ORA-20001 instead).
  void Grava(const std::string& nome, std::optional<std::string> falha = std::nullopt) {
    // Each routine is taken by value, so swapping the body below changes this copy alone and
    // leaves the list of package routines as it was for other tests.
    for (db::Routine r : erp::PackageRoutinesPedidos()) {
      if (r.signature.name != nome) continue;
      db::RoutineBody original = r.body;
      // The body runs long after Grava has returned, whenever the form calls the routine, so nome,
      // original and falha are captured by value. Only the fixture is held by pointer, and it must
      // outlive the connection the wrapper is registered on.
      r.body = [this, nome, original, falha](db::RoutineCall& c) {
        // The call is logged before falha is looked at, so attempts that fail are counted too; the
        // credit refresh test relies on this to see its three failed tries. Only the first
        // argument is kept, and a call without arguments logs an empty string.
        viz.Registra(nome, {c.args.empty() ? std::string() : db::CellText(c.args[0])});
        if (falha) throw db::DbError(20001, "ORA-20001: " + *falha);
        original(c);
      };
      // Registering under the same signature puts the wrapper where the routine was on this
      // connection. The form's SQL stays unchanged and meets the recorder without knowing it.
      db::RegisterRoutines(db::SqliteConnection(*host), {r}, {});
      return;
    }
    // Reached only when no routine matched, so a misspelt name fails the test instead of silently
    // recording nothing. FAIL returns from this helper alone; the calling test carries on after
    // it.
    FAIL() << "no routine " << nome;
  }
  // The header of a new order typed as a user does, complete: agent 1020, client 1010 (its
  // defaults) and the proposed condition confirmed.
  void CabecalhoCompleto(FormUser& f) {
    // What is typed is not what is stored: agent 1020 and client 1010 both end as key 1 in the
    // saved row, and 28DD as payment condition 1. Each Leave matters, because it is on leaving a
    // field that the form takes up the value.
    f.Type("DBEdit1", "1020").Leave();
    f.Type("DBEdit4", "1010").Leave();
    f.Type("DBEdit6", "28DD").Leave();
  }
  // What changed in the order tables since antes, one "- " or "+ " line per row; empty when
  // nothing did.
  std::string Mudancas(const std::vector<std::string>& antes) {
    // The second snapshot is taken at the moment of the call, so this has to come after the action
    // under test, and antes must come from Pedidos as well or the two would cover different
    // tables.
    return Diferencas(antes, Pedidos());
  }
  // Snapshot of the order, its items, the occurrences of order and client, and the network
  // distribution. A write to another table, such as the credit history or the client itself, does
  // not show in Mudancas and needs its own query.
  std::vector<std::string> Pedidos() {
    return Conteudo(*host, {"TORVA_VEN.PEDIDO", "TORVA_VEN.ITEM_PEDIDO", "TORVA_VEN.OCORRENCIA_PEDIDO",
                            "TORVA_FIN.OCORRENCIA_CLIENTE", "TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE"});
  }
  // The text in coluna is pasted into the SELECT, so it may be an expression joining several
  // columns, as in FECHADO || '/' || REVALIDAR_PEDIDO. The value comes from the database and not
  // from the form's dataset, so typing that was not saved stays invisible here.
  std::string Coluna(int pedido, const std::string& coluna) {
    return Um("SELECT " + coluna + " FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " + std::to_string(pedido));
  }
  // Queues the answer to the error form, so it must be called before the click that raises the
  // error. The expected text is copied into the handler, which runs later, and it only has to
  // occur somewhere in the form's text.
  void ErroContendo(ScriptedUser& user, const std::string& texto) {
    user.ExpectForm("F_Erro", [texto](FormUser& e) {
      EXPECT_NE(e.Text().find(texto), std::string::npos) << texto << "\n" << e.Text();
      e.Click("SpeedButton1");
    });
  }
};

// ---- save -----------------------------------------------------------------------------------

TEST_F(GravacaoDetalheTest, CompleteHeaderIsSavedWithItsDerivedColumns) {
  // The order is typed, saved and left open: the question about closing is answered No, which is
  // why FECHADO is read back as 0. The save also closes the form, so the remaining checks run on
  // the database and on the list.
  ScriptedUser user(app);
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    CabecalhoCompleto(f);
    // Leaving the payment condition has already led to the items once, before anything was saved.
    // Exactly one call is expected, so a second opening of the items would fail here.
    EXPECT_EQ(Operacoes(), (Lista_{"Itens.Adiciona"}));
    // Modality 4 goes with a freight charge of 0. Charging is accepted only for modalities 0 and
    // 3, so a 1 in COBRAR_FRETE_VENDA would have this save refused.
    d.CampoPedido("CODIGO_MODALIDADE_FRETE").SetAsInteger(4);
    d.CampoPedido("COBRAR_FRETE_VENDA").SetAsInteger(0);
    user.ExpectBox("Fechar o pedido?", mrNo);
    f.Click("B_Grava");
  });
  user.VerifyDone();
  EXPECT_EQ(F_DigitacaoPedidoDetalhe, nullptr);
  // The bars keep neighbouring values apart, so that 1 and 11 cannot pass for 11 and 1. FECHADO is
  // wrapped in NVL because null and 0 both count as open here.
  const std::string linha =
      "SELECT CODIGO_CLIENTE || '|' || CODIGO_REPRESENTANTE || '|' || SEQUENCIAL_CATEGORIA_PEDIDO || '|' ||"
      " SEQUENCIAL_TABELA_PRECO || '|' || SEQUENCIAL_CONDICAO_PAGAMENTO || '|' || ID_ESPECIE_COBRANCA || '|' ||"
      " SEQUENCIAL_REGIAO_VENDA || '|' || TIPO_FRETE || '|' || SITUACAO_SINTEGRA"
      " || '|' || NVL(FECHADO, 0) || '|' || PEDIDO_CLIENTE FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100";
  // Modality 4 is freight paid by the receiver ("F"); the category asks no taxpayer check ("H").
  EXPECT_EQ(Um(linha), "1|1|1|1|1|1|1|F|H|0|S/N");
  // The list searched again and stands on the new order.
  EXPECT_EQ(lista->MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 100);
}

// Each refusal of the save chain: its message, the save stops, the row stays in edit and
// nothing reaches the database.
TEST_F(GravacaoDetalheTest, EachRefusalOfTheSaveChainWritesNothing) {
  // The two lists of SQL differ in when they run. Permissions and parameters that are read on
  // opening go into antes_de_abrir; all else goes into preparo, after the header was accepted, so
  // that typing succeeds on valid data and only the save meets the change.
  struct Caso {
    const char* nome;
    std::vector<std::string> antes_de_abrir;  // what the list reads when it opens
    std::vector<std::string> preparo;         // after the header was typed
    std::function<void(TF_DigitacaoPedidoDetalhe&)> muda;
    BoxMatch mensagem;
  };
  // Stands in where a case changes nothing on the form. The loop calls muda without testing it,
  // and calling an empty std::function would throw.
  auto nada = [](TF_DigitacaoPedidoDetalhe&) {};
  // Each entry spoils one thing in a header that would otherwise be saved, so the message that
  // appears tells which check stopped it. A new case should keep to a single change, or an earlier
  // check of the chain may answer in its place.
  const Caso casos[] = {
      {"inactive category", {}, {"UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET ATIVA = 0 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1"},
       nada, {"Atenção! Esta categoria está desativada!"}},
      {"order without region, client without region", {},
       {"UPDATE TORVA_FIN.CLIENTE SET SEQUENCIAL_REGIAO_VENDA = NULL WHERE CODIGO_CLIENTE = 1"},
       [](TF_DigitacaoPedidoDetalhe& d) { d.CampoPedido("SEQUENCIAL_REGIAO_VENDA").SetAsInteger(0); },
       {" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe uma "
        "região \r na tela de seleção de pedidos.",
        false, mtInformation}},
      {"region outside the user's",
       {"UPDATE TORVA_RH.FUNCIONARIO SET VISUALIZAR_PEDIDOS = 0 WHERE USERNAME = 'TESTE'"},
       {"DELETE FROM TORVA_FIN.REGIAO_USUARIO WHERE USUARIO = 'TESTE' AND SEQUENCIAL_REGIAO_VENDA = 1"},
       nada, {"Região de Venda não permitida para o usuário! ", false, mtError}},
      {"blocked client", {},
       {"INSERT INTO TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO)"
        " VALUES (1, 1, SYSDATE, 'B')"},
       nada, {"Não é possível realizar esta operação com um Cliente Bloqueado!", false, mtError}},
      {"client no longer of the representative", {},
       {"DELETE FROM TORVA_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_CLIENTE = 1 AND CODIGO_REPRESENTANTE = 1"},
       nada, {"Esse Cliente não é deste Representante!", false, mtError}},
      {"price table blocked", {},
       {"INSERT INTO TORVA_VEN.OCORRENCIA_TABELA_PRECO VALUES (1, 1, SYSDATE, 'B')"},
       nada, {"Não é possível realizar esta operação com uma Tabela Bloqueada!", false, mtError}},
      {"condition no longer of the client's situation", {},
       {"DELETE FROM TORVA_FIN.CONDICAO_SITUACAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = 1"},
       nada, {"Esta Condição de Pagamento não é autorizada para este Cliente!", false, mtError}},
      {"charge type no longer the client's", {},
       {"DELETE FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = 1"},
       nada, {"Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a Condição de Pagamento!",
              false, mtError}},
      {"charge type not of the region", {},
       {"INSERT INTO TORVA_FIN.REGIAO_ESPECIE_COBRANCA VALUES (1, 2)"},
       nada, {"Espécie de Cobrança não permitida para esta Região de Venda! ", false, mtError}},
      {"category not allowed in the company", {},
       {"UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET PERMISSAO_EMPRESA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1"},
       nada, {"Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!", false,
              mtInformation}},
      {"promotional discount above its ceiling, by less than a hundredth", {},
       {"INSERT INTO TORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_CLIENTE, DESCONTO_PROMOCIONAL_ATE)"
        " VALUES (1, 1, 5)"},
       [](TF_DigitacaoPedidoDetalhe& d) {
         // The ceiling is 5 and the discount 5.004. Rounded to two decimals it would be 5.00 and
         // pass, so the refusal proves that the comparison is made on the value as typed.
         d.Visualiza_Descontos();
         d.CampoPedido("DESCONTO_PROMOCIONAL").SetAsFloat(5.004);
       },
       {"O desconto promocional informado é maior que o desconto promocional máximo permitido.", false, mtError}},
      {"section not of the client", {},
       {"INSERT INTO TORVA_VEN.SECAO_COMERCIAL_CLIENTE VALUES (1, 1, 1)"},
       [](TF_DigitacaoPedidoDetalhe& d) { d.CampoPedido("ID_SECAO_COMERCIAL").SetAsInteger(2); },
       {"Seção inválida para o cliente informado !", false, mtError}},
      {"delivery date required by the export layout",
       {"UPDATE TORVA_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 5 WHERE CODIGO_EMPRESA = 1"}, {},
       nada, {"É necessário informar a data de entrega!", false, mtInformation}},
      {"freight charged with a modality other than 0 or 3", {}, {},
       [](TF_DigitacaoPedidoDetalhe& d) {
         // Both fields are needed for this refusal: modality 1 alone is acceptable, and so is a
         // charge with modality 0 or 3.
         d.CampoPedido("CODIGO_MODALIDADE_FRETE").SetAsInteger(1);
         d.CampoPedido("COBRAR_FRETE_VENDA").SetAsInteger(1);
       },
       {"Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ", false, mtError}},
      {"delivery date beyond the limit (refused after the post)", {}, {},
       [](TF_DigitacaoPedidoDetalhe& d) {
         // Thirty days counted from 16/03/2026 end on 15/04/2026, so a delivery on the 16th is
         // over the limit for that base day or an earlier one. The date is fixed, so the case
         // depends on the day the fixture works with.
         d.CheckBox1->SetChecked(true);
         d.CampoPedido("DATA_ENTREGA").SetAsDateTime(rtl::EncodeDate(2026, 4, 16));
       },
       {"Data de Entrega ultrapassou o limite permitido de 30 dias! Verificar o Parametro \"Dias Máximo Entrega\" nos "
        "cadastro de Parametro Comercial!",
        false, mtError}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The framework has already run SetUp once before the test body, so each case first tears that
    // state down and builds a new one. Without this the SQL of one case would still be in force in
    // the next. The last state is cleared by the framework's own TearDown.
    TearDown();
    SetUp();
    for (const std::string& sql : c.antes_de_abrir) host->Execute(sql);
    ScriptedUser user(app);
    Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
      CabecalhoCompleto(f);
      for (const std::string& sql : c.preparo) host->Execute(sql);
      c.muda(d);
      // Taken after the case's SQL and its changes on the form, so whatever differs later can come
      // only from the refused save.
      const std::vector<std::string> antes = Pedidos();
      // The question comes before the checks: it is answered first, and the refusal follows even
      // though the user chose not to close. The two expectations have to be queued in that order.
      user.ExpectBox("Fechar o pedido?", mrNo);
      user.ExpectBox(c.mensagem, mrOk);
      f.Click("B_Grava");
      // Checked inside the form's handler, so a message that never appeared is reported before the
      // state checks, which would be harder to read without that.
      user.VerifyDone();
      EXPECT_TRUE(d.Visible());
      // A new order is normally still being inserted when it is refused. The delivery date limit
      // is checked after the post, when the row has to be put back in edit, so either state is
      // accepted; browse would mean the typing could no longer be corrected.
      EXPECT_TRUE(lista->MainTable->State() == data::dsInsert || lista->MainTable->State() == data::dsEdit);
      EXPECT_EQ(d.CampoPedido("CODIGO_CLIENTE").AsInteger(), 1);
      EXPECT_EQ(Mudancas(antes), "");
      EXPECT_FALSE(host->InTransaction());
      // Cancel drops the row being typed and CancelUpdates drops what was posted but not yet sent
      // to the database. With changes left over, leaving would ask whether to save them, and no
      // answer is queued for that question.
      lista->MainTable->Cancel();
      lista->MainTable->CancelUpdates();
      f.Click("B_Sair");
    });
    user.VerifyDone();
  }
}

// ---- credit limits --------------------------------------------------------------------------

TEST_F(GravacaoDetalheTest, PerOrderAndPerDayLimits) {
  // Client 1's head office is client 4, whose own per-order limit is the network's.
  host->Execute("INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CGC, SEQUENCIAL_REGIAO_VENDA,"
                " SEQUENCIAL_SITUACAO_CLIENTE) VALUES (4, NULL, 'Rede Bom Preco Matriz', '22.333.444/0009-99', 1, 1)");
  // The link to the head office is the tax number: client 1's CGC_MATRIZ has to equal the CGC of
  // client 4, character for character, or the network's limit is not found.
  host->Execute("UPDATE TORVA_FIN.CLIENTE SET CGC_MATRIZ = '22.333.444/0009-99' WHERE CODIGO_CLIENTE = 1");
  // An empty optional becomes NULL in the database, which is kept apart from 0 so that both ways
  // of having no limit are covered. The value in pendente comes on top of what order 2 already
  // holds.
  struct Caso {
    std::optional<double> cliente, rede;
    double pendente;  // order 2 holds 237.50
    bool excede;
  };
  // For the first pair 237.50 + 262.50 = 500.00, which equals the client's limit and passes
  // although the network allows 1000. With the client at 0 the sum may reach 1000: 237.50 + 762.50
  // passes and one cent more does not.
  const Caso casos[] = {
      {500, 1000, 262.50, false},    // the client's limit applies; exactly the limit passes
      {500, 1000, 262.51, true},     // one cent more exceeds
      {0, 1000, 762.50, false},      // the network's limit applies
      {0, 1000, 762.51, true},
      {2116.12, 0, 1878.625, true},  // 2,116.125 is above 2,116.12: nothing is rounded first
      {2115.64, 0, 1878.14, false},  // 237.50 + 1,878.14 is the limit, though not in binary
      {-1, 1000, 100000, false},     // negative: no limit, the network's neither
      {0, 0, 100000, false},         // none at all
      {std::nullopt, std::nullopt, 100000, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.cliente.value_or(-99)) + " / " + std::to_string(c.rede.value_or(-99)) + " + " +
                 std::to_string(c.pendente));
    // std::to_string writes six decimals, so 2116.12 goes into the SQL as 2116.120000, which is
    // precise enough for these limits. The word NULL is written bare, without quotes, to set the
    // column to null.
    auto valor = [](std::optional<double> v) { return v ? std::to_string(*v) : std::string("NULL"); };
    // Both limits are written for each case, because the database is not rebuilt in this loop and
    // a value from the previous case would otherwise decide the result.
    host->Execute("UPDATE TORVA_FIN.CLIENTE SET LIMITE_PEDIDO = " + valor(c.cliente) + " WHERE CODIGO_CLIENTE = 1");
    host->Execute("UPDATE TORVA_FIN.CLIENTE SET LIMITE_PEDIDO = " + valor(c.rede) + " WHERE CODIGO_CLIENTE = 4");
    ScriptedUser user(app);
    Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
      // All sums in the table start from 237.50. If the fixture's items changed, this stops the
      // case here instead of letting the comparisons fail for no visible reason.
      ASSERT_DOUBLE_EQ(d.CampoPedido("VALOR_TOTAL").AsFloat(), 237.5);
      EXPECT_EQ(d.UltrapassouLimitePedido(c.pendente), c.excede);
      // A card order never exceeds.
      d.CampoPedido("TIPO_ESPECIE_COBRANCA").SetAsString("CT");
      // The pending value is the one just tested, so in the cases that exceeded, such as 262.51
      // over 500, the changed charge kind is the only thing that turns the answer to false.
      EXPECT_FALSE(d.UltrapassouLimitePedido(c.pendente));
      EXPECT_FALSE(d.UltrapassouLimiteDia(c.pendente));
      // The charge kind was changed in the row for the check alone. It is dropped here so that
      // leaving neither saves it nor asks about it.
      lista->MainTable->Cancel();
      f.Click("B_Sair");
    });
    user.VerifyDone();
  }
}

// The day's sum takes the client's orders with the same issue date, the open one included, and
// adds the pending value. Two orders are added around order 11, one that must count and one that
// must not, and the limit is set so that a single cent decides.
TEST_F(GravacaoDetalheTest, DayLimitCountsTheClientsOtherOrdersOfTheDay) {
  // Client 2's order 11 (99.99) of Monday 09/03, and another one that day: 400.005 -> 400.01.
  host->Execute("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO,"
                " SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO,"
                " CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, SEQUENCIAL_REGIAO_VENDA, SITUACAO, FECHADO)"
                " VALUES (90, 5090, 1, TO_DATE('09/03/2026', 'DD/MM/YYYY'), 1, 2, 1, 1, 2, 1, 2, 'E', 1)");
  // The order's value comes from its items, here 1 x 400.005. If the half cent were dropped, the
  // day would stand at 400.00 + 99.99 = 499.99 and another 0.01 would still pass, so the second
  // check below would fail.
  host->Execute("INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                " SEQUENCIAL_TABELA_PRECO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO)"
                " VALUES (9001, 90, 2, 1, 'U', 1, 400.005, 0)");
  // A cancelled order of the same day does not count.
  host->Execute("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO,"
                " SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO,"
                " CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, SEQUENCIAL_REGIAO_VENDA, SITUACAO, FECHADO)"
                " VALUES (91, 5091, 1, TO_DATE('09/03/2026', 'DD/MM/YYYY'), 1, 2, 1, 1, 2, 1, 2, 'C', 1)");
  // At 1000 this item alone is twice the limit of 500. Were the cancelled order counted, even the
  // check with nothing pending would exceed.
  host->Execute("INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                " SEQUENCIAL_TABELA_PRECO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO)"
                " VALUES (9101, 91, 2, 1, 'U', 1, 1000, 0)");
  host->Execute("UPDATE TORVA_FIN.CLIENTE SET LIMITE_PEDIDO = 500 WHERE CODIGO_CLIENTE = 2");
  ScriptedUser user(app);
  Altera(user, 11, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    ASSERT_NEAR(d.CampoPedido("VALOR_TOTAL").AsFloat(), 99.99, 1e-9);
    EXPECT_FALSE(d.UltrapassouLimiteDia(0));      // 400.01 + 99.99 = 500.00: the limit itself
    EXPECT_TRUE(d.UltrapassouLimiteDia(0.01));
    EXPECT_FALSE(d.UltrapassouLimitePedido(0.01));  // alone the order is far below
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// The first row exceeds with both flags set. The last two repeat its figures with one flag cleared
// and must pass, so either the category or the client can switch the block off. The second row
// raises the limit to a thousand million, which a pending million does not reach.
TEST_F(GravacaoDetalheTest, CreditLimitBlocksOnlyWhereCategoryAndClientBlock) {
  struct Caso {
    int categoria_bloqueia, cliente_bloqueia;
    double limite;
    double pendente;
    bool excede;
  };
  // Order 2's client 1: credit 5000 minus its pending orders (the other open orders of the
  // company) is what is available; a large pending value goes beyond it.
  const Caso casos[] = {
      {1, 1, 5000, 1e6, true},
      {1, 1, 1e9, 1e6, false},
      {0, 1, 5000, 1e6, false},
      {1, 0, 5000, 1e6, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.categoria_bloqueia) + std::to_string(c.cliente_bloqueia) + " " +
                 std::to_string(c.limite));
    // The flags and the credit are rewritten for each case, since the cases share one database and
    // depend on nothing left by the one before.
    host->Execute("UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = " + std::to_string(c.categoria_bloqueia) +
                  " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1");
    host->Execute("UPDATE TORVA_FIN.CLIENTE SET BLOQUEIO_LIMITE = " + std::to_string(c.cliente_bloqueia) +
                  ", LIMITE_CREDITO = " + std::to_string(c.limite) + " WHERE CODIGO_CLIENTE = 1");
    ScriptedUser user(app);
    Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
      EXPECT_EQ(d.UltrapassouLimiteCredito(c.pendente, false), c.excede);
      f.Click("B_Sair");
    });
    user.VerifyDone();
  }
}

// When the limit is unknown the order is refused, not let through. The method reports this with a
// message and then EAbort, so a caller that only looks at the returned true or false cannot go on
// with the save.
TEST_F(GravacaoDetalheTest, ALimitThatCannotBeReadRefusesTheOrder) {
  host->Execute("UPDATE TORVA_FIN.CLIENTE SET LIMITE_PEDIDO = 500 WHERE CODIGO_CLIENTE = 1");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    // The client's credit data was loaded when the form opened. Closing the query forces the next
    // call to read it again, and that read is the one that meets the injected failure.
    d.Q_Credito_Cliente->Close();
    // The failure is tied to a piece of the statement's text. If that name disappears from the
    // query, nothing fails and the expected message never comes.
    host->FailOnText("valor_limite_pedido_rede", 3113, "end-of-file on communication channel");
    user.ExpectBox(BoxMatch{"Não foi possível ler o limite de crédito do cliente. O pedido não pode ser gravado.", true,
                            mtError},
                   mrOk);
    // EAbort is the exception that the interface does not show, so the message box has to come
    // from the method itself, before the exception leaves it.
    EXPECT_THROW(d.UltrapassouLimitePedido(0), rtl::EAbort);
    user.VerifyDone();
    // The failure stays armed until cleared. It is removed before leaving, so that further reads
    // of the same limit work again.
    host->ClearFailures();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

TEST_F(GravacaoDetalheTest, ReplicatedCreditRefreshTriesThreeTimesAndShowsTheStaleNote) {
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET UTILIZA_LIMITE_CREDITO_RPL = 1 WHERE CODIGO_EMPRESA = 1");
  // The wrapper must be in place before Altera, because the refresh runs while the order is being
  // opened and not on a click.
  Grava("TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE", "matriz fora do ar");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    // There are as many waits of 1000 as calls, and the form gives up after the third. The waits
    // go to the fixture's recorder, so the test itself does not have to sit through them.
    EXPECT_EQ(espera.Calls(), (std::vector<int>{1000, 1000, 1000}));
    EXPECT_EQ(Operacoes(), (Lista_(3, "TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE")));
    // The flag is set although no attempt succeeded: it says that the refresh was tried, not that
    // the data is current. The red note is what tells the user that the limit is stale.
    EXPECT_TRUE(d.vExecutouAtualizacaoLimiteCredCliente);
    EXPECT_TRUE(d.dbObsAtualizacaoLimiteCredito->Visible());
    EXPECT_EQ(d.Q_Credito_Cliente->FieldByName("OBSERVACAO_ATUALIZACAO").AsString(), "LIMITE DESATUALIZADO!!!");
    EXPECT_EQ(d.dbObsAtualizacaoLimiteCredito->Font.Color, clRed);
    // Three failed calls must not leave a transaction behind, or the save that follows would run
    // inside it.
    EXPECT_FALSE(host->InTransaction());
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

TEST_F(GravacaoDetalheTest, ReplicatedCreditRefreshAsksOnlyOutsideTheHostsTransaction) {
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET UTILIZA_LIMITE_CREDITO_RPL = 1 WHERE CODIGO_EMPRESA = 1");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    // The refresh of the opening wrote its history row, refresh state 1, and committed it.
    EXPECT_EQ(Um("SELECT COUNT(*) || '/' || MAX(SITUACAO_ATUALIZACAO) FROM TORVA_VEN.HISTORICO_LIMITE_CREDITO_RPL"),
              "1/1");
    EXPECT_EQ(d.dbObsAtualizacaoLimiteCredito->Font.Color, clBlack);
    // Inside a transaction of the host nobody is asked: the question is refused before it
    // waits, and the host's transaction and work are left to the host.
    host->StartTransaction();
    // An uncommitted mark on order 8, which is not the order on the form. If the click committed
    // or rolled back the host's transaction, the mark would survive the later Rollback or already
    // be gone, and the checks below tell these apart.
    host->Execute("UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO = 'obra do host' WHERE SEQUENCIAL_PEDIDO = 8");
    // The button's own Click is used so that the exception reaches the test. An error raised
    // through the simulated user's click ends in the error form, as other tests here expect.
    EXPECT_THROW(d.btnAtualizaLimiteCredito->Click(), ui::FrontEndError);
    EXPECT_TRUE(host->InTransaction());
    EXPECT_EQ(Coluna(8, "NVL(OBSERVACAO, '-')"), "obra do host");
    host->Rollback();
    // Outside it, asking again refreshes.
    user.ExpectBox(BoxMatch{"Deseja sincronizar os dados do cliente (Informações de Crédito) de acordo com a Matriz?"},
                   mrYes);
    // A second question comes because opening the order already refreshed this client. Both have
    // to be answered Yes for another refresh to start.
    user.ExpectBox(BoxMatch{"O cliente deste pedido já atualizou os dados recentemente. Deseja realmente atualizar os "
                            "dados novamente?"},
                   mrYes);
    f.Click("btnAtualizaLimiteCredito");
    user.VerifyDone();
    EXPECT_FALSE(host->InTransaction());
    // One history row is from the opening and one from this click. The attempt made inside the
    // transaction must have left none.
    EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.HISTORICO_LIMITE_CREDITO_RPL"), "2");
    EXPECT_NE(Coluna(8, "NVL(OBSERVACAO, '-')"), "obra do host");
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// Three situations are covered: a client that may be asked about, a client handled by an outside
// service, and an order without a client. The button needs the company's parameter as well as the
// user's SOLICITAR_CREDITO permission, so both are set first.
TEST_F(GravacaoDetalheTest, CreditRequestOpensForTheOrdersClient) {
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1 WHERE CODIGO_EMPRESA = 1");
  host->Execute("INSERT INTO TORVA_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) VALUES (1, 'TESTE', 1)");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_TRUE(d.B_SolicitaCredito->Visible());
    EXPECT_EQ(d.B_SolicitaCredito->Hint, "Criar Solicitação de Crédito");
    f.Click("B_SolicitaCredito");
    // The size is asserted before the first two entries are copied, because moving an iterator
    // past the end of a shorter log would be undefined. Later calls are left out of the
    // comparison.
    ASSERT_GE(viz.chamadas.size(), 2u);
    EXPECT_EQ(std::vector<Chamada>(viz.chamadas.begin(), viz.chamadas.begin() + 2),
              (std::vector<Chamada>{{"TF_Solicita_Alteracao_Limite_Credito.Cria", {"TApplication"}},
                                    {"TF_Solicita_Alteracao_Limite_Credito_Detalhe.DadosCliente", {"1", "PD"}}}));
    f.Click("B_Sair");
  });
  user.VerifyDone();
  // A client analysed by an outside service shows its logo, and neither button.
  host->Execute("UPDATE TORVA_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = 2 WHERE CODIGO_CLIENTE = 1");
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_TRUE(d.pnlLogoAnaliseCredito->Visible());
    EXPECT_FALSE(d.B_SolicitaCredito->Visible());
    EXPECT_FALSE(d.btnAtualizaLimiteCredito->Visible());
    f.Click("B_Sair");
  });
  user.VerifyDone();
  // A new order without client cannot ask.
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    // The button is shown and enabled by hand so that the click reaches the handler's own check
    // for a missing client, whatever the form decided about the button.
    d.B_SolicitaCredito->SetVisible(true);
    d.B_SolicitaCredito->SetEnabled(true);
    user.ExpectBox(BoxMatch{"É Necessário Selecionar um Cliente Para Solicitar Crédito", false, mtInformation}, mrOk);
    f.Click("B_SolicitaCredito");
    user.VerifyDone();
    // The new order is still in insert when the form is left, so the question comes although
    // nothing was typed.
    user.ExpectBox(BoxMatch{"Dados alterados. Deseja gravar o registro?"}, mrNo);
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// ---- close and reopen -----------------------------------------------------------------------

TEST_F(GravacaoDetalheTest, CloseValidatesClosesAndGeneratesTheDistribution) {
  // Installed without a failure, the wrapper only records: the routine still runs. The log can
  // then be compared as a whole, which shows that the distribution was called once and for order 2
  // alone.
  Grava("TORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE");
  // The order starts marked for validation, so the 0 read after the close proves that the close
  // cleared the mark and did not merely find it empty.
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET REVALIDAR_PEDIDO = 1 WHERE SEQUENCIAL_PEDIDO = 2");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_EQ(d.B_FecharPedido->Caption, "&Fechar");
    f.Click("B_FecharPedido");
  });
  user.VerifyDone();
  // The closed order leaves the form.
  EXPECT_EQ(F_DigitacaoPedidoDetalhe, nullptr);
  EXPECT_EQ(Coluna(2, "FECHADO || '/' || REVALIDAR_PEDIDO"), "1/0");
  EXPECT_EQ(viz.chamadas, (std::vector<Chamada>{{"TORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE", {"2"}}}));
  EXPECT_FALSE(host->InTransaction());
  // Reopened: open and to be validated again.
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_EQ(d.B_FecharPedido->Caption, "&Reabrir");
    f.Click("B_FecharPedido");
    EXPECT_EQ(d.B_FecharPedido->Caption, "&Fechar");
    EXPECT_EQ(d.CampoPedido("FECHADO").AsInteger(), 0);
    EXPECT_FALSE(d.DBEdit3->ReadOnly);  // the header is writable again
    // The reopen is already in the database while the form is still open. Answering No to the
    // question on leaving therefore gives up only the row in edit and does not close the order
    // again.
    EXPECT_EQ(Coluna(2, "FECHADO || '/' || REVALIDAR_PEDIDO"), "0/1");
    user.ExpectBox(BoxMatch{"Dados alterados. Deseja gravar o registro?"}, mrNo);
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

TEST_F(GravacaoDetalheTest, CloseOfAnOrderWithoutItemsIsRefused) {
  ScriptedUser user(app);
  Altera(user, 3, [&](FormUser& f, TF_DigitacaoPedidoDetalhe&) {
    // The order is changed in the database behind the open form, which keeps the values it read.
    // Leaving and opening again makes the next form see the order as open and offer the close.
    host->Execute("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = 3");
    f.Click("B_Sair");
  });
  user.VerifyDone();
  Altera(user, 3, [&](FormUser& f, TF_DigitacaoPedidoDetalhe&) {
    user.ExpectBox(BoxMatch{"Atenção! É Necessário informar os itens do pedido.", false, mtWarning}, mrOk);
    f.Click("B_FecharPedido");
    user.VerifyDone();
    // The refusal comes before the order is marked as closed. The message alone would not show
    // that, so the column is read as well.
    EXPECT_EQ(Coluna(3, "FECHADO"), "0");
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// The refusal comes from the database's validation during the close, so its text arrives through
// the error form and not as one of the form's own messages. The caption must still offer the
// close, since the order never left the open state.
TEST_F(GravacaoDetalheTest, ValidationRefusalLeavesTheOrderOpenWithTheDatabasesText) {
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET SITUACAO_SINTEGRA = 'B' WHERE SEQUENCIAL_PEDIDO = 2");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    // The close saves the header first; what it holds is written once before.
    d.Grava();
    // The save ends the edit, so the form is put back into it before the close is tried. The
    // snapshot comes after both, which keeps the first save's writes out of the comparison.
    d.Altera();
    const std::vector<std::string> antes = Pedidos();
    ErroContendo(user, "Cliente não habilitado na Sefaz: venda bloqueada.");
    f.Click("B_FecharPedido");
    user.VerifyDone();
    EXPECT_TRUE(d.Visible());
    EXPECT_EQ(d.B_FecharPedido->Caption, "&Fechar");
    EXPECT_EQ(Coluna(2, "FECHADO"), "0");
    EXPECT_EQ(Mudancas(antes), "");
    EXPECT_FALSE(host->InTransaction());
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// Three attempts at one close: the first stops at the validation, the second after the payment
// link was made, and the third succeeds. The log is never cleared in between, so its final content
// covers all three.
TEST_F(GravacaoDetalheTest, CardOrderGetsItsLinkOnlyWhenTheCloseGoesAheadAndOnlyOnce) {
  // The client has to own charge type 2, because the save refuses a charge type that is not
  // authorised for the client and the close would stop before reaching the card.
  host->Execute("INSERT INTO TORVA_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (1, 2)");
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 2, SITUACAO_SINTEGRA = 'B' WHERE SEQUENCIAL_PEDIDO = 2");
  Grava("TORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    // Refused by the database: no link.
    ErroContendo(user, "Cliente não habilitado na Sefaz: venda bloqueada.");
    f.Click("B_FecharPedido");
    user.VerifyDone();
    // An empty log shows that the validation runs before the link is requested, so a refused order
    // never produces a link that a customer could pay.
    EXPECT_TRUE(viz.chamadas.empty());
    // With H in place of B the validation lets the order through, and the second attempt gets as
    // far as the link.
    d.CampoPedido("SITUACAO_SINTEGRA").SetAsString("H");
    // The link is made, then the close itself fails: the order stays open.
    host->FailOnText("SET FECHADO = 1", 60, "deadlock detected while waiting for resource");
    ErroContendo(user, "deadlock detected");
    f.Click("B_FecharPedido");
    user.VerifyDone();
    host->ClearFailures();
    EXPECT_EQ(Coluna(2, "FECHADO"), "0");
    // Closed at the next try, without a second link.
    f.Click("B_FecharPedido");
  });
  user.VerifyDone();
  // The log holds one Cria, one CriarLinkPagamento and one Libera. The second attempt made them,
  // so the third must have recognised the existing link even though the close that followed it had
  // failed.
  EXPECT_EQ(Coluna(2, "FECHADO"), "1");
  EXPECT_EQ(Operacoes(), (Lista_{"TCieloCheckout.Cria", "TCieloCheckout.CriarLinkPagamento", "TCieloCheckout.Libera",
                                 "TORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE"}));
  // Entry 1 is CriarLinkPagamento, and its argument is the key of the order.
  EXPECT_EQ(viz.chamadas[1].argumentos, (Lista_{"2"}));
}

TEST_F(GravacaoDetalheTest, CardLinkFailureStopsTheClose) {
  host->Execute("INSERT INTO TORVA_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (1, 2)");
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 2 WHERE SEQUENCIAL_PEDIDO = 2");
  // Queued as the answer to the next CriarLinkPagamento. The refusal text makes that call fail,
  // and the form reports it as a communication error.
  viz.cielo["CriarLinkPagamento"].push_back({"Loja não autorizada"});
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe&) {
    ErroContendo(user, "Erro ao comunicar com a Cielo");
    f.Click("B_FecharPedido");
    user.VerifyDone();
    EXPECT_EQ(Coluna(2, "FECHADO"), "0");
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// Each case starts from order 1, which is closed, and puts one obstacle in the way of reopening
// it. After the message both the caption and the column must still say closed.
TEST_F(GravacaoDetalheTest, ReopenRefusals) {
  struct Caso {
    const char* nome;
    std::vector<std::string> preparo;
    int pedido;
    BoxMatch mensagem;
  };
  const Caso casos[] = {
      {"the user may not reopen", {"UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_REABRIR_PEDIDO = 0 WHERE USERNAME = 'TESTE'"},
       1, {"Atenção! Usuário sem permissão para Reabrir pedido. Verifique!", false, mtWarning}},
      {"a card order already sent for pre-authorisation",
       {"INSERT INTO TORVA_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (1, 2)",
        "UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 2, CARTAO_SITUACAO = 1 WHERE SEQUENCIAL_PEDIDO = 1"},
       1,
       {"Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui Pagamento por meio de Cartão "
        "de Crédito, porque já foi enviado Requisição de Pré-Autorização para a Operadora do Cartão!",
        false, mtError}},
      {"a load list sealed", {"UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 1 WHERE SEQUENCIAL_PEDIDO = 1"}, 1,
       {"Operação não permitida! O Pedido 5001 já teve seu romaneio encerrado ao receber o lacre.", false, mtError}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The database is rebuilt for each case, since the first one takes away the user's right to
    // reopen and would hide the later refusals behind its own.
    TearDown();
    SetUp();
    for (const std::string& sql : c.preparo) host->Execute(sql);
    ScriptedUser user(app);
    Altera(user, c.pedido, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
      // The same button closes and reopens, depending on the state. If the order were open here,
      // the click would test the close instead.
      ASSERT_EQ(d.B_FecharPedido->Caption, "&Reabrir");
      user.ExpectBox(c.mensagem, mrOk);
      f.Click("B_FecharPedido");
      user.VerifyDone();
      EXPECT_EQ(d.B_FecharPedido->Caption, "&Reabrir");
      EXPECT_EQ(Coluna(c.pedido, "FECHADO"), "1");
      f.Click("B_Sair");
    });
    user.VerifyDone();
  }
}

// Order 2 is set up as a distributed parent: closed, marked as cancelled and with child order 95
// pointing at it. Reopening has to bring the parent back and remove the child with its item.
TEST_F(GravacaoDetalheTest, ReopenOfADistributedNetworkOrderUndoesItsChildren) {
  Grava("TORVA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE");
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1, FECHADO = 1, SITUACAO = 'C',"
                " DATA_CANCELAMENTO = SYSDATE WHERE SEQUENCIAL_PEDIDO = 2");
  // SEQUENCIAL_PEDIDO_ORIGEM is what makes order 95 a child of order 2; the column is also how the
  // check at the end looks for children left over.
  host->Execute("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE,"
                " SITUACAO, FECHADO, SEQUENCIAL_PEDIDO_ORIGEM) VALUES (95, 5095, 1, 3, 'A', 1, 2)");
  host->Execute("INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                " QUANTIDADE, VALOR_UNITARIO) VALUES (9501, 95, 2, 1, 12.5)");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_TRUE(d.ExistePedidoDistribuido());
    // The button stays usable although SITUACAO is C, because here the cancellation comes from the
    // distribution and reopening is the way to undo it.
    EXPECT_TRUE(d.B_FecharPedido->Enabled());
    f.Click("B_FecharPedido");
    EXPECT_EQ(d.B_FecharPedido->Caption, "&Fechar");
    user.ExpectBox(BoxMatch{"Dados alterados. Deseja gravar o registro?"}, mrNo);
    f.Click("B_Sair");
  });
  user.VerifyDone();
  // A cleared cancellation date is null and reads as a dash. The result A/-/0/1 thus means active,
  // no cancellation date, open, and to be validated again.
  EXPECT_EQ(Coluna(2, "SITUACAO || '/' || NVL(TO_CHAR(DATA_CANCELAMENTO), '-') || '/' || FECHADO || '/' ||"
                      " REVALIDAR_PEDIDO"),
            "A/-/0/1");
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = 2"), "0");
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 95"), "0");
  EXPECT_EQ(viz.chamadas, (std::vector<Chamada>{{"TORVA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE", {"2"}}}));
}

TEST_F(GravacaoDetalheTest, OrderOnALoadListIsClosedBySavingWithoutTheQuestion) {
  host->Execute("INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, SEQUENCIAL_REGIAO_VENDA) VALUES (2, 1)");
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 2 WHERE SEQUENCIAL_PEDIDO = 2");
  ScriptedUser user(app);
  // No answer is queued for the closing question, because for an order on a load list the save is
  // expected to close it directly. The final FECHADO of 1 shows that it did.
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe&) { f.Click("B_Grava"); });
  user.VerifyDone();
  EXPECT_EQ(F_DigitacaoPedidoDetalhe, nullptr);
  EXPECT_EQ(Coluna(2, "FECHADO"), "1");
}

// The minimum is set one cent above the order's 237.50. The same shortfall is met twice: saving is
// refused outright, while leaving gives the user a choice.
TEST_F(GravacaoDetalheTest, MinimumOrderValueOfTheChargeType) {
  // Client 3 has no charge types of its own: the representative's minimum applies (100 for
  // charge type 1); order 2's items are worth 237.50.
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET CODIGO_CLIENTE = 3 WHERE SEQUENCIAL_PEDIDO = 2");
  host->Execute("UPDATE TORVA_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 237.51 WHERE CODIGO_REPRESENTANTE = 1"
                " AND ID_ESPECIE_COBRANCA = 1");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    // The value 0 shows that the form found no charge type of the client's own, which is the
    // condition for the representative's minimum to apply at all.
    ASSERT_EQ(d.especie_pagamento_cliente, 0);
    const std::vector<std::string> antes = Pedidos();
    user.ExpectBox(BoxMatch{"O Valor do pedido está abaixo do valor mínimo ( 237.51 ) para a Espécie Pagamento ( 1 )!",
                            false, mtError},
                   mrOk);
    f.Click("B_Grava");
    user.VerifyDone();
    EXPECT_EQ(Mudancas(antes), "");
    // Leaving instead offers to go on typing (OK) or to drop the items (Cancel).
    user.ExpectBox(BoxMatch{"O Valor do pedido está abaixo do valor mínimo ( 237.51 ) para a Espécie Pagamento ( 1 )!\r"
                            "Deseja continuar digitando o pedido?",
                            false, mtError},
                   mrOk);
    f.Click("B_Sair");
    user.VerifyDone();
    EXPECT_TRUE(d.Visible());
    // Only the start of the text is matched this time, as the full wording was checked just
    // before. Cancel is the answer that deletes, and the items are gone from the database and not
    // just from the screen.
    user.ExpectBox(BoxMatch{"O Valor do pedido está abaixo", true, mtError}, mrCancel);
    f.Click("B_Sair");
  });
  user.VerifyDone();
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2"), "0");
}

// ---- a failure at any statement of a save or a close ----------------------------------------

TEST_F(GravacaoDetalheTest, AFailureAtAnyStatementOfTheSaveWritesNothing) {
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    // The order and its observations live in two datasets of the list, which the form edits
    // together. Each has to be put in edit and undone separately.
    data::TQuery& pedido = *lista->MainTable;
    data::TQuery& observacoes = *lista->Q_Observacoes;
    // Each attempt types other texts, so that any of them reaching the database shows.
    auto muda = [&](std::int64_t i) {
      if (pedido.State() != data::dsEdit) pedido.Edit();
      if (observacoes.State() != data::dsEdit) observacoes.Edit();
      d.CampoPedido("PEDIDO_CLIENTE").SetAsString("OC-" + std::to_string(9000 + i));
      observacoes.FieldByName("OBSERVACAO_PEDIDO").SetAsString("Conferir " + std::to_string(i));
    };
    // Brings both datasets back to what the database holds. A failed save leaves typing and unsent
    // updates behind, and these would be carried into the next attempt.
    auto volta = [&] {
      if (pedido.State() != data::dsBrowse) pedido.Cancel();
      pedido.CancelUpdates();
      if (observacoes.State() != data::dsBrowse) observacoes.Cancel();
      observacoes.CancelUpdates();
    };
    muda(0);
    // A first save without failures measures how many statements the chain issues, which gives the
    // range of the loop. It also writes the derived columns once, so the snapshot taken afterwards
    // is stable.
    host->CountStatements();
    d.Grava();
    const std::int64_t n = host->StatementCount(db::Statements::All);
    host->ClearFailures();
    EXPECT_GE(n, 20);  // the chain's reads, the order's update, the observations
    ASSERT_EQ(Coluna(2, "PEDIDO_CLIENTE || '/' || OBSERVACAO_PEDIDO"), "OC-9000/Conferir 0");
    const std::vector<std::string> antes = Pedidos();
    // Attempt i lets i - 1 statements through and fails the next one. Running up to n covers the
    // failures after the order was written but before its observations were, where a missing
    // rollback would show.
    for (std::int64_t i = 1; i <= n; ++i) {
      SCOPED_TRACE(i);
      volta();
      muda(i);
      host->FailStatement(i, 20001, "falha injetada", db::Statements::All);
      try {
        d.Grava();
        // ADD_FAILURE records the problem without leaving the loop, so one run reports all the
        // statements whose failure was lost.
        ADD_FAILURE() << "the save went through";
      } catch (const rtl::EAbort&) {
        // EAbort is caught first, since the general handler below would take it too. A refusal in
        // this place would mean that a database error had been mistaken for a failed check.
        ADD_FAILURE() << "a refusal instead of the failure";
      } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("falha injetada"), std::string::npos) << e.what();
      }
      host->ClearFailures();
      EXPECT_FALSE(host->InTransaction());
      EXPECT_EQ(Mudancas(antes), "");
    }
    volta();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

TEST_F(GravacaoDetalheTest, AFailureAtAnyStatementOfTheCloseWritesNothing) {
  Grava("TORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    // The form's methods are called directly, so exceptions reach the test instead of the error
    // form. FechandoPedido is set before each call because the close is normally entered with it
    // on.
    auto fecha = [&] {
      d.FechandoPedido = true;
      d.FecharPedido();
    };
    // Open again as the close found it (the close's own save already wrote the row once).
    auto reabre = [&] {
      // The state is held in three places: the database row, the dataset and the button's caption.
      // All three are put back, since a form that still believed the order closed would not repeat
      // the same close.
      host->Execute("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0, REVALIDAR_PEDIDO = NULL WHERE SEQUENCIAL_PEDIDO = 2");
      if (lista->MainTable->State() != data::dsEdit) lista->MainTable->Edit();
      d.CampoPedido("FECHADO").SetAsInteger(0);
      d.B_FecharPedido->Caption = "&Fechar";
    };
    host->CountStatements();
    fecha();
    const std::int64_t n = host->StatementCount(db::Statements::All);
    host->ClearFailures();
    ASSERT_EQ(Coluna(2, "FECHADO || '/' || REVALIDAR_PEDIDO"), "1/0");
    EXPECT_GE(n, 10);
    reabre();
    const std::vector<std::string> antes = Pedidos();
    viz.chamadas.clear();
    int fechou = 0;
    for (std::int64_t i = 1; i <= n; ++i) {
      SCOPED_TRACE(i);
      host->FailStatement(i, 20001, "falha injetada", db::Statements::All);
      bool falhou = false;
      try {
        // The outcome may go either way. An exception has to mean that nothing was written, and no
        // exception has to mean a complete close; the two branches below check exactly that, and a
        // half-finished close fails in both.
        fecha();
      } catch (const std::exception& e) {
        falhou = true;
        EXPECT_NE(std::string(e.what()).find("falha injetada"), std::string::npos) << e.what();
      }
      host->ClearFailures();
      EXPECT_FALSE(host->InTransaction());
      if (falhou) {
        EXPECT_EQ(Mudancas(antes), "");
      } else {
        // A read whose failure the form swallows (the credit refresh, the taxpayer decision):
        // the close went ahead as a whole.
        ++fechou;
        EXPECT_EQ(Coluna(2, "FECHADO || '/' || REVALIDAR_PEDIDO"), "1/0");
        reabre();
        // After reopening, the tables must equal the snapshot again, so the close that went ahead
        // changed nothing in them apart from the two columns that reabre resets.
        EXPECT_EQ(Mudancas(antes), "");
      }
    }
    // Guards against a form that swallows errors in general, which would satisfy the loop without
    // ever failing. With 20 statements, for instance, at most 9 may be passed over.
    EXPECT_LT(fechou, n / 2);
    lista->MainTable->Cancel();
    lista->MainTable->CancelUpdates();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// Stricter than the close: no statement of the reopen may have its failure swallowed, so each
// attempt has to throw.
TEST_F(GravacaoDetalheTest, AFailureAtAnyStatementOfTheReopenWritesNothing) {
  ScriptedUser user(app);
  Altera(user, 1, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    // Taken before the trial reopen. The order is then put back with plain SQL, and the comparison
    // that follows confirms that this really restores the starting state before the loop relies on
    // it.
    const std::vector<std::string> antes = Pedidos();
    host->CountStatements();
    d.ReabrirPedido();
    const std::int64_t n = host->StatementCount(db::Statements::All);
    host->ClearFailures();
    ASSERT_EQ(Coluna(1, "FECHADO || '/' || REVALIDAR_PEDIDO"), "0/1");
    host->Execute("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1, REVALIDAR_PEDIDO = NULL WHERE SEQUENCIAL_PEDIDO = 1");
    ASSERT_EQ(Mudancas(antes), "");
    for (std::int64_t i = 1; i <= n; ++i) {
      SCOPED_TRACE(i);
      host->FailStatement(i, 20001, "falha injetada", db::Statements::All);
      EXPECT_ANY_THROW(d.ReabrirPedido());
      host->ClearFailures();
      EXPECT_FALSE(host->InTransaction());
      EXPECT_EQ(Mudancas(antes), "");
    }
    lista->MainTable->Cancel();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// ---- the taxpayer release ------------------------------------------------------------------

// Order 2 could not have its taxpayer consulted ('N'): a second person holding the right
// releases it, and the release is recorded under that person.
class LiberacaoSefazTest : public GravacaoDetalheTest {
 protected:
  // Prepares three people: GERENTE with the right to release, AUXILIAR without it, and TESTE, the
  // session's user, who has it but may not approve alone. The order and its category are set so
  // that the release button is offered.
  void SetUp() override {
    // The path must be set before the base SetUp runs. The test's name and the process number are
    // part of it, so tests running at the same time do not share a database file.
    servidor = (std::filesystem::temp_directory_path() /
                (std::string("orv_liberacao_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                 "_" + std::to_string(::getpid()) + ".db"))
                   .string();
    GravacaoDetalheTest::SetUp();
    erp::CreateAccount(*host, "GERENTE", "gerente", 1000);
    erp::CreateAccount(*host, "AUXILIAR", "auxiliar", 1000);
    erp::CreateAccount(*host, "TESTE", "teste", 1000);
    host->Execute("INSERT INTO TORVA_RH.FUNCIONARIO (USERNAME, LIBERA_PEDIDO_SEM_SINTEGRA) VALUES ('GERENTE', 1)");
    host->Execute("INSERT INTO TORVA_RH.FUNCIONARIO (USERNAME, LIBERA_PEDIDO_SEM_SINTEGRA) VALUES ('AUXILIAR', 0)");
    host->Execute("UPDATE TORVA_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 1 WHERE USERNAME = 'TESTE'");
    host->Execute("UPDATE TORVA_VEN.PEDIDO SET SITUACAO_SINTEGRA = 'N' WHERE SEQUENCIAL_PEDIDO = 2");
    host->Execute("UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1");
  }
  // Queues one answer to the confirmation login; queued answers are used in order, so this comes
  // before Motivo. The copy made by the handler is of the pointers, not of the text, so the
  // arguments must live until the dialog opens, as string literals do.
  void Confirma(ScriptedUser& user, const char* usuario, const char* senha) {
    user.ExpectForm("F_Login_Confirmacao",
                    [=](FormUser& f) { f.Type("Usuario", usuario).Type("Senha", senha).Press(VK_RETURN); });
  }
  void Motivo(ScriptedUser& user, const char* texto) {
    user.ExpectForm("F_MotivoSintegra", [=](FormUser& f) { f.Type("Memo1", texto).Click("B_Sair"); });
  }
  // Joins all occurrences of all clients into one text, with a dash when there are none, so a
  // single comparison checks the author, the reason and that nothing else was recorded.
  std::string Ocorrencias() {
    return Um("SELECT NVL(WM_CONCAT(USUARIO || ':' || HISTORICO), '-') FROM TORVA_FIN.OCORRENCIA_CLIENTE");
  }
};

TEST_F(LiberacaoSefazTest, ASecondPersonWithTheRightReleasesTheOrder) {
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    ASSERT_TRUE(d.btnHabilitaPedido->Enabled());
    // The session's own user is no second person; one without the right may not approve.
    user.ExpectForm("F_Login_Confirmacao", [&](FormUser& c) {
      // The box appears while the login is still open, so it is expected from inside the login's
      // handler. The login stays open after the refusal, and cancelling it ends the attempt.
      user.ExpectBox(BoxMatch{"Informe um usuário diferente do usuário atual!", false, mtError}, mrOk);
      c.Type("Usuario", "teste").Type("Senha", "teste").Press(VK_RETURN);
      c.Click("B_Cancela");
    });
    f.Click("btnHabilitaPedido");
    user.VerifyDone();
    Confirma(user, "auxiliar", "auxiliar");
    user.ExpectBox(BoxMatch{"O usuário informado não possui permissão para Habilitar o Pedido", false, mtWarning}, mrOk);
    f.Click("btnHabilitaPedido");
    user.VerifyDone();
    // Neither a cancelled login nor a person without the right leaves a trace: no occurrence is
    // recorded and the order is still N.
    EXPECT_EQ(Ocorrencias(), "-");
    EXPECT_EQ(Coluna(2, "SITUACAO_SINTEGRA"), "N");
    // The manager approves, with the reason.
    Confirma(user, "gerente", "gerente");
    Motivo(user, "Cadastro conferido por telefone");
    f.Click("btnHabilitaPedido");
    user.VerifyDone();
    EXPECT_EQ(d.txtSituacaoConsultaSefaz->Caption, "HABILITADO PELO USUÁRIO");
    EXPECT_FALSE(d.btnHabilitaPedido->Enabled());
    f.Click("B_Sair");
  });
  user.VerifyDone();
  EXPECT_EQ(Coluna(2, "SITUACAO_SINTEGRA"), "F");
  // The occurrence carries the name of the person who approved, although the session belongs to
  // TESTE. That makes the release traceable to the second person.
  EXPECT_EQ(Ocorrencias(), "GERENTE:Cadastro conferido por telefone");
}

// The right of the session's user is checked first. No login form is queued, because the refusal
// must come before a second person is asked for.
TEST_F(LiberacaoSefazTest, TheSessionUserNeedsTheRightToAsk) {
  host->Execute("UPDATE TORVA_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 0 WHERE USERNAME = 'TESTE'");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe&) {
    user.ExpectBox(BoxMatch{"Usuário sem permissão para Habilitar o Pedido", false, mtWarning}, mrOk);
    f.Click("btnHabilitaPedido");
    user.VerifyDone();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

TEST_F(LiberacaoSefazTest, AReleaseWhoseSaveFailsIsUndoneOnTheScreenToo) {
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    // The caption is remembered so that the test can require the exact text back, without
    // depending on what it says for an order marked N.
    const std::string rotulo = d.txtSituacaoConsultaSefaz->Caption;
    Confirma(user, "gerente", "gerente");
    Motivo(user, "Cadastro conferido por telefone");
    // The marker inside the statement singles out one UPDATE of the order, so the reads before it
    // still succeed. If the marker changes in the SQL, this failure no longer strikes.
    host->FailOnText("UPDATE /*PRG# 0263*/ TORVA_VEN.PEDIDO", 54, "resource busy and acquire with NOWAIT specified");
    user.ExpectBox(BoxMatch{"O pedido não foi habilitado: não foi possível gravá-lo.", true, mtWarning}, mrOk);
    f.Click("btnHabilitaPedido");
    user.VerifyDone();
    host->ClearFailures();
    EXPECT_EQ(d.txtSituacaoConsultaSefaz->Caption, rotulo);
    EXPECT_TRUE(d.btnHabilitaPedido->Enabled());
    EXPECT_EQ(d.CampoPedido("SITUACAO_SINTEGRA").AsString(), "N");
    // The reason had already been given when the save failed. The occurrence must vanish with the
    // order's update, or the client's history would show a release that never took effect.
    EXPECT_EQ(Ocorrencias(), "-");
    EXPECT_EQ(Coluna(2, "SITUACAO_SINTEGRA"), "N");
    EXPECT_FALSE(host->InTransaction());
    lista->MainTable->Cancel();
    lista->MainTable->CancelUpdates();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// The save chain's refusal (the order is above its client's limit per order) is asked with no
// transaction open; the release then says it did not happen, and nothing of it was written.
TEST_F(LiberacaoSefazTest, AReleaseTheSaveChainRefusesAsksFirstAndWritesNothing) {
  // Order 2 is worth 237.50, well above the new limit of 100, so the save chain refuses it
  // whatever the second person decided.
  host->Execute("UPDATE TORVA_FIN.CLIENTE SET LIMITE_PEDIDO = 100 WHERE CODIGO_CLIENTE = 1");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    const std::vector<std::string> antes = Pedidos();
    Confirma(user, "gerente", "gerente");
    Motivo(user, "Cadastro conferido por telefone");
    // Two messages are expected in this order: the chain's reason first, then the release's own
    // statement that the order was not released.
    user.ExpectBox(BoxMatch{"Valor do Pedido Ultrapassou o limite por pedido do Cliente !", false, mtWarning,
                            ".:: Advertência ::."},
                   mrOk);
    user.ExpectBox(BoxMatch{"O pedido não foi habilitado: não foi possível gravá-lo.", false, mtWarning}, mrOk);
    f.Click("btnHabilitaPedido");
    user.VerifyDone();
    EXPECT_EQ(Mudancas(antes), "");
    EXPECT_FALSE(host->InTransaction());
    EXPECT_TRUE(d.btnHabilitaPedido->Enabled());
    EXPECT_EQ(d.CampoPedido("SITUACAO_SINTEGRA").AsString(), "N");
    lista->MainTable->Cancel();
    lista->MainTable->CancelUpdates();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// A failure at any statement of the release's save (the header, its observations, the
// client's occurrence) leaves the database as it was and the order not released.
TEST_F(LiberacaoSefazTest, AFailureAtAnyStatementOfTheReleasesSaveWritesNothing) {
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    data::TQuery& pedido = *lista->MainTable;
    // The statements are counted from the moment the reason is given: the save alone.
    auto libera = [&](std::function<void()> arma) {
      // The handler passed in runs right after the reason was confirmed, so counting or failing
      // starts there, and the statements of the login are left out.
      Confirma(user, "gerente", "gerente");
      user.ExpectForm("F_MotivoSintegra", [arma](FormUser& m) {
        m.Type("Memo1", "Cadastro conferido por telefone").Click("B_Sair");
        arma();
      });
    };
    // The form's activation, as the dialog closes, reads before the save does.
    host->CountStatements();
    // The activation is run once by itself to learn how many statements it issues. They come first
    // in the count that starts at the reason dialog and have to be left out of the loop.
    d.FormActivate(nullptr);
    const std::int64_t ativacao = host->StatementCount(db::Statements::All);
    host->ClearFailures();
    libera([&] { host->CountStatements(); });
    f.Click("btnHabilitaPedido");
    user.VerifyDone();
    const std::int64_t n = host->StatementCount(db::Statements::All);
    host->ClearFailures();
    ASSERT_EQ(Coluna(2, "SITUACAO_SINTEGRA"), "F");
    ASSERT_EQ(Ocorrencias(), "GERENTE:Cadastro conferido por telefone");
    EXPECT_GE(n - ativacao, 10);  // the chain's reads, the order, its observations, the occurrence
    // Undoes a release in the database, in the dataset and on the button. The button needs it
    // because a successful release disables it, and the next click would otherwise do nothing.
    auto volta = [&] {
      host->Execute("UPDATE TORVA_VEN.PEDIDO SET SITUACAO_SINTEGRA = 'N' WHERE SEQUENCIAL_PEDIDO = 2");
      host->Execute("DELETE FROM TORVA_FIN.OCORRENCIA_CLIENTE");
      if (pedido.State() != data::dsBrowse) pedido.Cancel();
      pedido.CancelUpdates();
      pedido.Edit();
      d.CampoPedido("SITUACAO_SINTEGRA").SetAsString("N");
      d.btnHabilitaPedido->SetEnabled(true);
      app.ProcessMessages();  // the reason dialog released
    };
    // As the first release left it (its save also wrote the header's derived columns), not released.
    volta();
    const std::vector<std::string> antes = Pedidos();
    // If the activation took 4 statements and the whole count was 30, the failures would run from
    // 5 to 30. Failing an earlier one would test the activation and not the save.
    for (std::int64_t i = ativacao + 1; i <= n; ++i) {
      SCOPED_TRACE(i);
      libera([&] { host->FailStatement(i, 20001, "falha injetada", db::Statements::All); });
      // The release catches the failure and shows it in a warning, so the injected text is looked
      // for in the box and not in an exception.
      user.ExpectBox(BoxMatch{"falha injetada", true, mtWarning}, mrOk);
      f.Click("btnHabilitaPedido");
      user.VerifyDone();
      host->ClearFailures();
      EXPECT_FALSE(host->InTransaction());
      EXPECT_EQ(Mudancas(antes), "");
      // The form has to undo the release by itself. This is checked before volta runs, since volta
      // sets the same field and button and would hide a release left on the screen.
      EXPECT_EQ(d.CampoPedido("SITUACAO_SINTEGRA").AsString(), "N");
      EXPECT_TRUE(d.btnHabilitaPedido->Enabled());
      volta();
    }
    pedido.Cancel();
    pedido.CancelUpdates();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

}  // namespace
}  // namespace orv::orders::test
