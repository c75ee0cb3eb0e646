// The load-list forms' screen on the load-list fixture: the orders each offers under each
// filter and their values, the load list shown, the client names, the delivery-date window,
// the title sort, "Romaneio", the routing-system lock and the panels.

#include <gtest/gtest.h>

#include "platform/ui/input.h"

#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/format.h"
#include "platform/ui/render.h"
#include "tests/release/fixture/romaneio_fixture.h"

namespace orv::release::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

using RomaneioTelaTest = RomaneioFixture;

// The values a row of the order grid (or of the load list) shows, by its field.
std::string Valor(data::TDataSet& ds, int pedido, const char* campo) {
  const data::TBookmark atual = ds.GetBookmark();
  std::string v = "<no order>";
  if (ds.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(pedido))) v = ds.FieldByName(campo).DisplayText();
  if (atual) ds.GotoBookmark(atual);
  return v;
}

// What each form offers: the kind of the list's search, the orders it handed over, the user's
// own orders only.
TEST_F(RomaneioTelaTest, EachFormOffersTheOrdersOfItsFilters) {
  struct Caso {
    const char* nome;
    bool carregamento;
    const char* filtro;        // the list's vFiltro_digitacao_pedido
    int campo;                 // the list's search field (-1: none)
    const char* texto;         // its text
    std::vector<int> listados;  // key 2
    bool somente_meus;          // VISUALIZA_PEDIDOS_USUARIO of TESTE
    std::vector<int> esperados;
  };
  const int equipe = 5, regiao = 6;  // the list's search fields "Equipe de Venda", "Região de Venda"
  const Caso casos[] = {
      // Closed orders of today on no load list, in region 1 or 2 (303 awaits approval, 304 is
      // open, 305 cancelled, 306 not enabled, 307 has no items, 308 under the minimum, 311 of
      // last week, 312 and 313 on load list 900).
      {"region, every region", false, "R", -1, "", {}, false, {301, 302, 309, 310}},
      {"region 1", false, "R", regiao, "1", {}, false, {301, 309, 310}},
      {"team, every team", false, "E", -1, "", {}, false, {301, 302, 309, 310}},
      {"team 20", false, "E", equipe, "20", {}, false, {}},
      // Handed over: only those, whatever their issue date.
      {"listed", false, "R", -1, "", {311, 303, 301, 312}, false, {301, 311}},
      {"own orders", false, "R", -1, "", {}, true, {301, 309, 310}},
      // The twin: open and awaiting orders too, whoever typed them, not narrowed by the list.
      {"twin, region", true, "R", -1, "", {311}, true, {301, 302, 303, 304, 309, 310}},
      {"twin, team 10", true, "E", equipe, "10", {}, false, {301, 302, 303, 304, 309, 310}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    UsaOrdemCarregamento(c.carregamento);
    host->Execute(std::string("UPDATE TORVA_RH.FUNCIONARIO SET VISUALIZA_PEDIDOS_USUARIO = ") +
                  (c.somente_meus ? "1" : "0") + " WHERE USERNAME = 'TESTE'");
    lista->BuscaPermissaoUsuario();
    lista->ComboCampo->SetItemIndex(c.campo < 0 ? 0 : c.campo);
    lista->Word_Search->SetText(c.texto);
    TF_AdicionaPedidoRomaneioBase& f = AbreFormulario(c.filtro, c.listados);
    EXPECT_EQ(Ids(*f.Q_Pedidos), c.esperados);
    EXPECT_EQ(f.b_Adiciona->Enabled(), !c.esperados.empty());
    if (f.chkMeusPedidos != nullptr) {
      EXPECT_EQ(f.chkMeusPedidos->Checked(), c.somente_meus);
      EXPECT_EQ(f.chkMeusPedidos->Enabled(), !c.somente_meus);
    }
    form->Free();
    form = nullptr;
    lista->Word_Search->SetText("");
  }
}

TEST_F(RomaneioTelaTest, TheOrderRowsShowTheirValuesWeightsAndPlaces) {
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  data::TQuery& q = *f.Q_Pedidos;
  struct Caso {
    int pedido;
    const char* campo;
    const char* esperado;
  };
  for (const Caso& c : {
           Caso{301, "VALOR_TOTAL", "275.00"},
           Caso{301, "PESO_TOTAL_PEDIDO", "12.400"},
           Caso{301, "FANTASIA", "Bom Preco"},
           Caso{301, "RAZAO_SOCIAL_CLIENTE", "Supermercado Bom Preco Ltda"},
           Caso{301, "LOCAL_ENTREGA", "Rua do Deposito - 50 ,Guarulhos"},
           Caso{301, "CEP", "01001-000"},
           Caso{301, "CIDADE", "SAO PAULO"},
           Caso{301, "UF", "SP"},
           Caso{301, "BAIRRO", "Centro"},
           Caso{301, "FRETE", "CIF"},
           Caso{301, "DESCRICAO_COMPOSICAO", "Padrão"},
           // The marchant orders of its company, day, region and delivery date: 309 and 310.
           Caso{301, "QTDE_MARCHANT", "2"},
           Caso{302, "QTDE_MARCHANT", "0"},
           // Nothing shipped of 3021 (Null): its ordered quantity counts.
           Caso{302, "VALOR_TOTAL", "220.00"},
           Caso{302, "PESO_TOTAL_PEDIDO", "14.000"},
           Caso{302, "LOCAL_ENTREGA", "Avenida Sete de Setembro - 2500 ,Curitiba"},
           Caso{302, "CIDADE", "CURITIBA"},
           Caso{302, "FRETE", "FOB"},
           Caso{302, "DESCRICAO_COMPOSICAO", ""},
           Caso{309, "COMPOSICAO", "R"},
           Caso{309, "DESCRICAO_COMPOSICAO", "Repasse"},
           Caso{309, "QTDE_MARCHANT", "2"},
           Caso{309, "CIDADE", ""},
       }) {
    SCOPED_TRACE(std::to_string(c.pedido) + " " + c.campo);
    EXPECT_EQ(Valor(q, c.pedido, c.campo), c.esperado);
  }
  // The twin reads 'KG' on the stock unit only: product 1 counts by its quantity.
  form->Free();
  form = nullptr;
  UsaOrdemCarregamento(true);
  TF_AdicionaPedidoRomaneioBase& gemea = AbreFormulario();
  EXPECT_EQ(Valor(*gemea.Q_Pedidos, 301, "VALOR_TOTAL"), "260.00");
  EXPECT_EQ(Valor(*gemea.Q_Pedidos, 302, "VALOR_TOTAL"), "220.00");
  EXPECT_EQ(gemea.Q_Pedidos->FindField("DESCRICAO_COMPOSICAO"), nullptr);
}

TEST_F(RomaneioTelaTest, AnOrderUnderItsMinimumIsOfferedOnlyWhenItsClientHasOneChargeType) {
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  EXPECT_EQ(Valor(*f.Q_Pedidos, 308, "VALOR_TOTAL"), "<no order>");
  host->Execute("INSERT INTO TORVA_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (3, 1)");
  ScriptedUser user(app);
  user.On(f).Check("chkMeusPedidos").Check("chkMeusPedidos", false);
  EXPECT_EQ(Valor(*f.Q_Pedidos, 308, "VALOR_TOTAL"), "50.00");
}

TEST_F(RomaneioTelaTest, TheDeliveryDateWindowAppliesTheListsPeriodAndIsDroppedByAReload) {
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario("R", {301, 311});
  ASSERT_EQ(Ids(*f.Q_Pedidos), (std::vector<int>{301, 311}));
  EXPECT_FALSE(f.B_Filtrar->Enabled());
  ScriptedUser user(app);
  user.On(f).Check("CHK_FiltroData");
  EXPECT_EQ(f.EDT_DataInicial->Date(), rtl::Date(app.GetClock()));
  EXPECT_EQ(f.EDT_DataFinal->Date(), rtl::Date(app.GetClock()));
  EXPECT_TRUE(f.B_Filtrar->Enabled());
  // 18/03 to 20/03: the list's issue period (today) applies, the handed-over orders do not.
  f.EDT_DataInicial->SetDate(rtl::EncodeDate(2026, 3, 18));
  f.EDT_DataFinal->SetDate(rtl::EncodeDate(2026, 3, 20));
  user.On(f).Click("B_Filtrar");
  EXPECT_EQ(Ids(*f.Q_Pedidos), (std::vector<int>{301, 302, 309, 310}));
  f.EDT_DataFinal->SetDate(rtl::EncodeDate(2026, 3, 19));
  user.On(f).Click("B_Filtrar");
  EXPECT_EQ(Ids(*f.Q_Pedidos), (std::vector<int>{301, 309, 310}));
  // Unchecking keeps the filtered grid; the box of own orders reloads the source text.
  user.On(f).Check("CHK_FiltroData", false);
  EXPECT_EQ(f.EDT_DataInicial->Text(), "");
  EXPECT_FALSE(f.B_Filtrar->Enabled());
  EXPECT_EQ(Ids(*f.Q_Pedidos), (std::vector<int>{301, 309, 310}));
  user.On(f).Check("chkMeusPedidos");
  EXPECT_EQ(Ids(*f.Q_Pedidos), (std::vector<int>{301, 311}));
}

TEST_F(RomaneioTelaTest, ATitleClickSortsTheOrderGridUntilTheSourceTextIsCopiedAgain) {
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  ScriptedUser user(app);
  user.On(f).ClickTitle("DBGrid1", "Valor");
  const std::vector<int> por_valor = Ids(*f.Q_Pedidos);
  EXPECT_EQ(por_valor.back(), 301);  // 275.00, the highest
  EXPECT_EQ(por_valor[2], 302);      // 220.00 after the two of 160.00
  EXPECT_EQ(Application().Screen().Cursor, crDefault);
  user.On(f).ClickTitle("DBGrid1", "Código");
  EXPECT_EQ(Ids(*f.Q_Pedidos).front(), 301);  // client 1
  const std::string sql = f.Q_Pedidos->SQL().Text();
  EXPECT_EQ(sql.find("ORDER BY \"VALOR_TOTAL\""), std::string::npos) << "the earlier sort was replaced";
  EXPECT_NE(sql.find("/* Clausula ORDER BY */\r\nORDER BY \"CODIGO_CLIENTE\""), std::string::npos) << sql;
  user.On(f).Check("chkMeusPedidos");
  EXPECT_EQ(f.Q_Pedidos->SQL().Text(), f.Q_PedidosRegiao->SQL().Text());
  EXPECT_EQ(Ids(*f.Q_Pedidos), (std::vector<int>{301, 309, 310}));
}

TEST_F(RomaneioTelaTest, TheClientNameSwitchChangesTheSixthColumnOfBothGrids) {
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  EXPECT_EQ(f.DBGrid1->Columns()[5].Title.Caption, "Nome Fantasia");
  ScriptedUser user(app);
  user.On(f).Select("rdgNomeSocialRazaoSocial", "Razão Social");
  for (TDBGrid* g : {f.DBGrid1, f.DBGrid2}) {
    EXPECT_EQ(g->Columns()[5].FieldName, "RAZAO_SOCIAL_CLIENTE");
    EXPECT_EQ(g->Columns()[5].Title.Caption, "Razão Social");
  }
  EXPECT_NE(RenderText(f).find("Supermercado Bom Preco Ltda"), std::string::npos);
  // The twin keeps its design titles until the box changes.
  form->Free();
  form = nullptr;
  UsaOrdemCarregamento(true);
  EXPECT_EQ(AbreFormulario().DBGrid1->Columns()[5].Title.Caption, "Nome Fantasia Cliente");
}

// "Romaneio": the user's undispatched load lists (901 although old, 902 although sealed), not
// those of another user; the one chosen shows with its orders in loading order.
TEST_F(RomaneioTelaTest, RomaneioOpensAnUndispatchedLoadListOfTheUser) {
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  EXPECT_TRUE(f.b_Romaneio->Visible());
  EXPECT_TRUE(f.b_Romaneio->Enabled());
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal5", [&](FormUser& p) {
    data::TQuery& q = *dynamic_cast<framework::TF_PesquisaGlobal5&>(p.Form()).Query;
    std::set<int> oferecidos;
    for (q.First(); !q.Eof(); q.Next()) oferecidos.insert(q.Fields(0).AsInteger());
    EXPECT_EQ(oferecidos, (std::set<int>{900, 901, 902}));
    ASSERT_TRUE(q.Locate("Romaneio", rtl::Variant(900)));
    p.Click("B_OK");
  });
  user.On(f).Click("b_Romaneio");
  user.VerifyDone();
  EXPECT_EQ(f.sequencial_romaneio, "900");
  EXPECT_EQ(Ids(*f.Q_Pedido_Romaneio), (std::vector<int>{312, 313}));
  EXPECT_EQ(f.GroupBox2->Caption, " Romaneio Número - 900");
  EXPECT_EQ(f.Label4->Caption, "2");
  EXPECT_FALSE(f.B_Sair->Enabled());
  EXPECT_TRUE(f.b_enviar->Enabled());
  EXPECT_FALSE(f.existe_romaneio);
  // Dispatched, they are not offered; with none left the button hides.
  host->Execute("UPDATE TORVA_VEN.ROMANEIO SET EXPEDIDO = 1 WHERE USUARIO_VISTO = 'TESTE'");
  f.HabilitaBotaoRomaneio();
  EXPECT_FALSE(f.b_Romaneio->Visible());
  EXPECT_FALSE(f.b_Romaneio->Enabled());
}

