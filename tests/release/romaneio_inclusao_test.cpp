// Adding orders to a load list on the load-list fixture: a new load list and what it takes
// from the current order, the chooser, the marchant rule, the loading orders ">" and ">>" give
// on new, chosen and shown load lists, the overdue-client check, the twin's differences, and
// an add step of more than 1000 orders.

#include <gtest/gtest.h>

#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/format.h"
#include "release/U_DigitacaoPedidoSelecionaRomaneio.h"
#include "tests/release/fixture/romaneio_fixture.h"

namespace orv::release::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;
using Ordens = std::vector<std::pair<int, int>>;

const char* const kUmPorMarchant =
    " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! ";
const char* const kPergunta = "Deseja gerar um novo romaneio? ";

class RomaneioInclusaoTest : public RomaneioFixture {
 protected:
  // Whether TESTE may choose an existing load list (then he is asked).
  void PodeEscolher(bool sim) {
    host->Execute(std::string("UPDATE TORVA_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = ") + (sim ? "1" : "0") +
                  " WHERE USERNAME = 'TESTE'");
    lista->BuscaPermissaoUsuario();
  }
  // Selects the orders and presses ">" (the last one selected is the current row).
  void Adiciona(ScriptedUser& user, const std::vector<int>& pedidos) {
    Seleciona(user, pedidos);
    user.On(*form).Click("b_Adiciona");
  }
  // The chooser's answer: the number typed, then Ok.
  static ui::testing::FormStep Escolhe(int romaneio) {
    return [romaneio](FormUser& s) {
      s.Type("NumEdit1", std::to_string(romaneio));
      s.Click("B_Sair");
    };
  }
  std::string Romaneio(int id, const char* colunas) {
    return Um(std::string("SELECT ") + colunas + " FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = " +
              std::to_string(id));
  }
};

TEST_F(RomaneioInclusaoTest, ANewLoadListTakesTheCurrentOrdersValuesAndNumbersItsOrders) {
  PodeEscolher(false);
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  ScriptedUser user(app);
  Adiciona(user, {302, 301});  // 301 is the current row
  user.VerifyDone();
  // DATA and DATA_INCLUSAO_ROMANEIO: the server's clock (noon, give or take the test's run).
  EXPECT_EQ(Romaneio(1000, "CODIGO_EMPRESA || '|' || TO_CHAR(DATA_SAIDA, 'DD/MM/YYYY') || '|' || SEQUENCIAL_REGIAO_VENDA"
                           " || '|' || USUARIO_VISTO || '|' || CODIGO_OBJETO_CUSTO || '|' || CODIGO_MODALIDADE_FRETE"
                           " || '|' || EXPEDIDO"),
            "3|16/03/2026|1|TESTE|100|1|0");
  EXPECT_EQ(Romaneio(1000, "ROUND(ABS(DATA - TO_DATE('16/03/2026 12:00', 'DD/MM/YYYY HH24:MI')) * 1440)"), "0");
  EXPECT_EQ(Carga(1000), (Ordens{{301, 1}, {302, 2}}));
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 1000 AND USUARIO_INCLUSAO_ROMANEIO = "
               "'TESTE' AND ROUND(ABS(DATA_INCLUSAO_ROMANEIO - TO_DATE('16/03/2026 12:00', 'DD/MM/YYYY HH24:MI')) * 1440)"
               " = 0"),
            "2");
  EXPECT_EQ(f.sequencial_romaneio, "1000");
  EXPECT_EQ(f.GroupBox2->Caption, " Romaneio Número - 1000");
  EXPECT_EQ(f.clausula_in, "301,302");
  EXPECT_EQ(f.Label4->Caption, "2");
  EXPECT_EQ(f.Label5->Caption, "26.400 KG");
  EXPECT_FALSE(f.B_Sair->Enabled());
  EXPECT_TRUE(f.b_enviar->Enabled());
  EXPECT_EQ(Ids(*f.Q_Pedidos), (std::vector<int>{309, 310}));
  EXPECT_EQ(Ids(*f.Q_Pedido_Romaneio), (std::vector<int>{301, 302}));
}

