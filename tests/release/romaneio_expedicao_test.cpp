// Orders leaving a load list, the loading order moved up and down, the dispatch with its
// taxpayer check, and closing the form, on the load-list fixture.

#include <gtest/gtest.h>

#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "tests/release/fixture/romaneio_fixture.h"

namespace orv::release::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;
using Ordens = std::vector<std::pair<int, int>>;

// The refusal for a whole load list, naming 900 and not the order with the lots. The twin form
// words its own refusal by order, so this text serves just the tests on the first form.
const char* const kLotes900 = "Operação não Permitida! O Romaneio (900) possui pedido(s) com lote(s) separado(s)!";

// Adds to the load-list fixture a way to open 900 through the search form, a way to give an order
// item a picked lot, and a one-string reading of a load list's dispatch state. Tests change rows
// with SQL behind the form's back, so they do it before the form opens or call ReposicionaRegistro
// afterwards.
class RomaneioExpedicaoTest : public RomaneioFixture {
 protected:
  void SetUp() override {
    RomaneioFixture::SetUp();
    // Has to follow the base SetUp, which provides host and lista, and to precede
    // BuscaPermissaoUsuario, which reads the user's rights from this row.
    host->Execute("UPDATE TORVA_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = 0 WHERE USERNAME = 'TESTE'");
    lista->BuscaPermissaoUsuario();
  }
  // The form with load list 900 (312, 313) shown as "Romaneio" opens it.
  TF_AdicionaPedidoRomaneioBase& Abre900() {
    // The reference stays valid until the test frees form; a test that opens the form again must
    // take a new one.
    TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
    ScriptedUser user(app);
    // The answer is scripted before the click because the search form opens and closes within it.
    // A failed ASSERT_TRUE leaves just this lambda, so B_OK is then not pressed.
    user.ExpectForm("F_PesquisaGlobal5", [](FormUser& p) {
      ASSERT_TRUE(dynamic_cast<framework::TF_PesquisaGlobal5&>(p.Form()).Query->Locate("Romaneio", rtl::Variant(900)));
      p.Click("B_OK");
    });
    user.On(f).Click("b_Romaneio");
    user.VerifyDone();
    return f;
  }
  // The item's number serves as the lot row's own key too, so one call per item is enough and
  // different items do not collide. Item 3131 belongs to order 313.
  void Lote(int item) {
    host->Execute("INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (" +
                  std::to_string(item) + ", " + std::to_string(item) + ")");
  }
  // Joins both columns so that one comparison covers them. Oracle concatenates a null as nothing,
  // so "0|" means not dispatched and without remarks, and "1|Caminhao 2" dispatched with the text
  // of Edit1.
  std::string Expedido(int romaneio) {
    return Um("SELECT NVL(EXPEDIDO, 0) || '|' || OBSERVACOES FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = " +
              std::to_string(romaneio));
  }
};

