// The order list on the order fixture, bound as the host binds the library, with the server
// clock frozen on Monday 16/03/2026: shown states and derived columns, the update object's
// columns, the search by field, operator and period, the state filter and colours, rights,
// the items under key 2, and opening orders.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "binding/U_Biblioteca.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_FiltroGlobal2.h"
#include "orders/ConsultaPedidos.h"
#include "orders/U_DigitacaoPedido.h"
#include "stock/U_ConsultaEstoqueVendas.h"
#include "framework/U_RotinasGerais.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/testing/scripted_user.h"
#include "tests/orders/fixture/pedidos_fixture.h"

namespace orv::orders::test {
namespace {

using namespace orv::ui;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

enum { Hoje, Ontem, EstaSemana, SemanaPassada, EsteMes, MesPassado, Personalizado };

class ListaPedidosTest : public PedidosFixture {
 protected:
  void SetUp() override {
    PedidosFixture::SetUp();
    ActAs("TESTE");
    Congela(rtl::EncodeDate(2026, 3, 16));
    binding::InicializaBiblioteca(app);
    binding::DBSync(host->handle());
  }
  void TearDown() override {
    if (lista != nullptr) lista->Free();
    binding::LibExit();
  }
  // The server's clock at noon of that day.
  void Congela(rtl::TDateTime dia) { host->SetClockOffset(dia + 0.5 - rtl::Now()); }
  TF_DigitacaoPedido& Abre() {
    app.CreateForm(lista);
    lista->Show();
    return *lista;
  }
  // Searches with the period preset (and the search field, operator and text).
  std::set<int> Busca(int periodo, int campo = 0, int operador = 3, const std::string& texto = "") {
    lista->ComboPeriodo->SetItemIndex(periodo);
    lista->ComboCampo->SetItemIndex(campo);
    lista->ComboOperador->SetItemIndex(operador);
    lista->Word_Search->SetText(texto);
    lista->B_Localiza->Click();
    return Pedidos();
  }
  std::set<int> Pedidos() {
    std::set<int> ids;
    data::TQuery& q = *lista->MainTable;
    for (q.First(); !q.Eof(); q.Next()) ids.insert(q.FieldByName("SEQUENCIAL_PEDIDO").AsInteger());
    return ids;
  }
  std::string Um(const std::string& sql) {
    auto v = host->QueryValue(sql);
    return v ? db::CellText(*v) : "<none>";
  }

  ui::TApplication app;
  TF_DigitacaoPedido* lista = nullptr;
};

// Today's orders that TESTE sees in company 1.
const std::set<int> kHoje = {1, 6, 7, 8, 12, 13, 14, 17, 19, 20, 22, 24};

// The fixture's own statement of each order's expected list values.
struct Esperado {
  std::string situacao_ped, situacao_pedido, condicao_pedido;
  double valor_total, peso;
};
std::map<int, Esperado> EsperadosDoFixture() {
  std::ifstream in(ORV_ORDERS_FIXTURE_SQL);
  std::map<int, Esperado> e;
  const std::regex linha(R"(^-- (\d+): ([^|]+?) \| (\S+) \| (\S+) \| ([\d.]+) \| ([\d.]+)\s*$)");
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (!std::regex_match(l, m, linha)) continue;
    e[std::stoi(m[1])] = {m[2] == "Null" ? "" : std::string(m[2]), m[3], m[4], std::stod(m[5]), std::stod(m[6])};
  }
  return e;
}

TEST_F(ListaPedidosTest, ShownStatesAndDerivedColumnsOfEveryFixtureOrder) {
  Abre();
  lista->Data->SetDate(rtl::EncodeDate(2025, 12, 1));
  lista->DataFinal->SetDate(rtl::EncodeDate(2026, 3, 31));
  const std::set<int> listados = Busca(Personalizado);
  const std::map<int, Esperado> esperados = EsperadosDoFixture();
  ASSERT_EQ(esperados.size(), 24u);
  // Not listed: the export order (16), a team order TESTE did not enter (18), company 2 (21).
  std::set<int> visiveis;
  for (const auto& [id, e] : esperados)
    if (id != 16 && id != 18 && id != 21) visiveis.insert(id);
  EXPECT_EQ(listados, visiveis);
  data::TQuery& q = *lista->MainTable;
  double soma = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    const int id = q.FieldByName("SEQUENCIAL_PEDIDO").AsInteger();
    const Esperado& e = esperados.at(id);
    SCOPED_TRACE("order " + std::to_string(id));
    EXPECT_EQ(q.FieldByName("SITUACAO_PED").AsString(), e.situacao_ped);
    EXPECT_EQ(q.FieldByName("SITUACAO_PEDIDO").AsString(), e.situacao_pedido);
    EXPECT_EQ(q.FieldByName("CONDICAO_PEDIDO").AsString(), e.condicao_pedido);
    EXPECT_NEAR(q.FieldByName("VALOR_TOTAL").AsFloat(), e.valor_total, 1e-9);
    EXPECT_NEAR(q.FieldByName("PESO").AsFloat(), e.peso, 1e-9);
    EXPECT_EQ(q.FieldByName("SELECIONA").AsInteger(), 0);
    soma += e.valor_total;
  }
  // The order with two invoices (15) is one row and counts once in the totals.
  q.First();
  EXPECT_EQ(q.FieldByName("TOTAL_PEDIDO").AsInteger(), static_cast<int>(visiveis.size()));
  EXPECT_NEAR(q.FieldByName("VALOR_TOTAL_GERAL").AsFloat(), soma, 1e-6);
  ASSERT_TRUE(q.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(1)));
  EXPECT_EQ(q.FieldByName("TOTAL_DESCONTOS").AsFloat(), 4);
  EXPECT_EQ(q.FieldByName("TIPO_PESSOA").AsString(), "Jurídica");
  EXPECT_EQ(q.FieldByName("NOME_CLIENTE").AsString(), "Supermercado Bom Preco Ltda");
  EXPECT_EQ(q.FieldByName("ENDERECO_CLIENTE").AsString(), "Rua das Flores - 100 - Centro");
  EXPECT_EQ(q.FieldByName("DESCRICAO_SITUACAO_SINTEGRA").AsString(), "HABILITADO");
  EXPECT_EQ(q.FieldByName("DATA_CRIACAO_TRATADA").AsString(), "16/03/2026 08:30:00");
  // The "Criação" column shows it without seconds, as its format says.
  TcxGridDataController& dados = lista->view_Pedido->DataController();
  const int r = dados.FindRecordIndexByKey(rtl::Variant(1));
  EXPECT_EQ(dados.DisplayTexts(r, *lista->view_Pedido->ColumnByName("DATA_CRIACAO_TRATADA")), "16/03/2026 08:30");
}