TEST_F(RomaneioTelaTest, ALoadListSentToARoutingSystemOpensOnlyForAUserWithTheRight) {
  host->Execute("INSERT INTO TORVA_VEN.PEDIDO_INTEGRACAO (SEQUENCIAL_PEDIDO, SITUACAO_INTEGRACAO) VALUES (313, 'E')");
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  auto escolhe900 = [](FormUser& p) {
    ASSERT_TRUE(dynamic_cast<framework::TF_PesquisaGlobal5&>(p.Form()).Query->Locate("Romaneio", rtl::Variant(900)));
    p.Click("B_OK");
  };
  {
    ScriptedUser user(app);
    user.ExpectForm("F_PesquisaGlobal5", escolhe900)
        .ExpectBox(BoxMatch{"Atenção! Usuário sem permissão para alterar a carga de um romaneio que já foi integrado no "
                            "Roteirizador Visilog! Verifique!",
                            false, mtWarning},
                   mrOk);
    user.On(f).Click("b_Romaneio");
    user.VerifyDone();
  }
  EXPECT_FALSE(f.Q_Pedido_Romaneio->Active());
  EXPECT_EQ(f.GroupBox2->Caption, "Romaneio");
  // A user with the right opens it.
  host->Execute("UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_ALTERAR_ROM_INTEGRADO = 1 WHERE USERNAME = 'TESTE'");
  {
    ScriptedUser user(app);
    user.ExpectForm("F_PesquisaGlobal5", escolhe900);
    user.On(f).Click("b_Romaneio");
    user.VerifyDone();
  }
  EXPECT_TRUE(f.b_Sobe->Enabled()) << "every button on for a user with the right";
  EXPECT_EQ(Ids(*f.Q_Pedido_Romaneio), (std::vector<int>{312, 313}));
}