// "<": the selected orders leave with loading order 0, the others are numbered again; the last
// one leaving takes the user's own load list with it.
TEST_F(RomaneioExpedicaoTest, RemovingOrdersRenumbersTheRestAndDeletesTheUsersEmptyLoadList) {
  // Written before the form opens, so that 900 is shown with three orders and a removal leaves a
  // gap to close.
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 900, ORDEM_CARREGAMENTO = 3 WHERE SEQUENCIAL_PEDIDO = 301");
  TF_AdicionaPedidoRomaneioBase& f = Abre900();
  ASSERT_EQ(Ids(*f.Q_Pedido_Romaneio), (std::vector<int>{312, 313, 301}));
  ScriptedUser user(app);
  // No row of DBGrid2 is selected yet, so the first click must end in this box; the second click,
  // after Seleciona, removes 312 without one.
  user.ExpectBox(BoxMatch{"Selecione o(s) pedido(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !",
                          false, mtError},
                 mrOk);
  user.On(f).Click("b_Remove");
  Seleciona(user, {312}, "DBGrid2");
  user.On(f).Click("b_Remove");
  user.VerifyDone();
  // With 312 gone from place 1, 313 goes from 2 to 1 and 301 from 3 to 2.
  EXPECT_EQ(Carga(900), (Ordens{{313, 1}, {301, 2}}));
  // NVL covers the load list alone, so its 0 may stand for a null. The loading order has to be a
  // stored 0: a null would give "0|".
  EXPECT_EQ(Um("SELECT NVL(SEQUENCIAL_ROMANEIO, 0) || '|' || ORDEM_CARREGAMENTO FROM TORVA_VEN.PEDIDO"
               " WHERE SEQUENCIAL_PEDIDO = 312"),
            "0|0");
  EXPECT_EQ(f.Label5->Caption, "19.400 KG");  // 301 12.4 + 313 7
  // The list of order numbers follows the loading order, not the numeric one.
  EXPECT_EQ(f.clausula_in, "313,301");
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN WHERE CHAVE = 0"), "0");
  EXPECT_EQ(Ids(*f.Q_Pedidos), (std::vector<int>{302, 309, 310})) << "312 was issued before today's period";
  // These are the last two orders of 900. Once they leave, the row of the load list goes too, and
  // the form returns to showing none.
  Seleciona(user, {313, 301}, "DBGrid2");
  user.On(f).Click("b_Remove");
  user.VerifyDone();
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 900"), "0");
  EXPECT_FALSE(f.Q_Pedido_Romaneio->Active());
  EXPECT_EQ(f.Label4->Caption, "0");
  // The cleared total carries no unit, unlike a computed one such as "19.400 KG" above.
  EXPECT_EQ(f.Label5->Caption, "0.000");
  EXPECT_EQ(f.GroupBox2->Caption, "Romaneio");
  EXPECT_TRUE(f.B_Sair->Enabled());
  EXPECT_FALSE(f.b_enviar->Enabled());
  EXPECT_FALSE(f.b_Romaneio->Visible());
  EXPECT_EQ(Ids(*f.Q_Pedidos), (std::vector<int>{301, 302, 309, 310}));
}

TEST_F(RomaneioExpedicaoTest, EmptyingAnotherUsersLoadListKeepsItsRow) {
  host->Execute("UPDATE TORVA_VEN.ROMANEIO SET USUARIO_VISTO = 'VEND_1' WHERE SEQUENCIAL_ROMANEIO = 900");
  host->Execute("UPDATE TORVA_VEN.ROMANEIO SET USUARIO_VISTO = 'TESTE' WHERE SEQUENCIAL_ROMANEIO = 903");
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  // The load list is set by number and read by ReposicionaRegistro, so the test does not depend on
  // whether the search form offers a load list of another user.
  f.sequencial_romaneio = "900";
  f.ReposicionaRegistro();
  ScriptedUser user(app);
  user.On(f).Click("b_Remove_Todos");
  EXPECT_EQ(Carga(900), Ordens{});
  // The orders have left, yet the row stays because USUARIO_VISTO is not the session's user. In
  // the test above the same emptying deletes it.
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 900"), "1");
}