TEST_F(ListaPedidosTest, PeriodPresetsFollowTheServerDate) {
  Abre();
  EXPECT_EQ(Busca(Hoje), kHoje);
  EXPECT_EQ(Busca(EstaSemana), kHoje);  // today is Monday
  EXPECT_EQ(Busca(Ontem), (std::set<int>{3}));
  EXPECT_EQ(Busca(SemanaPassada), (std::set<int>{2, 3, 11, 23}));
  std::set<int> mes = kHoje;
  mes.insert({2, 3, 5, 11, 23});
  EXPECT_EQ(Busca(EsteMes), mes);
  EXPECT_EQ(Busca(MesPassado), (std::set<int>{4, 9}));
  EXPECT_EQ(lista->MainTable->ParamByName("DATA").AsDate(), rtl::EncodeDate(2026, 2, 1));
  EXPECT_EQ(lista->MainTable->ParamByName("DATA_FINAL").AsDate(), rtl::EncodeDate(2026, 2, 28));
  lista->ComboTipoData->SetItemIndex(1);  // invoiced
  EXPECT_EQ(Busca(Hoje), (std::set<int>{10, 22, 23}));
  lista->ComboTipoData->SetItemIndex(0);
  // In January last month is the whole December of the year before.
  Congela(rtl::EncodeDate(2026, 1, 20));
  EXPECT_EQ(Busca(MesPassado), (std::set<int>{10, 15}));
  EXPECT_EQ(lista->MainTable->ParamByName("DATA").AsDate(), rtl::EncodeDate(2025, 12, 1));
  EXPECT_EQ(lista->MainTable->ParamByName("DATA_FINAL").AsDate(), rtl::EncodeDate(2025, 12, 31));
}

TEST_F(ListaPedidosTest, SearchByFieldAndOperator) {
  Abre();
  struct Caso {
    int periodo, campo, operador;
    const char* texto;
    std::set<int> pedidos;
  };
  const Caso casos[] = {
      {Hoje, 0, 3, "5004", {4}},                                    // a number ignores the period
      {Hoje, 0, 0, "501", {10, 11, 12, 13, 14, 15, 17, 19}},      // "Contendo" on the number as text
      {Hoje, 0, 1, "502", {20, 22, 23, 24}},                       // "Iniciado"
      {Hoje, 0, 2, "9", {9, 19}},                                   // "Finalizado"
      {Hoje, 0, 4, "5003", {1, 2}},                                 // "<" with the period ignored
      {Hoje, 1, 3, "2", {8}},                                       // category
      {MesPassado, 2, 3, "1", {20}},                                // load list, period ignored
      {EsteMes, 3, 3, "2", {11}},                                   // client
      {EsteMes, 4, 0, "456.789", {11}},                             // client's CNPJ/CPF
      {Hoje, 5, 3, "10", {17}},                                     // sales team (only digits kept)
      {Hoje, 5, 3, "1-0", {17}},
      {EsteMes, 6, 3, "2", {11}},                                   // sales region
      {EsteMes, 6, 8, "1", {11}},                                   // "<>"
      {Hoje, 3, 3, "", kHoje},                                      // an empty box: the period alone
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string("field ") + std::to_string(c.campo) + " op " + std::to_string(c.operador) + " '" +
                 c.texto + "'");
    EXPECT_EQ(Busca(c.periodo, c.campo, c.operador, c.texto), c.pedidos);
  }
}