// The add step reopens the order grid with the text it shows: a delivery-date window applied
// before stays in force (302, delivered on 20/03, does not come back).
TEST_F(RomaneioInclusaoTest, AnOrderAddedUnderTheDeliveryDateWindowLeavesTheWindowInForce) {
  PodeEscolher(false);
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  ScriptedUser user(app);
  user.On(f).Check("CHK_FiltroData");
  f.EDT_DataInicial->SetDate(rtl::EncodeDate(2026, 3, 18));
  f.EDT_DataFinal->SetDate(rtl::EncodeDate(2026, 3, 19));
  user.On(f).Click("B_Filtrar");
  ASSERT_EQ(Ids(*f.Q_Pedidos), (std::vector<int>{301, 309, 310}));
  Adiciona(user, {301});
  user.VerifyDone();
  EXPECT_EQ(Carga(1000), (Ordens{{301, 1}}));
  EXPECT_EQ(Ids(*f.Q_Pedidos), (std::vector<int>{309, 310}));
}

// The freight modality of a new load list: the current order's, else the company's default,
// else '0' for a company without sales parameters.
TEST_F(RomaneioInclusaoTest, ANewLoadListsFreightModalityComesFromTheOrderOrTheCompany) {
  PodeEscolher(false);
  struct Caso {
    const char* modalidade;
    bool parametros;
    const char* esperado;
  };
  int romaneio = 1000;
  for (const Caso& c : {Caso{"1", true, "1"}, Caso{"NULL", true, "2"}, Caso{"NULL", false, "0"}}) {
    SCOPED_TRACE(std::string(c.modalidade) + (c.parametros ? "" : " without parameters"));
    host->Execute(std::string("UPDATE TORVA_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = ") + c.modalidade +
                  ", SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 301");
    AbreFormulario();
    if (!c.parametros) host->Execute("DELETE FROM TORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 3");
    ScriptedUser user(app);
    Adiciona(user, {301});
    EXPECT_EQ(Romaneio(romaneio++, "CODIGO_MODALIDADE_FRETE"), c.esperado);
    form->Free();
    form = nullptr;
  }
}

TEST_F(RomaneioInclusaoTest, AUserWhoMayChooseIsAskedAndAChosenLoadListTakesTheNextLoadingOrders) {
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  {
    ScriptedUser user(app);
    user.ExpectBox(BoxMatch{kPergunta, false, mtConfirmation}, mrNo)
        .ExpectForm("F_DigitacaoPedidoSelecionaRomaneio",
                    [](FormUser& s) {
                      s.Click("SpeedButton1");
                      EXPECT_EQ(s.Get<framework::TNumEdit>("NumEdit1").Value(), 900);
                      s.Click("B_Sair");
                    })
        // Region mode: the open load lists of the last 90 days of a region of their creator.
        .ExpectForm("F_PesquisaGlobal5", [](FormUser& p) {
          data::TQuery& q = *dynamic_cast<framework::TF_PesquisaGlobal5&>(p.Form()).Query;
          std::vector<int> oferecidos;
          for (q.First(); !q.Eof(); q.Next()) oferecidos.push_back(q.Fields(0).AsInteger());
          std::sort(oferecidos.begin(), oferecidos.end());
          EXPECT_EQ(oferecidos, (std::vector<int>{900, 903}));
          ASSERT_TRUE(q.Locate("Romaneio", rtl::Variant(900)));
          p.Click("B_OK");
        });
    Adiciona(user, {301});
    user.VerifyDone();
  }
  EXPECT_TRUE(f.existe_romaneio);
  EXPECT_EQ(Carga(900), (Ordens{{312, 1}, {313, 2}, {301, 3}}));
  EXPECT_EQ(f.GroupBox2->Caption, " Romaneio Número - 900");
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO >= 1000"), "0")
      << "no load list was created";
  // The next step goes to the load list shown, without a question.
  {
    ScriptedUser user(app);
    Seleciona(user, {302, 310, 309});
    user.ExpectBox(BoxMatch{" É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! Os "
                            "pedidos: 309, 310, não serão incluidos no romaneio!",
                            false, mtInformation},
                   mrOk);
    user.On(f).Click("b_Adiciona");
    user.VerifyDone();
  }
  EXPECT_EQ(Carga(900), (Ordens{{312, 1}, {313, 2}, {301, 3}, {302, 4}}));
  EXPECT_EQ(f.Label4->Caption, "4");
}