// The load list's grid: Null shipped quantities count as not shipped, loading order 0 goes
// last, POSICAO numbers the rows; any picked lot stops every removal; the first cannot go up,
// the last not down.
TEST_F(RomaneioTelaTest, TheLoadListShowsItsOrdersInLoadingOrderWithTheirButtons) {
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 900, ORDEM_CARREGAMENTO = 0 WHERE SEQUENCIAL_PEDIDO = 302");
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  f.sequencial_romaneio = "900";
  f.ReposicionaRegistro();
  data::TQuery& r = *f.Q_Pedido_Romaneio;
  EXPECT_EQ(Ids(r), (std::vector<int>{312, 313, 302}));
  EXPECT_EQ(Ids(r, "POSICAO"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Valor(r, 302, "VALOR_TOTAL"), "220.00");
  EXPECT_EQ(Valor(r, 313, "PESO_TOTAL_PEDIDO"), "7.000");
  EXPECT_EQ(f.Label4->Caption, "3");
  r.First();
  EXPECT_TRUE(f.b_Remove->Enabled());
  EXPECT_FALSE(f.b_Sobe->Enabled());
  EXPECT_TRUE(f.b_Desce->Enabled());
  r.Next();
  EXPECT_TRUE(f.b_Sobe->Enabled());
  EXPECT_FALSE(f.b_Desce->Enabled()) << "2 is the highest loading order";
  host->Execute("INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 3131)");
  f.ReposicionaRegistro();
  for (bool primeiro : {true, false}) {
    primeiro ? r.First() : r.Last();
    EXPECT_FALSE(f.b_Remove->Enabled());
    EXPECT_FALSE(f.b_Remove_Todos->Enabled());
  }
  // On the twin only the order with the lot is held back.
  form->Free();
  form = nullptr;
  UsaOrdemCarregamento(true);
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = 5 WHERE SEQUENCIAL_PEDIDO = 312");
  TF_AdicionaPedidoRomaneioBase& gemea = AbreFormulario();
  gemea.sequencial_romaneio = "900";
  gemea.ReposicionaRegistro();
  EXPECT_EQ(Ids(*gemea.Q_Pedido_Romaneio), (std::vector<int>{302, 313, 312})) << "loading order as stored";
  EXPECT_EQ(Ids(*gemea.Q_Pedido_Romaneio, "POSICAO"), (std::vector<int>{1, 2, 3}));
  // Its load list sorts by a title too.
  ScriptedUser user(app);
  user.On(gemea).ClickTitle("DBGrid2", "Valor");
  EXPECT_EQ(Ids(*gemea.Q_Pedido_Romaneio), (std::vector<int>{312, 313, 302}));  // 60.00, 140.00, 220.00
  gemea.Q_Pedido_Romaneio->Locate("SEQUENCIAL_PEDIDO", rtl::Variant(312));
  EXPECT_TRUE(gemea.b_Remove->Enabled());
  gemea.Q_Pedido_Romaneio->Locate("SEQUENCIAL_PEDIDO", rtl::Variant(313));
  EXPECT_FALSE(gemea.b_Remove->Enabled());
}

TEST_F(RomaneioTelaTest, ThePanelsShareTheWidthOfTheForm) {
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  f.Width = 1000;
  f.AjustaPaineis();
  const int metade = (1000 - f.Panel3->Width - f.Panel4->Width) / 2;
  EXPECT_EQ(f.GroupBox1->Width, metade);
  EXPECT_EQ(f.Panel4->Left, metade);
  EXPECT_EQ(f.GroupBox2->Left, metade + f.Panel4->Width);
  EXPECT_EQ(f.GroupBox2->Width, metade - 10);
  EXPECT_EQ(f.Panel3->Left, f.GroupBox2->Left + f.GroupBox2->Width);
  EXPECT_EQ(f.Label1->Left, f.GroupBox2->Left);
  EXPECT_EQ(f.Edit1->Left, f.Label1->Left + f.Label1->Width + 2);
  EXPECT_EQ(f.Edit1->Left + f.Edit1->Width, f.GroupBox2->Left + f.GroupBox2->Width);
  EXPECT_EQ(f.WindowState, wsMaximized);
  // The window sized by the person: the panels take the width it is taking, not the one left.
  input::ResizeWindow(f, 1200, 700);
  EXPECT_EQ(f.Width, 1200);
  EXPECT_EQ(f.GroupBox1->Width, (1200 - f.Panel3->Width - f.Panel4->Width) / 2);
  EXPECT_EQ(f.Panel2->Width, 1200);
}

}  // namespace
}  // namespace orv::release::test