TEST_F(ListaPedidosTest, StateFilterBoxesAndColours) {
  Abre();
  auto so = [&](std::set<TCheckBox*> marcadas) {
    for (TCheckBox* b : {lista->cbIncompletos, lista->cbPendentes, lista->cbAprovados, lista->cbEmExpedicao,
                         lista->cbFaturados, lista->cbCancelados, lista->cbReprovados, lista->cbExpedidos})
      b->SetChecked(marcadas.count(b) > 0);
  };
  so({lista->cbPendentes});
  EXPECT_FALSE(lista->cbSituacoes->Checked());
  EXPECT_EQ(Busca(Hoje), (std::set<int>{1, 14, 17}));
  EXPECT_NE(lista->MainTable->SQL().Text().find(" AND (SITUACAO_PED IN (  'Pendente'  ) ) "), std::string::npos);
  so({lista->cbIncompletos, lista->cbAprovados, lista->cbEmExpedicao, lista->cbFaturados, lista->cbCancelados,
      lista->cbReprovados, lista->cbExpedidos});
  EXPECT_EQ(Busca(Hoje), (std::set<int>{6, 7, 8, 19, 20, 22, 24}));  // orders without a state text drop out
  so({});
  EXPECT_EQ(Busca(Hoje), kHoje);  // none checked lists every state, like all eight
  lista->cbSituacoes->SetChecked(true);
  EXPECT_TRUE(lista->cbExpedidos->Checked());
  EXPECT_EQ(Busca(Hoje), kHoje);

  // Unticking one box unticks "Todas Situações" and leaves the other seven; ticking it back
  // ticks "Todas Situações" again. None of these clicks searches.
  ScriptedUser user(app);
  const std::string sql_antes = lista->MainTable->SQL().Text();
  user.On(*lista).Check("cbFaturados", false);
  EXPECT_FALSE(lista->cbSituacoes->Checked());
  EXPECT_TRUE(lista->cbPendentes->Checked());
  user.On(*lista).Check("cbFaturados", true);
  EXPECT_TRUE(lista->cbSituacoes->Checked());
  EXPECT_EQ(lista->MainTable->SQL().Text(), sql_antes);

  struct Cor {
    const char* situacao;
    TColor cor;
  };
  for (const Cor& c : {Cor{"Pendente", RGB(30, 144, 255)}, Cor{"Incompleto", clRed}, Cor{"Em Expedição", RGB(0, 255, 128)},
                       Cor{"Expedido", clGreen}, Cor{"Aprovado", clBlue}, Cor{"Cancelado", RGB(140, 0, 140)},
                       Cor{"Faturado", clGray}, Cor{"Reprovado", RGB(255, 111, 40)}, Cor{"", clWindowText}})
    EXPECT_EQ(TF_DigitacaoPedido::CorSituacao(c.situacao), c.cor) << c.situacao;
  // A cell of a pending order that is not selected is drawn in the state's colour.
  TcxGridDataController& dados = lista->view_Pedido->DataController();
  const int pendente = dados.FindRecordIndexByKey(rtl::Variant(14));
  ASSERT_GE(pendente, 0);
  EXPECT_EQ(lista->view_Pedido->CellColors(pendente, *lista->view_PedidoNUMERO_PEDIDO).Font.Color, RGB(30, 144, 255));
  EXPECT_EQ(dados.Summary().FooterSummaryTexts(0), "12 Pedidos");
}

TEST_F(ListaPedidosTest, RightsRowMatchesTheUserExactly) {
  // VENDX1 (every right) matches 'VEND_1' under LIKE; VEND_1 must get his own row only.
  ActAs("VEND_1");
  Abre();
  EXPECT_EQ(Busca(Hoje), (std::set<int>{8, 19}));  // region 1: entered by him or of his representative
  EXPECT_EQ(lista->Q_VerificaPermissao->RecordCount(), 1);
  EXPECT_EQ(lista->Q_VerificaPermissao->FieldByName("CANCELAR_PEDIDO").AsInteger(), 0);
  EXPECT_FALSE(lista->B_Cancela->Enabled());
}

TEST_F(ListaPedidosTest, UserWithoutEmployeeRowSeesOnlyHisTeamsOrders) {
  ActAs("SEMFUNC");
  Abre();
  EXPECT_EQ(Busca(Hoje), (std::set<int>{17, 18}));
}

TEST_F(ListaPedidosTest, RightsRefusalsWhenOpeningAnOrder) {
  host->Execute("UPDATE TORVA_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = 0, ALTERA_PEDIDO_APROVADO = 0 WHERE USERNAME = 'TESTE'");
  Abre();
  Busca(Hoje);
  ScriptedUser user(app);
  ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", rtl::Variant(20)));  // in a load list
  user.ExpectBox("ATENÇÃO! Usuário sem permissão para alterar pedido Expedido! Verifique as permissões do funcionário!");
  lista->B_Altera->Click();
  EXPECT_FALSE(lista->B_Altera->Enabled());
  ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", rtl::Variant(8)));  // approved, category needs approval
  EXPECT_TRUE(lista->B_Altera->Enabled());  // the focus change enables it again
  user.ExpectBox("ATENÇÃO! Usuário sem permissão para alterar pedido Aprovado! Verifique as permissões do funcionário!");
  lista->B_Altera->Click();
  user.VerifyDone();
  EXPECT_EQ(F_DigitacaoPedidoDetalhe, nullptr);
}

TEST_F(ListaPedidosTest, OpeningHonoursTheAlteraButton) {
  Abre();
  Busca(Hoje);
  ScriptedUser user(app);
  // A contract order: "Altera" is off, so the double click opens nothing.
  ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", rtl::Variant(19)));
  EXPECT_FALSE(lista->B_Altera->Enabled());
  input::DoubleClickCell(*lista->view_Pedido, lista->view_Pedido->FocusedRowIndex());
  // The order-number short cut opens the one order found; an order with two invoices is one row.
  user.ExpectForm("F_DigitacaoPedidoDetalhe", [&](FormUser& f) {
    EXPECT_EQ(lista->MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 15);
    EXPECT_TRUE(lista->altera);
    EXPECT_FALSE(f.Get<TSpeedButton>("btnHabilitaPedido").Enabled());
    f.Click("B_Sair");
  });
  user.On(*lista).Type("Word_Search", "5015").Press(VK_RETURN);
  user.VerifyDone();
  EXPECT_FALSE(lista->ChamadaTelaDetalhe);
  EXPECT_EQ(lista->MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 15);
}