TEST_F(RomaneioInclusaoTest, TheChooserAcceptsOnlyWhatItOffersAndClosingItCancels) {
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  const std::vector<std::string> antes = Conteudo();
  for (bool fecha : {false, true}) {
    SCOPED_TRACE(fecha ? "closed" : "cancelled");
    ScriptedUser user(app);
    user.ExpectBox(kPergunta, mrNo).ExpectForm("F_DigitacaoPedidoSelecionaRomaneio", [&](FormUser& s) {
      for (const char* numero : {"901", "902", "0"}) {
        s.Type("NumEdit1", numero);
        user.ExpectBox(BoxMatch{"Atenção! Romaneio não encontrado.", false, mtInformation}, mrOk);
        s.Click("B_Sair");
      }
      if (fecha) {
        s.CloseWindow();
      } else {
        s.Click("SpeedButton3");
      }
    });
    Adiciona(user, {301});
    user.VerifyDone();
    EXPECT_EQ(Conteudo(), antes);
    EXPECT_FALSE(f.Q_Pedido_Romaneio->Active());
    EXPECT_EQ(F_DigitacaoPedidoSelecionaRomaneio, nullptr);
  }
  // Esc has no short cut in the chooser; Enter confirms.
  {
    ScriptedUser user(app);
    user.ExpectBox(kPergunta, mrNo).ExpectForm("F_DigitacaoPedidoSelecionaRomaneio", [&](FormUser& s) {
      s.Type("NumEdit1", "903");
      s.Press(VK_ESCAPE);
      EXPECT_FALSE(s.Form().ModalRunEnded());
      s.Press(VK_RETURN);
    });
    Adiciona(user, {301});
    user.VerifyDone();
  }
  EXPECT_EQ(Carga(903), (Ordens{{301, 1}}));
}

// By sales team the creator's team memberships decide: 900 holds orders of his teams 1 and 2.
TEST_F(RomaneioInclusaoTest, ByTeamTheChooserOffersALoadListOncePerTeamOfItsCreator) {
  const std::string sql = TF_DigitacaoPedidoSelecionaRomaneio::SqlRomaneios("E", false);
  rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
  q->SQL().SetText(sql + "\nORDER BY 3");
  q->Open();
  std::vector<std::string> linhas;
  for (; !q->Eof(); q->Next()) linhas.push_back(q->Fields(0).AsString() + " " + q->Fields(2).AsString());
  EXPECT_EQ(linhas, (std::vector<std::string>{"900 Equipe Atacado", "900 Equipe Varejo"}));
  EXPECT_EQ(q->Fields(1).FieldName, "Data");
}