// An invoiced order among those to remove: nothing leaves. Picked lots on any order of the
// load list: none leaves, by the buttons and by closing the form.
TEST_F(RomaneioExpedicaoTest, InvoicedOrdersAndPickedLotsKeepEveryOrderOnTheLoadList) {
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 313");
  TF_AdicionaPedidoRomaneioBase& f = Abre900();
  const std::vector<std::string> antes = Conteudo();
  {
    ScriptedUser user(app);
    // 312 is not invoiced, but it is selected along with 313 and must stay as well: one refused
    // order stops the whole removal.
    Seleciona(user, {312, 313}, "DBGrid2");
    user.ExpectBox(BoxMatch{"Operação não Permitida! O Pedido (313), está Faturado!", false, mtError}, mrOk);
    user.On(f).Click("b_Remove");
    user.ExpectBox("Operação não Permitida! O Pedido (313), está Faturado!", mrOk);
    user.On(f).Click("b_Remove_Todos");
    user.VerifyDone();
  }
  EXPECT_EQ(Conteudo(), antes);
  // Takes the invoice out of play, so that from here on the lot alone can cause a refusal.
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 313");
  Lote(3131);
  // A new snapshot is needed, since SITUACAO of 313 has changed since the first one.
  const std::vector<std::string> com_lote = Conteudo();
  // The lot was inserted by SQL; the form learns of it, and disables both buttons, when it reads
  // the load list again.
  f.ReposicionaRegistro();
  EXPECT_FALSE(f.b_Remove->Enabled());
  EXPECT_FALSE(f.b_Remove_Todos->Enabled());
  {
    // Closing and answering No would empty the load list: refused, the form stays open.
    ScriptedUser user(app);
    // The boxes come in this order: the question, then the refusal that the answer No runs into.
    // The refusal also cancels the closing.
    user.ExpectBox(BoxMatch{"Deseja enviar o romaneio gerado para expedição ?", false, mtConfirmation}, mrNo)
        .ExpectBox(BoxMatch{kLotes900, false, mtError}, mrOk);
    user.On(f).CloseWindow();
    user.VerifyDone();
  }
  EXPECT_TRUE(f.Visible());
  EXPECT_EQ(Conteudo(), com_lote);
  // Even a button code enables.
  {
    ScriptedUser user(app);
    user.ExpectBox(kLotes900, mrOk);
    // Click is called on the control itself and not through the scripted user, so the EAbort that
    // follows the box reaches the test.
    EXPECT_THROW(f.b_Remove_Todos->Click(), rtl::EAbort);
    user.VerifyDone();
  }
  EXPECT_EQ(Conteudo(), com_lote);
}

TEST_F(RomaneioExpedicaoTest, TheTwinHoldsBackOnlyTheOrdersWithLotsAndKeepsALoadListWithLoadItems) {
  // Has to come before the form is opened, as it decides which of the two forms AbreFormulario
  // creates.
  UsaOrdemCarregamento(true);
  Lote(3131);
  TF_AdicionaPedidoRomaneioBase& f = Abre900();
  ScriptedUser user(app);
  Seleciona(user, {313, 312}, "DBGrid2");  // 312, without lots, is the current row
  // The box names 313 although 312 is the current row, so the check looks at the selected orders
  // and not just the current one. Unlike on the first form, b_Remove still answers while a lot is
  // picked.
  user.ExpectBox(BoxMatch{"Operação não Permitida! O Pedido (313) possui lote(s) separado(s)!", false, mtError}, mrOk);
  user.On(f).Click("b_Remove");
  user.VerifyDone();
  // Both keep their places: 312 does not leave either in a step that holds 313.
  EXPECT_EQ(Carga(900), (Ordens{{312, 1}, {313, 2}}));
  host->Execute("DELETE FROM TORVA_VEN.ITEM_PEDIDO_LOTE");
  // With the lots deleted orders can leave again; this load item is now what keeps the row of 900
  // once its last order is gone.
  host->Execute("INSERT INTO TORVA_VEN.ITEM_ROMANEIO (ID_ITEM_ROMANEIO, SEQUENCIAL_ROMANEIO) VALUES (1, 900)");
  f.ReposicionaRegistro();
  Seleciona(user, {313}, "DBGrid2");
  user.On(f).Click("b_Remove");
  EXPECT_EQ(Carga(900), (Ordens{{312, 1}}));
  // The 7 kg of 313 are gone and the 3 kg of 312 remain.
  EXPECT_EQ(f.Label5->Caption, "3.000 KG");
  user.On(f).Click("b_Remove_Todos");
  user.VerifyDone();
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 900"), "1") << "it holds load items";
  EXPECT_TRUE(f.B_Sair->Enabled());
}