TEST_F(ListaPedidosTest, AContractOrderFirstAfterASearchStaysClosed) {
  // Today's highest number (24) becomes a contract order: the first row of a search.
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET ID_CONTRATO = 78 WHERE SEQUENCIAL_PEDIDO = 24");
  Abre();
  ScriptedUser user(app);  // any form or box that appears fails the test
  lista->B_Localiza->Click();
  ASSERT_EQ(lista->MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 24);
  ASSERT_EQ(lista->view_Pedido->FocusedRowIndex(), 0);
  EXPECT_FALSE(lista->B_Altera->Enabled());
  EXPECT_FALSE(lista->Altera1->Enabled);
  input::DoubleClickCell(*lista->view_Pedido, 0);
  // The order-number short cut finds only the contract order 19, which it must not open.
  user.On(*lista).Type("Word_Search", "5019").Press(VK_RETURN);
  ASSERT_EQ(lista->MainTable->RecordCount(), 1);
  EXPECT_EQ(lista->MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 19);
  EXPECT_FALSE(lista->B_Altera->Enabled());
  EXPECT_FALSE(lista->Altera1->Enabled);
  input::DoubleClickCell(*lista->view_Pedido, 0);
  user.VerifyDone();
  EXPECT_EQ(F_DigitacaoPedidoDetalhe, nullptr);
}

// The criteria filter on the order list: its statement carries the markers, so a criterion
// narrows the listed orders and confirming no criterion lists them all again.
TEST_F(ListaPedidosTest, TheCriteriaFilterNarrowsTheList) {
  Abre();
  ASSERT_EQ(Busca(Hoje), kHoje);
  ScriptedUser user(app);
  auto filtra = [&](const char* campo, const char* operador, const char* valor) {
    user.ExpectForm("F_FiltroGlobal2", [&](FormUser& f) {
      auto& q = *dynamic_cast<framework::TF_FiltroGlobal2&>(f.Form()).Q_Criterio;
      while (!q.IsEmpty()) q.Delete();
      if (campo != nullptr) {
        q.Append();
        q.FieldByName("CAMPO").SetAsString(campo);
        q.FieldByName("OPERADOR").SetAsString(operador);
        q.FieldByName("VALOR1").SetAsString(valor);
        q.Post();
      }
      f.Click("B_OK");
    });
    user.On(*lista).Click("B_Filtro");
    user.VerifyDone();
    return Pedidos();
  };
  EXPECT_EQ(filtra("SITUACAO_PED", "IGUAL", "Pendente"), (std::set<int>{1, 14, 17}));
  lista->MainTable->First();
  EXPECT_EQ(lista->MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 17) << "still by number, highest first";
  EXPECT_EQ(filtra("NUMERO_PEDIDO", "MAIOR", "5019"), (std::set<int>{20, 22, 24}));
  EXPECT_EQ(filtra("NUMERO_PEDIDO", "DENTRO", "5001, 5006, 5099"), (std::set<int>{1, 6}));
  EXPECT_EQ(filtra(nullptr, nullptr, nullptr), kHoje);
  // The next search starts from the list's own statement again.
  EXPECT_EQ(Busca(Hoje), kHoje);
}

TEST_F(ListaPedidosTest, ItemsOfTheListedOrdersThroughKeyTwo) {
  Abre();
  Busca(Hoje);
  std::string chave;
  for (int id : kHoje) chave += std::to_string(id) + ",";
  EXPECT_EQ(Um("SELECT WM_CONCAT(NUMERO) FROM (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2 ORDER BY NUMERO)") +
                ",",
            chave);
  EXPECT_NE(lista->Q_ItemPedido->SQL().Text().find(
                " AND IT.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2) "),
            std::string::npos);
  TcxGridDataController& dados = lista->view_Pedido->DataController();
  TcxGridDataController* itens = dados.GetDetailDataController(dados.FindRecordIndexByKey(rtl::Variant(1)));
  ASSERT_NE(itens, nullptr);
  ASSERT_EQ(itens->RecordCount(), 3);
  EXPECT_EQ(itens->Values(1, "VALOR_TOTAL").AsDouble(), 291.33);
  EXPECT_EQ(itens->Values(1, "TIPO_UNIDADE").AsString(), "Und");
  EXPECT_EQ(itens->Summary().FooterSummaryTexts(0), "690.82");
  lista->b_Expandir->Click();
  EXPECT_TRUE(lista->view_Pedido->Rows(0).Expanded);
}

TEST_F(ListaPedidosTest, SelectionColumnMarksAndInverts) {
  Abre();
  Busca(Hoje);
  ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7)));
  lista->SelecionaPedidos(1);
  EXPECT_EQ(lista->QuantidadePedidosSelecionados(), static_cast<int>(kHoje.size()));
  EXPECT_EQ(lista->MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 7);
  EXPECT_FALSE(lista->vSelecao);
  lista->MainTable->Locate("SEQUENCIAL_PEDIDO", rtl::Variant(1));
  lista->MainTable->Edit();
  lista->vSelecao = true;  // as the grid's check box marks it
  lista->MainTable->FieldByName("SELECIONA").SetAsInteger(0);
  lista->MainTable->Post();
  lista->InverteSelecaoPedidos();
  EXPECT_EQ(lista->QuantidadePedidosSelecionados(), 1);
}