TEST_F(RomaneioInclusaoTest, EveryMarchantOrderGetsALoadListOfItsOwn) {
  PodeEscolher(false);
  struct Caso {
    const char* nome;
    int mostrado;  // the order already on a load list shown (0: none shown)
    std::vector<int> selecao;
    std::vector<std::pair<const char*, TMsgDlgType>> caixas;
    Ordens carga;  // of the load list made (empty: none)
  };
  using T = std::vector<std::pair<const char*, TMsgDlgType>>;
  const char* const aviso = " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! Os "
                            "pedidos: 309, não serão incluidos no romaneio!";
  const Caso casos[] = {
      {"two alone", 0, {309, 310}, T{{kUmPorMarchant, mtError}}, {}},
      {"one with a plain one", 0, {309, 301}, T{{aviso, mtInformation}}, {{301, 1}}},
      {"one alone", 0, {309}, T{}, {{309, 1}}},
      {"to a load list of a marchant", 309, {301},
       T{{"O Romaneio já possui um representante Marchant. Crie um novo Romaneio!! ", mtInformation}}, {{309, 1}}},
      {"alone to a load list shown", 301, {309}, T{{aviso, mtInformation}}, {{301, 1}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    host->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = NULL"
                  " WHERE SEQUENCIAL_ROMANEIO >= 1000");
    host->Execute("DELETE FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO >= 1000");
    AbreFormulario();
    ScriptedUser user(app);
    if (c.mostrado != 0) Adiciona(user, {c.mostrado});
    for (const auto& [texto, tipo] : c.caixas) user.ExpectBox(BoxMatch{texto, false, tipo}, mrOk);
    Adiciona(user, c.selecao);
    user.VerifyDone();
    const std::string novo = Um("SELECT NVL(MAX(SEQUENCIAL_ROMANEIO), 0) FROM TORVA_VEN.ROMANEIO");
    EXPECT_EQ(novo == "903" ? Ordens{} : Carga(std::stoi(novo)), c.carga);
    form->Free();
    form = nullptr;
  }
}

TEST_F(RomaneioInclusaoTest, AChosenLoadListWithAMarchantOrderIsRefused) {
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 903 WHERE SEQUENCIAL_PEDIDO = 310");
  AbreFormulario();
  ScriptedUser user(app);
  user.ExpectBox(kPergunta, mrNo)
      .ExpectForm("F_DigitacaoPedidoSelecionaRomaneio", Escolhe(903))
      .ExpectBox(BoxMatch{kUmPorMarchant, false, mtError}, mrOk);
  Adiciona(user, {301});
  user.VerifyDone();
  EXPECT_EQ(Carga(903), (Ordens{{310, -1}}));
}

// ">>" takes every listed order: a new load list numbers them in its display order; a chosen
// one gives them 1, 2, 3 whatever it holds; one shown (not chosen) gives each the next number
// after its last order.
TEST_F(RomaneioInclusaoTest, AddingEveryListedOrderNumbersThemByTheLoadListsKind) {
  const char* const aviso = " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! Os "
                            "pedidos: 309, 310, não serão incluidos no romaneio!";
  {
    PodeEscolher(false);
    TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
    ScriptedUser user(app);
    user.ExpectBox(aviso, mrOk);
    user.On(f).Click("b_Adiciona_Todos");
    user.VerifyDone();
    EXPECT_EQ(Carga(1000), (Ordens{{301, 1}, {302, 2}}));
    EXPECT_EQ(f.Label5->Caption, "26.400 KG");
    // Into the load list shown: the next numbers (303 and 304 are offered once approved and
    // closed).
    host->Execute("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'A', FECHADO = 1 WHERE SEQUENCIAL_PEDIDO IN (303, 304)");
    user.ExpectBox(aviso, mrOk);
    user.On(f).Click("b_Adiciona_Todos");
    user.VerifyDone();
    EXPECT_EQ(Carga(1000), (Ordens{{301, 1}, {302, 2}, {303, 3}, {304, 4}}));
    form->Free();
    form = nullptr;
  }
  {
    PodeEscolher(true);
    TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
    ScriptedUser user(app);
    user.ExpectBox(aviso, mrOk).ExpectBox(kPergunta, mrNo).ExpectForm("F_DigitacaoPedidoSelecionaRomaneio",
                                                                     Escolhe(900));
    host->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO IN (303, 304)");
    user.On(f).Click("b_Adiciona_Todos");
    user.VerifyDone();
    EXPECT_EQ(Carga(900), (Ordens{{303, 1}, {312, 1}, {304, 2}, {313, 2}}));
  }
}

TEST_F(RomaneioInclusaoTest, AnOrderOfAnOverdueClientThatIsNotConfirmedStaysOut) {
  PodeEscolher(false);
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET VALIDA_CLIENTE_DEV_ROMANEIO = 1 WHERE CODIGO_EMPRESA = 3");
  host->Execute("INSERT INTO TORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_CLIENTE,"
                " CODIGO_EMPRESA_LOCAL, ID_ESPECIE_COBRANCA, DATA_VENCIMENTO, VALOR)"
                " VALUES (77, 'T-77', 2, 3, 1, TO_DATE('10/03/2026', 'DD/MM/YYYY'), 500)");
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  ScriptedUser user(app);
  user.ExpectBox(BoxMatch{"O cliente \"2 - Jose da Silva\" possui título vencido desde " +
                              rtl::DateToStr(rtl::EncodeDate(2026, 3, 10)) +
                              ". Confirma a inclusão deste pedido no Romaneio?",
                          false, mtConfirmation, std::string(".:Aviso:.")},
                 mrNo);
  Adiciona(user, {302, 301});
  user.VerifyDone();
  EXPECT_EQ(Carga(1000), (Ordens{{301, 1}}));
  EXPECT_EQ(Ids(*f.Q_Pedidos), (std::vector<int>{302, 309, 310}));
}

// A load list made on an add whose orders were all refused stays, empty and undispatched;
// while it shows empty ">>" adds nothing to it, ">" does.
TEST_F(RomaneioInclusaoTest, AnEmptyLoadListShownTakesOrdersByTheSelectionOnly) {
  PodeEscolher(false);
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET VALIDA_CLIENTE_DEV_ROMANEIO = 1 WHERE CODIGO_EMPRESA = 3");
  host->Execute("INSERT INTO TORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_CLIENTE,"
                " CODIGO_EMPRESA_LOCAL, ID_ESPECIE_COBRANCA, DATA_VENCIMENTO, VALOR)"
                " VALUES (77, 'T-77', 2, 3, 1, TO_DATE('10/03/2026', 'DD/MM/YYYY'), 500)");
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  ScriptedUser user(app);
  user.ExpectBox(BoxMatch{"O cliente \"2 - Jose da Silva\"", true}, mrNo);
  Adiciona(user, {302});
  user.VerifyDone();
  EXPECT_EQ(Romaneio(1000, "USUARIO_VISTO || '|' || EXPEDIDO"), "TESTE|0");
  EXPECT_EQ(Carga(1000), Ordens{});
  EXPECT_TRUE(f.Q_Pedido_Romaneio->Active());
  EXPECT_EQ(f.Label4->Caption, "0");
  user.ExpectBox(BoxMatch{" É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! Os "
                          "pedidos: 309, 310, não serão incluidos no romaneio!"},
                 mrOk);
  user.On(f).Click("b_Adiciona_Todos");
  user.VerifyDone();
  EXPECT_EQ(Carga(1000), Ordens{});
  Adiciona(user, {301});
  user.VerifyDone();
  EXPECT_EQ(Carga(1000), (Ordens{{301, 1}}));
}

// The twin: one loading order for the whole step, the cost object checked, its own marchant
// rule.
TEST_F(RomaneioInclusaoTest, TheTwinGivesTheOrdersOfAStepOneLoadingOrder) {
  UsaOrdemCarregamento(true);
  PodeEscolher(true);
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  ScriptedUser user(app);
  // A chosen load list: its highest (2) plus the number of orders added.
  user.ExpectBox(kPergunta, mrNo).ExpectForm("F_DigitacaoPedidoSelecionaRomaneio", Escolhe(900));
  Adiciona(user, {304, 301});
  user.VerifyDone();
  EXPECT_EQ(Carga(900), (Ordens{{312, 1}, {313, 2}, {301, 4}, {304, 4}}));
  EXPECT_EQ(f.Label5->Caption, "28.500 KG");  // gross: 12.5 + 6 + 3 + 7
  // Shown and chosen: the next step too.
  Adiciona(user, {303});
  EXPECT_EQ(Carga(900), (Ordens{{312, 1}, {313, 2}, {301, 4}, {304, 4}, {303, 5}}));
  form->Free();
  form = nullptr;

  // A new load list: renumbered in its order; a later step on it: all the number of its rows.
  PodeEscolher(false);
  AbreFormulario();
  Adiciona(user, {302});
  EXPECT_EQ(Carga(1000), (Ordens{{302, 1}}));
  Adiciona(user, {309});
  EXPECT_EQ(Carga(1000), (Ordens{{302, 1}, {309, 2}}));
  user.VerifyDone();
}

TEST_F(RomaneioInclusaoTest, TheTwinRefusesAnOrderWhoseCategoryHasAnotherCostObject) {
  UsaOrdemCarregamento(true);
  PodeEscolher(false);
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 2 WHERE SEQUENCIAL_PEDIDO = 302");
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  const std::vector<std::string> antes = Conteudo();
  ScriptedUser user(app);
  user.ExpectBox(BoxMatch{"A categoria do pedido (302) não possui o mesmo objeto de custo do romaneio!", false, mtError},
                 mrOk);
  Adiciona(user, {302, 301});
  user.VerifyDone();
  EXPECT_EQ(Conteudo(), antes) << "not even the load list it created stays";
  EXPECT_FALSE(f.Q_Pedido_Romaneio->Active());
  EXPECT_EQ(f.GroupBox2->Caption, "Romaneio");
  // Marchant orders: one alone goes; with another order, none.
  user.ExpectBox(BoxMatch{kUmPorMarchant, false, mtError}, mrOk);
  Adiciona(user, {301, 309});
  user.VerifyDone();
  EXPECT_EQ(Conteudo(), antes);
}

// One add step of more than 1000 orders: every one joins, numbered in the load list's order.
TEST_F(RomaneioInclusaoTest, OneAddStepTakesMoreThanAThousandOrders) {
  PodeEscolher(false);
  host->Execute(
      "BEGIN\n"
      "  FOR i IN 1 .. 1010 LOOP\n"
      "    INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, DATA_ENTREGA,"
      " SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO,"
      " CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, SEQUENCIAL_REGIAO_VENDA, ID_EQUIPE_VENDA, SITUACAO, FECHADO,"
      " SITUACAO_SINTEGRA, USUARIO_DIGITACAO)\n"
      "    VALUES (10000 + i, 20000 + i, 3, TO_DATE('16/03/2026', 'DD/MM/YYYY'), TO_DATE('18/03/2026', 'DD/MM/YYYY'),"
      " 1, 1, 1, 1, 1, 1, 2, 1, 'A', 1, 'H', 'TESTE');\n"
      "    INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
      " TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO) VALUES (100000 + i, 10000 + i, 3, 'P', 1, 150);\n"
      "  END LOOP;\n"
      "END;");
  lista->ComboCampo->SetItemIndex(6);
  lista->Word_Search->SetText("2");  // region 2: 302 and the new ones
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  ASSERT_EQ(f.Q_Pedidos->RecordCount(), 1011);
  ScriptedUser user(app);
  user.On(f).ClickRecord("DBGrid1", 1).ClickRecord("DBGrid1", 1010, TShiftState{ssShift});
  ASSERT_EQ(f.DBGrid1->SelectedRows().Count(), 1010);
  user.On(f).Click("b_Adiciona");
  user.VerifyDone();
  EXPECT_EQ(Um("SELECT COUNT(*) || '|' || MIN(ORDEM_CARREGAMENTO) || '|' || MAX(ORDEM_CARREGAMENTO) || '|' ||"
               " COUNT(DISTINCT ORDEM_CARREGAMENTO) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 1000"),
            "1010|1|1010|1010");
  EXPECT_EQ(Um("SELECT ORDEM_CARREGAMENTO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 11010"), "1010");
  EXPECT_EQ(f.Label4->Caption, "1010");
  EXPECT_EQ(f.Label5->Caption, "1,010.000 KG");
  EXPECT_EQ(Ids(*f.Q_Pedidos), (std::vector<int>{302}));
}

}  // namespace
}  // namespace orv::release::test