TEST_F(RomaneioExpedicaoTest, AnOrderMovesOnePlaceUpOrDownAndStaysCurrent) {
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 900, ORDEM_CARREGAMENTO = 3 WHERE SEQUENCIAL_PEDIDO = 301");
  TF_AdicionaPedidoRomaneioBase& f = Abre900();
  data::TQuery& r = *f.Q_Pedido_Romaneio;
  ScriptedUser user(app);
  Seleciona(user, {301}, "DBGrid2");
  // 301 is the last of three, so it has no place below to go to.
  EXPECT_FALSE(f.b_Desce->Enabled());
  user.On(f).Click("b_Sobe");
  // A move swaps two neighbours: 301 goes from 3 to 2 and 313 from 2 to 3, while 312 is untouched.
  EXPECT_EQ(Carga(900), (Ordens{{312, 1}, {301, 2}, {313, 3}}));
  EXPECT_EQ(r.FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 301);
  EXPECT_TRUE(f.b_Desce->Enabled());
  // Nothing is selected again before this click: it moves 301 just because the previous move left
  // it current.
  user.On(f).Click("b_Sobe");
  EXPECT_EQ(Carga(900), (Ordens{{301, 1}, {312, 2}, {313, 3}}));
  EXPECT_FALSE(f.b_Sobe->Enabled());
  user.On(f).Click("b_Desce");
  EXPECT_EQ(Carga(900), (Ordens{{312, 1}, {301, 2}, {313, 3}}));
  // The grid's query shows the new sequence too, not just the table.
  EXPECT_EQ(Ids(r), (std::vector<int>{312, 301, 313}));
  EXPECT_EQ(f.Label4->Caption, "3");
  EXPECT_FALSE(host->InTransaction()) << "the move's block commits";
}

TEST_F(RomaneioExpedicaoTest, DispatchMarksTheLoadListAndReversesTheSequenceWhenTheCompanyAsks) {
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 900, ORDEM_CARREGAMENTO = 3 WHERE SEQUENCIAL_PEDIDO = 301");
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET UTILIZA_ORDEM_ENTREGA = 1 WHERE CODIGO_EMPRESA = 3");
  TF_AdicionaPedidoRomaneioBase& f = Abre900();
  ScriptedUser user(app);
  user.On(f).Type("Edit1", "Caminhao 2");
  user.On(f).Click("b_enviar");
  user.VerifyDone();
  // The vector holds one entry per check, so this also proves that 900 was checked once.
  EXPECT_EQ(expedicao.consultados, (std::vector<double>{900}));
  EXPECT_EQ(expedicao.vivos, 0) << "the check form is released";
  EXPECT_EQ(Expedido(900), "1|Caminhao 2");
  // The sequence is turned round: of three orders, 1 becomes 3, 2 stays and 3 becomes 1, which
  // puts 301 first and 312 last.
  EXPECT_EQ(Carga(900), (Ordens{{301, 1}, {313, 2}, {312, 3}}));
  EXPECT_FALSE(f.Q_Pedido_Romaneio->Active());
  EXPECT_EQ(f.Edit1->Text(), "");
  EXPECT_EQ(f.GroupBox2->Caption, "Romaneio");
  EXPECT_TRUE(f.B_Sair->Enabled());
  EXPECT_FALSE(f.b_enviar->Enabled());
  EXPECT_EQ(f.Label4->Caption, "3") << "the totals keep their values";
  EXPECT_TRUE(f.b_Romaneio->Visible()) << "901 and 902 are TESTE's and open";
  EXPECT_FALSE(host->InTransaction());
}