TEST_F(ListaPedidosTest, ContextMembersAndSalesTeamAndRegionTexts) {
  Abre();
  EXPECT_EQ(lista->origem, "CA");
  EXPECT_EQ(lista->vFiltro_digitacao_pedido, "R");
  EXPECT_EQ(lista->vGerarRomaneioPedido, 1);
  EXPECT_TRUE(lista->B_Carregamento->Visible());
  EXPECT_TRUE(lista->pnLiberacao->Visible());
  EXPECT_EQ(lista->view_PedidoNOME_CLIENTE->Caption, "Razão Social");
  EXPECT_EQ(lista->Data->Date(), rtl::EncodeDate(2026, 3, 16));
  struct Caso {
    int campo;
    const char* texto;
    const char* eqp;
    const char* reg;
  };
  for (const Caso& c : {Caso{5, " 1A ", "1A", "0"}, Caso{6, " 7 ", "0", "7"}, Caso{0, "5", "0", "0"}}) {
    lista->ComboCampo->SetItemIndex(c.campo);
    lista->Word_Search->SetText(c.texto);
    EXPECT_EQ(lista->EqpVenda(), c.eqp);
    EXPECT_EQ(lista->RegVenda(), c.reg);
  }
}

// The update object writes exactly its columns: every stored column is given a value, and
// what reaches the table is compared column by column.
TEST_F(ListaPedidosTest, InsertAndUpdateWriteExactlyTheListedColumns) {
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET EMITIR_ALERTA_PEDIDO_PENDENTE = 0, EMITIR_ALERT_PEDIDO_DT_FUTURA = 0");
  Abre();
  Busca(Hoje);
  data::TQuery& q = *lista->MainTable;
  const std::set<std::string> insercao = {
      "SEQUENCIAL_PEDIDO", "NUMERO_PEDIDO", "CODIGO_EMPRESA", "DATA_EMISSAO", "SEQUENCIAL_CATEGORIA_PEDIDO",
      "CODIGO_CLIENTE", "SEQUENCIAL_TABELA_PRECO", "SEQUENCIAL_CONDICAO_PAGAMENTO", "CODIGO_REPRESENTANTE",
      "DATA_CHEGADA", "DESCONTO_PROMOCIONAL", "DESCONTO_CONCEDIDO", "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA",
      "PEDIDO_CLIENTE", "USUARIO_DIGITACAO", "FORMA_PEDIDO", "ID_ESPECIE_COBRANCA", "SITUACAO", "MERCADO",
      "ORDEM_CARREGAMENTO", "SEQUENCIAL_REGIAO_VENDA", "DATA_CANCELAMENTO", "DATA_ENTREGA", "TIPO_FRETE",
      "SEQUENCIAL_LOCAL_ENTREGA", "ID_SECAO_COMERCIAL", "PEDIDO_PLATAFORMA", "ID_EQUIPE_VENDA", "VALOR_FRETE",
      "SITUACAO_SINTEGRA", "SEQUENCIAL_PORTO", "CODIGO_CLIENTE_REMESSA", "ORIGEM", "CONDICAO_DESCONTO_VALOR",
      "CONDICAO_DESCONTO_ACRESCER", "DATA_EMBARQUE", "NUMERO_RESERVADO_NOTA", "NOTA_DEVOLUCAO", "OBS_CONT",
      "SERIE_RESERVADO_NOTA", "QUANTIDADE_PREVISTA", "FECHADO", "DISTRIBUICAO_REDE", "CODIGO_MODALIDADE_FRETE",
      "COBRAR_FRETE_VENDA", "REENTREGA"};
  // A value that fits each column's type: 1 for numbers and texts, a date for dates.
  auto data = [&](const std::string& coluna) {
    const data::TFieldType t = q.FieldByName(coluna).DataType();
    return t == data::ftDate || t == data::ftDateTime;
  };
  q.Insert();
  for (const std::string& c : ColunasPedido()) {
    if (data(c)) q.FieldByName(c).SetAsDateTime(rtl::EncodeDate(2026, 3, 20));
    else if (q.FieldByName(c).DataType() == data::ftString) q.FieldByName(c).SetAsString("1");
    else q.FieldByName(c).SetAsInteger(1);
  }
  q.FieldByName("SEQUENCIAL_PEDIDO").SetAsInteger(900);
  q.FieldByName("PEDIDO_CLIENTE").Clear();
  q.FieldByName("DESCONTO_ESPECIAL").Clear();
  lista->vSelecao = true;  // the update object alone, without the header's save chain
  q.Post();
  q.ApplyUpdates();
  q.CommitUpdates();
  for (const std::string& c : ColunasPedido()) {
    const std::string gravado =
        Um("SELECT NVL(" + std::string(data(c) ? "TO_CHAR(" + c + ", 'DD/MM/YYYY')" : "TO_CHAR(" + c + ")") +
           ", '<null>') FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 900");
    std::string esperado = "<null>";
    if (insercao.count(c)) esperado = data(c) ? "20/03/2026" : "1";
    if (c == "SEQUENCIAL_PEDIDO") esperado = "900";
    if (c == "PEDIDO_CLIENTE") esperado = "S/N";
    if (c == "DESCONTO_ESPECIAL") esperado = "0";
    EXPECT_EQ(gravado, esperado) << c;
  }

  // The update never changes SITUACAO, FECHADO or ORIGEM; COMISSAO Null is written as 0.
  ASSERT_TRUE(q.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(1)));
  q.Edit();
  q.FieldByName("SITUACAO").SetAsString("C");
  q.FieldByName("FECHADO").SetAsInteger(0);
  q.FieldByName("ORIGEM").SetAsString("ZZ");
  q.FieldByName("COMISSAO").Clear();
  q.FieldByName("MERCADO").Clear();
  q.FieldByName("OBSERVACAO").SetAsString("never written by the header");
  q.FieldByName("PEDIDO_CLIENTE").SetAsString("PC-1");
  lista->vSelecao = true;
  q.Post();
  q.ApplyUpdates();
  q.CommitUpdates();
  EXPECT_EQ(Um("SELECT SITUACAO || '/' || FECHADO || '/' || NVL(ORIGEM, '-') || '/' || COMISSAO || '/' || MERCADO || '/' "
               "|| NVL(OBSERVACAO, '-') || '/' || PEDIDO_CLIENTE FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1"),
            "E/1/CA/0/I/Entregar pela manha/PC-1");
}


TEST_F(ListaPedidosTest, NewOrderAlertsFollowTheCompanysParameters) {
  Abre();
  struct Caso {
    const char* parametros;
    std::vector<std::string> caixas;
  };
  const std::string pendentes =
      "Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique para atualizar as infromações.";
  const std::string futura =
      "Atenção! Existem pedidos digitados em dias anteriores com data entrega futura, verifique os pedidos para "
      "evitar futuros problemas!";
  const Caso casos[] = {
      // The first order found (2) is delivered on 20/03 and its representative's own term is 3 days.
      {"CANCELAR_AUT_PEDIDOS = 1",
       {pendentes + " Não havendo atualizações o pedido será cancelado em 7 dias!", futura}},
      {"CANCELAR_AUT_PEDIDOS = 0", {pendentes, futura}},
      {"EMITIR_ALERTA_PEDIDO_PENDENTE = 0, EMITIR_ALERT_PEDIDO_DT_FUTURA = NULL", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.parametros);
    host->Execute(std::string("UPDATE TORVA_VEN.PARAMETROS SET ") + c.parametros + " WHERE CODIGO_EMPRESA = 1");
    lista->Q_Parametros->Close();
    ScriptedUser user(app);
    for (const std::string& caixa : c.caixas) user.ExpectBox(caixa);
    lista->verificaPedidoPedentes();
    lista->verificaPedidoEntregaFutura();
    user.VerifyDone();
  }
}

// The stock screen of the second library drives a list it owns and never shows.
TEST_F(ListaPedidosTest, HiddenListDrivenByTheStockScreen) {
  auto* dono = Create<TForm>(&app, "F_Dono");
  auto* oculta = Create<TF_DigitacaoPedido>(dono, "F_Oculta");
  stock::AbreListaNoPedido(*oculta, rtl::Variant(1), rtl::Variant(2), rtl::EncodeDate(2026, 3, 12));
  data::TQuery& q = *oculta->MainTable;
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("NUMERO_PEDIDO").AsInteger(), 5002);
  EXPECT_EQ(q.FieldByName("DATA").AsDateTime(), rtl::EncodeDate(2026, 3, 12));
  EXPECT_FALSE(oculta->Visible());
  ScriptedUser user(app);
  user.ExpectForm("F_DigitacaoPedidoDetalhe", [](FormUser& f) { f.Click("B_Sair"); });
  oculta->B_Altera->Click();
  user.VerifyDone();
  dono->Free();
}

TEST_F(ListaPedidosTest, ObservationTextsOfAnOrderAndOfANewOne) {
  Abre();
  data::TQuery& o = *lista->Q_Observacoes;
  o.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(950);
  o.Open();
  ASSERT_EQ(o.RecordCount(), 1);
  EXPECT_EQ(o.FieldByName("OBSERVACAO_FRETE").AsString(), " ");
  EXPECT_EQ(o.FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 950);
  o.Close();
  o.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(1);
  o.Open();
  EXPECT_EQ(o.FieldByName("OBSERVACAO").AsString(), "Entregar pela manha");
  o.Edit();
  o.FieldByName("OBSERVACAO_CERTIFICADO").SetAsString("Carga refrigerada");
  o.Post();  // applied at once, outside the header's save
  EXPECT_EQ(Um("SELECT OBSERVACAO_CERTIFICADO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1"), "Carga refrigerada");
  EXPECT_FALSE(o.UpdatesPending());
}

TEST_F(ListaPedidosTest, CompanyChoiceSearchesAndReadsThatCompanysParameters) {
  Abre();
  ScriptedUser user(app);
  user.On(*lista).SelectKey("ComboEmpresa", rtl::Variant(2));
  EXPECT_EQ(Pedidos(), (std::set<int>{21}));
  EXPECT_EQ(lista->Q_Parametros->FieldByName("FILTRO_DIGITACAO_PEDIDO").AsString(), "E");
  EXPECT_EQ(lista->view_PedidoNOME_CLIENTE->Caption, "Razão Social");  // set when the list opens
}

TEST_F(ListaPedidosTest, ParametersFollowTheSearchedCompanyWhenTheUserMayNotSeeIt) {
  // VEND_1 may see company 1 only; the session is on company 2.
  ActAs("VEND_1");
  host->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(2); END;");
  Abre();
  EXPECT_EQ(lista->ComboEmpresa->KeyValue().AsInteger(), 2);
  EXPECT_EQ(lista->ComboEmpresa->Text(), "");
  EXPECT_EQ(lista->vFiltro_digitacao_pedido, "E");  // company 2's, not the first listed company's
}