TEST_F(RomaneioExpedicaoTest, DispatchRefusals) {
  struct Caso {
    const char* nome;
    // Runs after the form has opened and before the dispatch, so the form opens on the fixture's
    // usual data.
    std::function<void()> prepara;
    std::vector<std::pair<BoxMatch, TModalResult>> caixas;
    // How many times the dispatch must ask the check form for a release.
    int liberacoes;
  };
  const char* const bloqueado =
      "OPERAÇÃO NÃO PERMITIDA! O Romaneio (900) possui Cliente(s) Bloqueado(s). \r1\r2";
  const char* const nao_consultados =
      "Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio para Expedição?";
  const Caso casos[] = {
      {"mixed freight modalities",
       [this] {
         host->Execute("UPDATE TORVA_VEN.PARAMETROS SET VALIDAR_TIPO_FRETE_ROMANEIO = 1 WHERE CODIGO_EMPRESA = 3");
         // Gives 312 the modality 1 and 313 the modality 2, so the two differ.
         host->Execute("UPDATE TORVA_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = SEQUENCIAL_PEDIDO - 311"
                         " WHERE SEQUENCIAL_PEDIDO IN (312, 313)");
       },
       {{BoxMatch{"Atenção!\rNão podem ser misturados em um mesmo Romaneio pedidos com Modalidades de Frete diferentes. "
                  "Verifique!"},
         mrOk}},
       0},
      {"blocked clients",
       [this] {
         expedicao.bloqueado = true;
         // The message ends in a carriage return followed by this text, which gives the "\r1\r2"
         // expected above.
         expedicao.sMsg = "1\r2";
       },
       {{BoxMatch{bloqueado, false, mtError}, mrOk}},
       0},
      {"not consulted, not released", [this] { expedicao.qtdeNaoConsultado = 1; },
       {{BoxMatch{nao_consultados, false, mtConfirmation}, mrNo}}, 0},
      {"not consulted, release refused",
       [this] {
         // Two orders not consulted still lead to one release request. The user says Yes, but the
         // request is refused, so the dispatch stops without another box.
         expedicao.qtdeNaoConsultado = 2;
         expedicao.liberado = false;
       },
       {{BoxMatch{nao_consultados}, mrYes}}, 1},
      {"no sales parameters",
       [this] { host->Execute("DELETE FROM TORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 3"); },
       {{BoxMatch{"É necessário configurar o tipo da ordem do romaneio \rno programa de parâmetros de vendas. ", false,
                  mtWarning},
         mrOk}},
       0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    expedicao = RespostaExpedicao{};
    // The check's own writes stay whatever the dispatch does.
    expedicao.escrita = [this](double) {
      host->Execute("UPDATE TORVA_VEN.PEDIDO SET SITUACAO_SEFAZ_EXPEDICAO = 'H' WHERE SEQUENCIAL_PEDIDO = 312");
    };
    host->Execute("UPDATE TORVA_VEN.ROMANEIO SET EXPEDIDO = 0 WHERE SEQUENCIAL_ROMANEIO = 900");
    TF_AdicionaPedidoRomaneioBase& f = Abre900();
    c.prepara();
    // prepara may have changed or deleted the parameter row. Reopening the query makes the
    // dispatch see that, not the row fetched earlier.
    lista->Q_Parametros->Close();
    lista->Q_Parametros->Open();
    // Taken after prepara, so that the case's own changes do not count as a difference.
    const std::vector<std::string> antes = Conteudo();
    ScriptedUser user(app);
    for (const auto& [caixa, resposta] : c.caixas) user.ExpectBox(caixa, resposta);
    user.On(f).Click("b_enviar");
    user.VerifyDone();
    EXPECT_EQ(expedicao.liberacoes, c.liberacoes);
    EXPECT_EQ(expedicao.vivos, 0);
    EXPECT_EQ(Expedido(900), "0|");
    EXPECT_TRUE(f.Q_Pedido_Romaneio->Active()) << "the load list stays shown";
    EXPECT_TRUE(f.b_enviar->Enabled());
    EXPECT_FALSE(host->InTransaction());
    // Just the size is compared: the check's write to 312 may change the content and is meant to
    // stay.
    EXPECT_EQ(Conteudo().size(), antes.size());
    // The form is freed and the fixture's pointer cleared before the next pass opens another one;
    // f must not be used after this.
    form->Free();
    form = nullptr;
    host->Execute("UPDATE TORVA_VEN.PEDIDO SET SITUACAO_SEFAZ_EXPEDICAO = NULL, CODIGO_MODALIDADE_FRETE = 1"
                  " WHERE SEQUENCIAL_PEDIDO IN (312, 313)");
    host->Execute("UPDATE TORVA_VEN.PARAMETROS SET VALIDAR_TIPO_FRETE_ROMANEIO = 0 WHERE CODIGO_EMPRESA = 3");
    // Just the last case deletes the row. Inserting without this test would add a second row for
    // company 3 after the others.
    if (Um("SELECT COUNT(*) FROM TORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 3") == "0")
      host->Execute("INSERT INTO TORVA_VEN.PARAMETROS (CODIGO_EMPRESA, FILTRO_DIGITACAO_PEDIDO, SQ_PEDIDO, FRETE_PADRAO)"
                    " VALUES (3, 'R', 'TORVA_VEN.SQ_PEDIDO', 2)");
  }
  // Not consulted and released: the dispatch goes on.
  expedicao = RespostaExpedicao{};
  expedicao.qtdeNaoConsultado = 1;
  TF_AdicionaPedidoRomaneioBase& f = Abre900();
  ScriptedUser user(app);
  user.ExpectBox(nao_consultados, mrYes);
  user.On(f).Click("b_enviar");
  user.VerifyDone();
  EXPECT_EQ(expedicao.liberacoes, 1);
  EXPECT_EQ(Expedido(900), "1|");
}

// Closing: with no load list or an empty one at once; with orders the user sends or empties
// it. The twin stays open while its load list has orders.
TEST_F(RomaneioExpedicaoTest, ClosingTheFormSendsOrEmptiesTheLoadListShown) {
  {
    TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
    ScriptedUser user(app);
    // No box is scripted: with no load list shown there is nothing to ask about.
    user.On(f).Press(VK_ESCAPE);
    EXPECT_FALSE(f.Visible());
    form->Free();
    form = nullptr;
  }
  // Yes has to come first: it keeps the load list and its orders, while No deletes the row that
  // the other pass would need.
  for (TModalResult resposta : {mrYes, mrNo}) {
    SCOPED_TRACE(resposta == mrYes ? "Yes" : "No");
    // The Yes pass leaves 900 dispatched; this opens it again for the No pass.
    host->Execute("UPDATE TORVA_VEN.ROMANEIO SET EXPEDIDO = 0 WHERE SEQUENCIAL_ROMANEIO = 900");
    TF_AdicionaPedidoRomaneioBase& f = Abre900();
    ScriptedUser user(app);
    user.ExpectBox(BoxMatch{"Deseja enviar o romaneio gerado para expedição ?", false, mtConfirmation}, resposta);
    user.On(f).Press(VK_ESCAPE);
    user.VerifyDone();
    EXPECT_FALSE(f.Visible());
    if (resposta == mrYes) {
      EXPECT_EQ(Expedido(900), "1|");
      EXPECT_EQ(Carga(900).size(), 2u);
    } else {
      EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 900"), "0");
      EXPECT_EQ(Carga(900), Ordens{});
    }
    form->Free();
    form = nullptr;
  }
  UsaOrdemCarregamento(true);
  // The No pass deleted 900 and released its orders, so the row is created again, for TESTE,
  // before 312 is put back on it.
  host->Execute("INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, USUARIO_VISTO, EXPEDIDO)"
                " VALUES (900, 3, SYSDATE, 'TESTE', 0)");
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 900 WHERE SEQUENCIAL_PEDIDO = 312");
  TF_AdicionaPedidoRomaneioBase& f = Abre900();
  ScriptedUser user(app);
  // Neither way of closing brings up a question in the twin: no box is scripted, and the form
  // simply stays open.
  user.On(f).Press(VK_ESCAPE).CloseWindow();
  user.VerifyDone();
  EXPECT_TRUE(f.Visible());
  EXPECT_FALSE(f.B_Sair->Enabled());
}

}  // namespace
}  // namespace orv::release::test