TEST_F(ListaPedidosTest, SearchBoxAids) {
  Abre();
  ScriptedUser user(app);
  FormUser tela = user.On(*lista);
  tela.Select("ComboOperador", "Contendo").Select("ComboCampo", "Cliente");
  EXPECT_TRUE(lista->pnCliente->Visible());
  EXPECT_FALSE(lista->pnRegiaoVenda->Visible());
  EXPECT_EQ(lista->ComboOperador->Text(), "=");
  tela.Type("Word_Search", "2").Leave();
  EXPECT_EQ(lista->lbCliente->Caption, "Jose da Silva");  // company 1 shows legal names
  tela.Select("ComboCampo", "Equipe de Venda").Type("Word_Search", "10").Leave();
  EXPECT_EQ(lista->lbEquipeVendas->Caption, "Equipe Varejo");
  tela.Select("ComboCampo", "Região de Venda").Type("Word_Search", "2").Leave();
  EXPECT_FALSE(lista->lbRegiaoVenda->Caption.empty());
  tela.Select("ComboCampo", "Número Pedido").Type("Word_Search", "5001");
  EXPECT_FALSE(lista->ComboPeriodo->Enabled());
  EXPECT_FALSE(lista->cbPendentes->Enabled());
  tela.Type("Word_Search", "").Press(VK_DELETE);
  EXPECT_TRUE(lista->ComboPeriodo->Enabled());
  tela.Select("ComboPeriodo", "Periodo Personalizado");
  EXPECT_TRUE(lista->pnData->Visible());
  EXPECT_EQ(lista->ActiveControl(), lista->Data);
}

// Enter or Tab in the search box searches, and so does "Localiza": each action once, whether the
// focus was in the box or not.
TEST_F(ListaPedidosTest, EachActionSearchesOnce) {
  Abre();
  ScriptedUser user(app);
  FormUser tela = user.On(*lista);
  lista->ComboPeriodo->SetItemIndex(EsteMes);
  tela.Select("ComboCampo", "Cliente");
  auto buscas = [&](const std::function<void()>& acao) {
    host->SetTracing(true);
    host->ClearTrace();
    acao();
    host->SetTracing(false);
    int n = 0;
    for (const std::string& sql : host->Trace()) n += sql.rfind("SELECT /*PRG# 0263*/ * FROM (", 0) == 0;
    return n;
  };
  EXPECT_EQ(buscas([&] { tela.Type("Word_Search", "2").Press(VK_RETURN); }), 1);
  EXPECT_EQ(buscas([&] { tela.Type("Word_Search", "2").Leave(); }), 1);
  EXPECT_EQ(buscas([&] { tela.Type("Word_Search", "2").Click("B_Localiza"); }), 1);
  EXPECT_EQ(buscas([&] { tela.Click("B_Localiza"); }), 1);
  EXPECT_EQ(Pedidos(), (std::set<int>{11}));
  user.VerifyDone();
}

TEST_F(ListaPedidosTest, StateBoxPreferencesAreSavedAndLoaded) {
  Abre();
  ScriptedUser user(app);
  lista->cbCancelados->SetChecked(false);
  user.ExpectBox("Deseja salvar as personalização de filtros da tela?", mrYes);
  lista->cxButton1->Click();
  user.VerifyDone();
  lista->Free();
  lista = nullptr;
  Abre();
  EXPECT_FALSE(lista->cbCancelados->Checked());
  EXPECT_TRUE(lista->cbPendentes->Checked());
}

// A new order row gets its id from the company's sequence and the header's defaults; only
// the occurrence row (with controlled numbering) reaches the database.
TEST_F(ListaPedidosTest, NewOrderDefaults) {
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET EMITIR_ALERTA_PEDIDO_PENDENTE = 0, EMITIR_ALERT_PEDIDO_DT_FUTURA = 0");
  AsOwner("CREATE SEQUENCE TORVA_VEN.SQ_PEDIDO_SUL START WITH 500");
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET SQ_PEDIDO = 'TORVA_VEN.SQ_PEDIDO_SUL' WHERE CODIGO_EMPRESA = 2");
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET SQ_PEDIDO = NULL WHERE CODIGO_EMPRESA = 1");
  host->Execute("UPDATE TORVA.CONFIG_TORVA SET CONTROLA_NUMERACAO_PEDIDO = 1");
  Abre();
  data::TQuery& q = *lista->MainTable;
  Busca(Hoje);
  // Company 1 numbers from the default sequence; the period starts tomorrow.
  lista->Data->SetDate(rtl::EncodeDate(2026, 3, 17));
  q.Insert();
  EXPECT_EQ(q.FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 100);
  EXPECT_EQ(q.FieldByName("NUMERO_PEDIDO").AsString(), "100");
  EXPECT_EQ(q.FieldByName("DATA_EMISSAO").AsDateTime(), rtl::EncodeDate(2026, 3, 17));
  EXPECT_EQ(q.FieldByName("DATA_CHEGADA").AsDateTime(), rtl::EncodeDate(2026, 3, 16));
  EXPECT_EQ(q.FieldByName("USUARIO_DIGITACAO").AsString(), "TESTE");
  EXPECT_EQ(q.FieldByName("SITUACAO").AsString() + q.FieldByName("MERCADO").AsString() +
                q.FieldByName("TIPO_FRETE").AsString(),
            "AIC");
  EXPECT_EQ(q.FieldByName("SITUACAO_PED").AsString(), "Incompleto");
  EXPECT_EQ(q.FieldByName("DESCRICAO_CARTAO_SITUACAO").AsString(), "Aguardando geração do link.");
  EXPECT_EQ(q.FieldByName("FECHADO").AsInteger(), 0);
  EXPECT_TRUE(q.FieldByName("ID_EQUIPE_VENDA").IsNull());
  EXPECT_EQ(Um("SELECT SEQUENCIAL_PEDIDO || '/' || CODIGO_EMPRESA || '/' || USUARIO_ULT_ALT_PEDIDO || '/' || "
               "STATUS_PEDIDO FROM TORVA_VEN.OCORRENCIA_PEDIDO"),
            "100/1/TESTE/0");
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100"), "0");
  q.Cancel();

  // Company 2 enters orders by sales team and has its own sequence.
  host->Execute("UPDATE TORVA.CONFIG_TORVA SET CONTROLA_NUMERACAO_PEDIDO = 0");
  ScriptedUser user(app);
  user.On(*lista).SelectKey("ComboEmpresa", rtl::Variant(2));
  lista->v_controla_numeracao_pedido = 0;
  lista->vFiltro_digitacao_pedido = lista->Q_Parametros->FieldByName("FILTRO_DIGITACAO_PEDIDO").AsString();
  user.On(*lista).Select("ComboCampo", "Equipe de Venda").Type("Word_Search", "10").Leave();
  q.Insert();
  EXPECT_EQ(q.FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 500);
  EXPECT_EQ(q.FieldByName("CODIGO_EMPRESA").AsInteger(), 2);
  EXPECT_EQ(q.FieldByName("CODIGO_EQUIPE_VENDA").AsString(), "10");
  EXPECT_EQ(q.FieldByName("ID_EQUIPE_VENDA").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("DESCRICAO_EQUIPE_VENDA").AsString(), "Equipe Varejo");
  EXPECT_EQ(q.FieldByName("CODIGO_MODALIDADE_FRETE").AsInteger(), 1);
  q.Cancel();
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.OCORRENCIA_PEDIDO"), "1");
}

// Each statement of a new order's defaults (with controlled numbering and both alerts on)
// fails in turn: no occurrence row and no order reach the database, and the row stays in
// insert in the dataset; through "Novo" the error reaches the error window and the list is
// left as it was, without a detail form.
TEST_F(ListaPedidosTest, AFailureAtAnyStatementOfANewOrdersDefaultsWritesNothing) {
  host->Execute("UPDATE TORVA.CONFIG_TORVA SET CONTROLA_NUMERACAO_PEDIDO = 1");
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET EMITIR_ALERTA_PEDIDO_PENDENTE = 1, EMITIR_ALERT_PEDIDO_DT_FUTURA = 1");
  Abre();
  Busca(Hoje);
  data::TQuery& q = *lista->MainTable;
  auto tabelas = [&] { return Conteudo(*host, {"TORVA_VEN.PEDIDO", "TORVA_VEN.OCORRENCIA_PEDIDO"}); };
  const std::vector<std::string> antes = tabelas();
  const ui::testing::BoxMatch pendentes{"Atenção! Existem pedidos pendentes", true};
  const ui::testing::BoxMatch futuros{"Atenção! Existem pedidos digitados em dias anteriores com data entrega futura", true};
  ScriptedUser user(app);
  user.ExpectBox(pendentes, mrOk);
  user.ExpectBox(futuros, mrOk);
  host->CountStatements();
  q.Insert();
  const std::int64_t n = host->StatementCount();
  host->ClearFailures();
  user.VerifyDone();
  q.Cancel();
  EXPECT_GE(n, 7);  // the sequence's name, two draws, the user, the clock, the occurrence, the alerts
  const std::vector<std::string> com_ocorrencia = tabelas();
  ASSERT_EQ(com_ocorrencia.size(), antes.size() + 1);
  host->Execute("DELETE FROM TORVA_VEN.OCORRENCIA_PEDIDO");
  for (std::int64_t i = 1; i <= n; ++i) {
    SCOPED_TRACE(i);
    host->FailStatement(i, 20001, "falha injetada");
    EXPECT_THROW(q.Insert(), rtl::EDatabaseError);  // the alerts show only once it is written
    user.VerifyDone();
    host->ClearFailures();
    EXPECT_EQ(q.State(), data::dsInsert);
    q.Cancel();
    EXPECT_FALSE(host->InTransaction());
    EXPECT_EQ(tabelas(), antes);
  }
  // The screen: the occurrence insert refused.
  host->FailOnTable("TORVA_VEN.OCORRENCIA_PEDIDO", 1, "unique constraint (TORVA_VEN.PK_OCORRENCIA_PEDIDO) violated");
  user.ExpectForm("F_Erro", [](FormUser& f) { f.Click("SpeedButton1"); });
  user.On(*lista).Click("B_Novo");
  user.VerifyDone();
  host->ClearFailures();
  EXPECT_EQ(lista->MainTable->State(), data::dsBrowse);
  EXPECT_EQ(F_DigitacaoPedidoDetalhe, nullptr);
  EXPECT_EQ(Pedidos(), kHoje);
  EXPECT_EQ(tabelas(), antes);
}

TEST_F(ListaPedidosTest, NewOrderWithoutItsSequenceLeavesNoRow) {
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET SQ_PEDIDO = 'TORVA_VEN.SQ_NAO_EXISTE' WHERE CODIGO_EMPRESA = 1");
  Abre();
  Busca(Hoje);
  ScriptedUser user(app);
  user.ExpectForm("F_Erro", [](FormUser& f) {
    EXPECT_NE(f.Text().find("Sequence TORVA_VEN.SQ_NAO_EXISTE não existe!"), std::string::npos) << f.Text();
    f.Click("SpeedButton1");
  });
  user.On(*lista).Click("B_Novo");
  user.VerifyDone();
  EXPECT_EQ(lista->MainTable->State(), data::dsBrowse);
  EXPECT_EQ(F_DigitacaoPedidoDetalhe, nullptr);
  EXPECT_EQ(Pedidos(), kHoje);
}
}  // namespace
}  // namespace orv::orders::test
