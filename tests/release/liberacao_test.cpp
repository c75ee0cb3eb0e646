// The price-release list and its record form on the release fixture (server clock on Monday
// 16/03/2026): the user's release ranges at every save, the save's other checks, the table price
// with its quantity steps, a new release's defaults, and an order item handed over (a new
// release and an existing one) as the order-detail form hands it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/U_DataModule_Library.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/testing/scripted_user.h"
#include "release/ConsultasLiberacao.h"
#include "release/U_LiberacaoPreco.h"
#include "release/U_LiberacaoPrecoDetalhe.h"
#include "tests/orders/fixture/outro_balconista.h"
#include "tests/release/fixture/liberacao_fixture.h"

namespace orv::release::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

struct Faixa {
  double minimo, maximo;
  const char* tipo;
};

class LiberacaoTest : public LiberacaoFixture {
 protected:
  void SetUp() override {
    LiberacaoFixture::SetUp();
    lista = Create<TF_LiberacaoPreco>(dono);
    F_LiberacaoPreco = lista;
    lista->DBLookupComboBox1->SetKeyValue(1);
    lista->B_LocalizaClick(nullptr);
  }
  void TearDown() override {
    lista->Free();
    LiberacaoFixture::TearDown();
  }
  // TESTE's ranges (and the permission to release outside them) become these.
  void Faixas(const std::vector<Faixa>& faixas, bool permite = false) {
    host->Execute("DELETE FROM TORVA_VEN.FAIXA_LIBERACAO_PRECO_USER");
    host->Execute("DELETE FROM TORVA_VEN.FAIXA_LIBERACAO_PRECO");
    int id = 0;
    for (const Faixa& f : faixas) {
      ++id;
      host->Execute("INSERT INTO TORVA_VEN.FAIXA_LIBERACAO_PRECO VALUES (" + std::to_string(id) + ", " +
                    std::to_string(f.minimo) + ", " + std::to_string(f.maximo) + ", '" + f.tipo + "')");
      host->Execute("INSERT INTO TORVA_VEN.FAIXA_LIBERACAO_PRECO_USER VALUES (" + std::to_string(id) + ", ' TESTE ')");
    }
    host->Execute(std::string("UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_PREC_FORA_FX_LIBERACAO = ") +
                  (permite ? "1" : "0") + " WHERE USERNAME = 'TESTE'");
  }
  data::TField& Campo(const char* nome) { return lista->MainTable->FieldByName(nome); }
  // A new release of the picanha on the company's latest usable release's terms (client 1,
  // representative 1, table 10, condition "AV"), at anterior and liberado.
  void NovaLiberacao(double anterior, double liberado) {
    lista->MainTable->Insert();
    Campo("SEQUENCIAL_PRODUTO").SetAsInteger(1);
    Campo("CODIGO_PRODUTO").SetAsInteger(1001);
    Campo("Preço Anterior").SetAsFloat(anterior);
    Campo("Preço Liberado").SetAsFloat(liberado);
  }
  TF_LiberacaoPreco* lista = nullptr;
};

// Posts with a scripted box: expects `mensagem` (none when empty).
std::string Posta(TApplication& app, data::TQuery& q, const std::string& mensagem) {
  ScriptedUser user(app);
  if (!mensagem.empty()) user.ExpectBox(mensagem, mrOk);
  try {
    q.Post();
    return "saved";
  } catch (const rtl::EAbort&) {
    return "refused";
  }
}

// ---- the release ranges at the save ------------------------------------------------------------

TEST_F(LiberacaoTest, TheSaveTestsTheDiscountAgainstTheUsersRanges) {
  const std::string sem_permissao = "Usuário não tem permissão para liberação de preço.";
  const std::string de = "Usuário não tem permissão de liberação de preço de ";
  struct Caso {
    const char* nome;
    std::vector<Faixa> faixas;
    bool permite;
    double anterior, liberado;
    std::string mensagem;  // empty: saved
    int fora;              // LIBERADO_PRECO_FORA_ALCADA once saved
    const char* usuario;   // "Usuário Liberação" once saved
  };
  const Caso casos[] = {
      {"the same price is no discount", {{0, 1, "P"}}, false, 100, 100, "", 0, "XX"},
      {"a higher price is no discount", {}, false, 100, 120, "", 0, "XX"},
      {"value on the upper bound", {{0, 5, "V"}}, false, 100, 95, "", 0, "TESTE"},
      {"percent on the lower bound", {{2, 5, "P"}}, false, 100, 98, "", 0, "TESTE"},
      {"10.004 % counts as 10.00", {{0, 10, "P"}}, false, 100, 89.996, "", 0, "TESTE"},
      {"the value range holds 4.00 though 4 % passes the percent range", {{0, 5, "V"}, {0.5, 2, "P"}}, false, 100, 96,
       "", 0, "TESTE"},
      {"outside, last range in percent", {{0, 2, "P"}}, false, 100, 90, de + "10%", 0, ""},
      {"outside, last range in value", {{0, 2, "P"}, {3, 5, "V"}}, false, 100, 90, de + "R$ 90.0000", 0, ""},
      {"outside with the permission", {{0, 2, "P"}}, true, 100, 90, "", 1, "TESTE"},
      {"no range, no permission", {}, false, 100, 99, sem_permissao, 0, ""},
      {"no range, with the permission", {}, true, 100, 1, "", 1, "TESTE"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Faixas(c.faixas, c.permite);
    NovaLiberacao(c.anterior, c.liberado);
    Campo("Usuário Liberação").SetAsString("XX");
    const std::string r = Posta(app, *lista->MainTable, c.mensagem);
    if (c.mensagem.empty()) {
      ASSERT_EQ(r, "saved");
      EXPECT_EQ(Campo("LIBERADO_PRECO_FORA_ALCADA").AsInteger(), c.fora);
      EXPECT_EQ(Campo("Usuário Liberação").AsString(), c.usuario);
    } else {
      EXPECT_EQ(r, "refused");
      EXPECT_EQ(lista->MainTable->State(), data::dsInsert) << "the release stays in edit";
    }
    lista->MainTable->CancelUpdates();
  }
}

// A discount inside a range accepts the release at once: the table, condition and quantity
// checks do not run and the previous price stays as it was. The same discount outside the
// ranges, with the permission, reaches them.
TEST_F(LiberacaoTest, ADiscountInsideARangeSkipsTheTableConditionAndQuantityChecks) {
  auto na_tabela_por_quantidade = [&] {
    NovaLiberacao(210, 200);  // table 20 prices by the quantity sold; no expected quantity
    Campo("SEQUENCIAL_TABELA_PRECO").SetAsInteger(2);
    Campo("Número Tabela").SetAsInteger(20);
    Campo("VARIACAO_UNIDADE_VENDIDA").SetAsInteger(1);
    Campo("SEQUENCIAL_CONDICAO_PAGAMENTO").SetAsInteger(2);
  };
  Faixas({{0, 10, "P"}});
  na_tabela_por_quantidade();
  EXPECT_EQ(Posta(app, *lista->MainTable, ""), "saved");
  EXPECT_DOUBLE_EQ(Campo("Preço Anterior").AsFloat(), 210) << "not refreshed";
  lista->MainTable->CancelUpdates();

  Faixas({{0, 1, "P"}}, true);
  na_tabela_por_quantidade();
  EXPECT_EQ(Posta(app, *lista->MainTable,
                  "A Tabela de Preço informada exige que seja informado a Quantidade Prevista. Por favor verifique."),
            "refused");
  EXPECT_DOUBLE_EQ(Campo("Preço Anterior").AsFloat(), 180) << "the table's, 10 % table discount, first step";
  EXPECT_EQ(Campo("LIBERADO_PRECO_FORA_ALCADA").AsInteger(), 1);
  lista->MainTable->CancelUpdates();
}

TEST_F(LiberacaoTest, TheSavesOtherChecksEachRefuseWithTheirMessage) {
  Faixas({}, true);  // every price passes the ranges (outside them, by permission)
  struct Caso {
    const char* nome;
    std::function<void()> muda;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"inactive client", [&] { Campo("CODIGO_ENTIDADE_CLIENTE").SetAsInteger(102); },
       "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
      {"client code no entity carries", [&] { Campo("CODIGO_ENTIDADE_CLIENTE").SetAsInteger(999); },
       "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
      {"inactive representative", [&] { Campo("CODIGO_ENTIDADE_REPRESENTANTE").SetAsInteger(111); },
       "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
      {"no product", [&] { Campo("SEQUENCIAL_PRODUTO").Clear(); }, "Não foi informado o produto. Por favor, verifique!"},
      {"no released price", [&] { Campo("Preço Liberado").Clear(); },
       "Não foi informado o Preço Liberado. Por favor, verifique!"},
      {"table number unknown", [&] { Campo("Número Tabela").SetAsInteger(77); },
       "Tabela de Preço não existente ou não permitida para a empresa selecionada! "},
      {"condition the client's situation does not allow on a 'CA' table",
       [&] {
         Campo("SEQUENCIAL_TABELA_PRECO").SetAsInteger(2);
         Campo("Número Tabela").SetAsInteger(20);
         Campo("SEQUENCIAL_CONDICAO_PAGAMENTO").SetAsInteger(3);
       },
       "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    NovaLiberacao(100, 90);
    c.muda();
    EXPECT_EQ(Posta(app, *lista->MainTable, c.mensagem), "refused");
    lista->MainTable->CancelUpdates();
  }
  // A unit-price table takes no condition: the one it carried is dropped; the table's own
  // price replaces the previous price of a new release.
  NovaLiberacao(100, 90);
  ASSERT_EQ(Campo("SEQUENCIAL_CONDICAO_PAGAMENTO").AsInteger(), 2);
  EXPECT_EQ(Posta(app, *lista->MainTable, ""), "saved");
  EXPECT_TRUE(Campo("SEQUENCIAL_CONDICAO_PAGAMENTO").IsNull());
  EXPECT_DOUBLE_EQ(Campo("Preço Anterior").AsFloat(), 100);
  EXPECT_DOUBLE_EQ(Campo("PRECO_CUSTO_ANTERIOR").AsFloat(), 70);
  lista->MainTable->CancelUpdates();

  // Tables per company: table number 10 of company 2 is table 5, and 20 is not one of its own.
  lista->DBLookupComboBox1->SetKeyValue(2);
  lista->B_LocalizaClick(nullptr);
  NovaLiberacao(100, 90);
  EXPECT_EQ(Campo("CODIGO_EMPRESA").AsInteger(), 2);
  Campo("Número Tabela").SetAsInteger(20);
  Campo("SEQUENCIAL_TABELA_PRECO").SetAsInteger(2);
  EXPECT_EQ(Posta(app, *lista->MainTable, "Tabela de Preço não existente ou não permitida para a empresa selecionada! "),
            "refused");
  lista->MainTable->CancelUpdates();
}

// ---- list, defaults --------------------------------------------------------------------------

TEST_F(LiberacaoTest, TheListShowsACompanysReleasesNewestFirstAndANewReleaseStartsFromItsLatestUsableOne) {
  std::vector<int> ids;
  for (lista->MainTable->First(); !lista->MainTable->Eof(); lista->MainTable->Next())
    ids.push_back(Campo("ID_LIBERACAO_PRECO").AsInteger());
  EXPECT_EQ(ids, (std::vector<int>{102, 101}));
  EXPECT_EQ(lista->DBLookupComboBox1->ListItems(),
            (std::vector<std::string>{"( 01) Frigorifico Modelo Ltda", "( 02) Frigorifico Modelo Filial Sul Ltda"}));
  lista->MainTable->First();
  EXPECT_EQ(Campo("Preço Liberado").DisplayText(), "85.0000");

  lista->MainTable->Insert();
  EXPECT_EQ(Campo("ID_LIBERACAO_PRECO").AsInteger(), 1);  // the sequence's next value
  EXPECT_EQ(Campo("CODIGO_EMPRESA").AsInteger(), 1);
  EXPECT_EQ(Campo("Data").AsDateTime(), rtl::EncodeDate(2026, 3, 16));
  EXPECT_EQ(Campo("Usuário Liberação").AsString(), "TESTE");
  for (const char* zero : {"ALTERA_COMISSAO", "ALTERA_PRECO_CUSTO", "VENDA_LIBERADA", "REDE"})
    EXPECT_EQ(Campo(zero).AsInteger(), 0) << zero;
  // Release 102 is newer but on a cancelled table: release 101's terms are copied, and only them.
  EXPECT_EQ(Campo("CODIGO_ENTIDADE_CLIENTE").AsInteger(), 101);
  EXPECT_EQ(Campo("Cliente").AsString(), "Bom Preco");
  EXPECT_EQ(Campo("Representante").AsString(), "Joao");
  EXPECT_EQ(Campo("Número Tabela").AsInteger(), 10);
  EXPECT_EQ(Campo("CODIGO_CONDICAO_PAGAMENTO").AsString(), "AV");
  EXPECT_TRUE(Campo("SEQUENCIAL_PRODUTO").IsNull());
  EXPECT_TRUE(Campo("Preço Liberado").IsNull());
  lista->MainTable->Cancel();

  // A company without releases starts empty.
  lista->DBLookupComboBox1->SetKeyValue(2);
  lista->B_LocalizaClick(nullptr);
  host->Execute("DELETE FROM TORVA_VEN.LIBERACAO_PRECO WHERE CODIGO_EMPRESA = 2");
  lista->MainTable->Insert();
  EXPECT_TRUE(Campo("CODIGO_CLIENTE").IsNull());
  EXPECT_EQ(Campo("CODIGO_EMPRESA").AsInteger(), 2);
  lista->MainTable->Cancel();
}

// ---- the table price ---------------------------------------------------------------------------

TEST_F(LiberacaoTest, TheTablePriceFollowsTheQuantityStepsTheTableDiscountAndTheCondition) {
  struct Caso {
    const char* nome;
    double tabela, produto, condicao, unidade;
    std::optional<double> preco;
  };
  const Caso casos[] = {
      {"step 1 at 0", 2, 1, 0, 0, 180},  // 200 less the table's 10 %
      {"step 1 on its bound", 2, 1, 0, 100, 180},
      {"step 2 just above", 2, 1, 0, 101, 170},
      {"step 2 beyond its bound: no third step", 2, 1, 0, 800, 170},
      {"condition: 2 % surcharge, 1 % discount limit", 2, 1, 1, 101, 171.7},
      {"a table that does not vary: its undiscounted price", 1, 1, 2, 500, 100},
      {"no price of the product", 1, 3, 0, 0, std::nullopt},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::optional<TPrecoTabela> p = BuscaPrecoTabela(c.tabela, c.produto, c.condicao, c.unidade);
    ASSERT_EQ(p.has_value(), c.preco.has_value());
    if (p) {
      EXPECT_NEAR(p->PRECO, *c.preco, 1e-9);
    }
  }
  const std::optional<TPrecoTabela> p = BuscaPrecoTabela(1, 1, 0, 0);
  EXPECT_DOUBLE_EQ(p->PRECO_CUSTO, 70);
  EXPECT_EQ(p->VENDA_LIBERADA, 1);
}

// ---- an order item handed over -----------------------------------------------------------------

// The item the order-detail form hands over for a new release.
TLiberacaoTelaPedido Item() {
  TLiberacaoTelaPedido r;
  r.CODIGO_CLIENTE = 101;
  r.CODIGO_EMPRESA = 1;
  r.CODIGO_REPRESENTANTE = 110;
  r.SEQUENCIAL_TABELA_PRECO = 99;  // not read
  r.NUMERO_TABELA = 20;
  r.CODIGO_PRODUTO = 1001;
  r.PRECO_LIBERADO = 165;
  r.DATA = rtl::EncodeDate(2026, 3, 16);
  r.PESO_MINIMO_LIBERACAO = 150;
  r.SEQUENCIAL_CONDICAO_PAGAMENTO = 1;
  r.CODIGO_CONDICAO_PAGAMENTO = "28DD";
  r.SEQUENCIAL_ITEM_PEDIDO = 77;
  return r;
}

TEST_F(LiberacaoTest, AnOrderItemBecomesANewReleaseWithTheFieldsTheOrderFixesDisabled) {
  Faixas({{0, 10, "P"}});
  TF_LiberacaoPrecoDetalhe& detalhe = *lista->Detalhe();
  detalhe.vLiberacaoTelaPedido.assign(1, Item());
  {
    ScriptedUser user(app);
    user.ExpectForm("F_LiberacaoPrecoDetalhe", [&](FormUser& f) {
      EXPECT_EQ(Campo("Representante").AsString(), "Joao");
      EXPECT_EQ(Campo("CODIGO_REPRESENTANTE").AsInteger(), 1);
      EXPECT_EQ(Campo("Cliente").AsString(), "Bom Preco");
      EXPECT_EQ(Campo("SEQUENCIAL_TABELA_PRECO").AsInteger(), 2);
      EXPECT_EQ(Campo("Tabela Preço").AsString(), "Tabela Atacado");
      EXPECT_EQ(Campo("Condição Pagamento").AsString(), "28 dias");
      EXPECT_EQ(Campo("Produto").AsString(), "PICANHA");
      // 150 kg takes the second step: 180 - 10, plus 2 % less 1 % of the condition.
      EXPECT_NEAR(Campo("Preço Anterior").AsFloat(), 171.7, 1e-9);
      EXPECT_DOUBLE_EQ(Campo("PRECO_CUSTO_ANTERIOR").AsFloat(), 150);
      EXPECT_DOUBLE_EQ(Campo("Preço Liberado").AsFloat(), 165);
      EXPECT_DOUBLE_EQ(Campo("PESO_MINIMO_LIBERACAO").AsFloat(), 150);
      EXPECT_EQ(Campo("VENDA_LIBERADA").AsInteger(), 0);
      for (const char* fixo : {"DBEdit3", "DBEdit1", "DBEdit5", "DBEdit6", "DBEdit2", "DBEdit9", "AdrockDBDateTimeEdit1",
                               "SpeedButton2", "SpeedButton8", "SpeedButton3", "SpeedButton4", "SpeedButton1", "B_Novo"})
        EXPECT_FALSE(f.Get<TControl>(fixo).Enabled()) << fixo;
      for (const char* livre : {"DBEdit4", "DBChk_VendaLiberada", "ckhLiberarRede", "AdrockDBCheckBox1", "cxDBCheckBox1"})
        EXPECT_TRUE(f.Get<TControl>(livre).Enabled()) << livre;
      f.Type("DBEdit4", "166").Click("B_Grava");
    });
    lista->B_NovoClick(lista->B_Novo);
  }
  detalhe.vLiberacaoTelaPedido.clear();
  EXPECT_EQ(Um("SELECT CODIGO_EMPRESA || '/' || CODIGO_CLIENTE || '/' || CODIGO_REPRESENTANTE || '/' ||"
                " SEQUENCIAL_TABELA_PRECO || '/' || SEQUENCIAL_CONDICAO_PAGAMENTO || '/' || SEQUENCIAL_PRODUTO || '/' ||"
                " PRECO_ANTERIOR || '/' || PRECO_LIBERADO || '/' || TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') || '/' ||"
                " PESO_MINIMO_LIBERACAO || '/' || SEQUENCIAL_ITEM_PEDIDO || '/' || LIBERADO_PRECO_FORA_ALCADA || '/' ||"
                " USUARIO FROM TORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = 1"),
            "1/1/1/2/1/1/171.7/166/16/03/2026/150/77/0/TESTE");
  EXPECT_FALSE(host->InTransaction());
}

TEST_F(LiberacaoTest, AnExistingReleaseOfTheItemTakesOnlyTheItemsPrice) {
  Faixas({{0, 10, "P"}});
  TLiberacaoTelaPedido r;
  r.PRECO_LIBERADO = 37;
  lista->Detalhe()->vLiberacaoTelaPedido.assign(1, r);
  ASSERT_TRUE(lista->MainTable->Locate("ID_LIBERACAO_PRECO", 101));
  const std::vector<std::string> antes = Conteudo({"TORVA_VEN.LIBERACAO_PRECO"});
  {
    ScriptedUser user(app);
    user.ExpectForm("F_LiberacaoPrecoDetalhe", [&](FormUser& f) {
      EXPECT_DOUBLE_EQ(Campo("Preço Liberado").AsFloat(), 37);
      EXPECT_EQ(Campo("Produto").AsString(), "COSTELA");
      EXPECT_FALSE(f.Get<TControl>("DBEdit1").Enabled());
      EXPECT_TRUE(f.Get<TControl>("DBEdit4").Enabled());
      EXPECT_TRUE(f.Get<TControl>("B_Novo").Enabled()) << "only a new release's hand-over closes it";
      f.Click("B_Grava");
    });
    lista->B_NovoClick(lista->B_Altera);
  }
  lista->Detalhe()->vLiberacaoTelaPedido.clear();
  EXPECT_EQ(Um("SELECT PRECO_LIBERADO || '/' || PRECO_ANTERIOR || '/' || SEQUENCIAL_PRODUTO || '/' || CODIGO_CLIENTE"
               " FROM TORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = 101"),
            "37/40/2/1");
  const std::vector<std::string> depois = Conteudo({"TORVA_VEN.LIBERACAO_PRECO"});
  EXPECT_EQ(depois.size(), antes.size()) << "no release added";
}

// On a unit-price table the table exit closes and clears the condition before the fill reaches
// it; the expected quantity is kept though the table does not vary.
TEST_F(LiberacaoTest, AHandOverOnAUnitPriceTableLeavesTheConditionEmpty) {
  Faixas({{0, 10, "P"}});
  TLiberacaoTelaPedido r = Item();
  r.NUMERO_TABELA = 10;
  r.PRECO_LIBERADO = 95;
  lista->Detalhe()->vLiberacaoTelaPedido.assign(1, r);
  {
    ScriptedUser user(app);
    user.ExpectForm("F_LiberacaoPrecoDetalhe", [&](FormUser& f) {
      EXPECT_TRUE(Campo("CODIGO_CONDICAO_PAGAMENTO").IsNull());
      EXPECT_TRUE(f.Get<TDBEdit>("DBEdit6").ReadOnly);
      EXPECT_DOUBLE_EQ(Campo("Preço Anterior").AsFloat(), 100);
      EXPECT_DOUBLE_EQ(Campo("PESO_MINIMO_LIBERACAO").AsFloat(), 150);
      f.Click("B_Grava");
    });
    lista->B_NovoClick(lista->B_Novo);
  }
  EXPECT_EQ(Um("SELECT NVL(TO_CHAR(SEQUENCIAL_CONDICAO_PAGAMENTO), 'null') || '/' || PESO_MINIMO_LIBERACAO"
               " FROM TORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = 1"),
            "null/150");
}

// A refused field during the hand-over stops the fill with its message; the form opens with what
// the order fixes closed, and nothing is written without the user's save.
TEST_F(LiberacaoTest, AHandOverThatAFieldRefusesWritesNothing) {
  TLiberacaoTelaPedido r = Item();
  r.CODIGO_CLIENTE = 102;
  lista->Detalhe()->vLiberacaoTelaPedido.assign(1, r);
  const std::vector<std::string> antes = Conteudo({"TORVA_VEN.LIBERACAO_PRECO"});
  {
    ScriptedUser user(app);
    user.ExpectBox("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", mrOk);
    user.ExpectForm("F_LiberacaoPrecoDetalhe", [&](FormUser& f) {
      EXPECT_FALSE(f.Get<TControl>("DBEdit1").Enabled());
      EXPECT_FALSE(f.Get<TControl>("B_Novo").Enabled());
      user.ExpectBox("Dados alterados. Deseja gravar o registro?", mrNo);
      f.Click("B_Sair");
    });
    lista->B_NovoClick(lista->B_Novo);
  }
  EXPECT_EQ(Conteudo({"TORVA_VEN.LIBERACAO_PRECO"}), antes);
  EXPECT_EQ(lista->MainTable->State(), data::dsBrowse);
}

// Shown, the list opens an order item's release only to be looked at; a free release, or one the
// hidden list opens for the order, can be changed.
TEST_F(LiberacaoTest, AnOrderItemsReleaseOpenedFromTheShownListCanOnlyBeLookedAt) {
  host->Execute("UPDATE TORVA_VEN.LIBERACAO_PRECO SET SEQUENCIAL_ITEM_PEDIDO = 11 WHERE ID_LIBERACAO_PRECO = 101");
  struct Caso {
    const char* nome;
    bool mostrada;
    int id;
    bool paineis;
  };
  for (const Caso& c : {Caso{"shown, an item's release", true, 101, false}, Caso{"shown, a free release", true, 102, true},
                        Caso{"hidden, an item's release", false, 101, true}}) {
    SCOPED_TRACE(c.nome);
    lista->SetVisible(c.mostrada);
    lista->B_LocalizaClick(nullptr);
    ASSERT_TRUE(lista->MainTable->Locate("ID_LIBERACAO_PRECO", c.id));
    ScriptedUser user(app);
    user.ExpectForm("F_LiberacaoPrecoDetalhe", [&](FormUser& f) {
      for (const char* painel : {"Panel1", "Panel2", "Panel3"})
        EXPECT_EQ(f.Get<TControl>(painel).Enabled(), c.paineis) << painel;
      f.Click("B_Sair");
    });
    lista->B_NovoClick(lista->DBGrid1);
    user.VerifyDone();
  }
  lista->Hide();
}

// ---- the record form's own exits and warnings ------------------------------------------------

TEST_F(LiberacaoTest, TheRecordFormLooksUpProposesAndWarnsEarly) {
  Faixas({{0, 2, "P"}});
  ScriptedUser user(app);
  user.ExpectForm("F_LiberacaoPrecoDetalhe", [&](FormUser& f) {
    // A client with several tables gets its default one, and its situation's one condition
    // that the table allows... table 10 is 'UN': any condition of the situation, the main one.
    f.Type("DBEdit3", "110").Leave();
    f.Type("DBEdit1", "101").Leave();
    EXPECT_EQ(Campo("Número Tabela").AsInteger(), 10);
    EXPECT_EQ(Campo("CODIGO_CONDICAO_PAGAMENTO").AsString(), "28DD");
    // Unknown codes are refused and the focus stays.
    user.ExpectBox("Cliente não cadastrado!", mrOk);
    f.Type("DBEdit1", "104").Leave();
    EXPECT_TRUE(f.Get<TWinControl>("DBEdit1").Focused());
    f.Type("DBEdit1", "101");
    f.Type("DBEdit2", "1001").Leave();  // the product exit runs the date exit: the table price
    EXPECT_DOUBLE_EQ(Campo("Preço Anterior").AsFloat(), 100);
    // 10 % below: outside 0-2 %, warned at once, nothing aborted.
    user.ExpectBox("Usuário não tem permissão de liberação de preço de 10%", mrOk);
    f.Type("DBEdit4", "90").Leave();
    EXPECT_DOUBLE_EQ(Campo("Preço Liberado").AsFloat(), 90);
    // The save refuses it the same way.
    user.ExpectBox("Usuário não tem permissão de liberação de preço de 10%", mrOk);
    f.Click("B_Grava");
    EXPECT_TRUE(f.Form().Visible());
    f.Type("DBEdit4", "99").Click("B_Grava");
  });
  lista->B_NovoClick(lista->B_Novo);
  user.VerifyDone();
  EXPECT_EQ(Um("SELECT PRECO_LIBERADO FROM TORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = 1"), "99");
}

// Another clerk saves orders while the release's save refuses the price and while the form
// asks about the changed record: the save's checks ask before anything holds the database (his
// session waits for no lock).
class LiberacaoDoisUsuariosTest : public LiberacaoTest {
 protected:
  void SetUp() override {
    NoArquivo();
    LiberacaoTest::SetUp();
  }
};

TEST_F(LiberacaoDoisUsuariosTest, AnotherClerkSavesWhileTheReleasesSaveRefusesAndAsks) {
  Faixas({{0, 2, "P"}});
  orders::test::TOutroBalconista outro(arquivo);
  auto salva = [&] { EXPECT_NO_THROW(outro.GravaPedido()); };
  ScriptedUser user(app);
  user.ExpectForm("F_LiberacaoPrecoDetalhe", [&](FormUser& f) {
    user.ExpectBox("Usuário não tem permissão de liberação de preço de 10%", mrOk);
    f.Type("DBEdit2", "1001").Leave().Type("DBEdit4", "90").Leave();
    user.ExpectBox(BoxMatch{"Usuário não tem permissão de liberação de preço de 10%"}, mrOk, salva);
    f.Click("B_Grava");
    EXPECT_TRUE(f.Form().Visible());
    f.Type("DBEdit4", "99").Leave();
    user.ExpectBox(BoxMatch{"Dados alterados. Deseja gravar o registro?"}, mrYes, salva);
    f.Click("B_Sair");
  });
  lista->B_NovoClick(lista->B_Novo);
  user.VerifyDone();
  EXPECT_EQ(outro.Gravados(), 2);
  EXPECT_EQ(Um("SELECT PRECO_LIBERADO FROM TORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = 1"), "99");
  EXPECT_FALSE(host->InTransaction());
}

// A client without tables of its own gets the representative's only table; with two or more,
// none is proposed.
TEST_F(LiberacaoTest, TheRepresentativesOnlyTableIsProposedWhenTheClientHasNone) {
  data::TQuery& t = *lista->MainTable;
  TF_LiberacaoPrecoDetalhe& d = *lista->Detalhe();
  d.MainTable = &t;
  t.Insert();
  for (const char* campo : {"CODIGO_CLIENTE", "Número Tabela", "SEQUENCIAL_TABELA_PRECO", "Tabela Preço"})
    Campo(campo).Clear();
  Campo("CODIGO_CLIENTE").SetAsInteger(3);
  Campo("CODIGO_REPRESENTANTE").SetAsInteger(2);
  d.SugereTabelaPreco();
  EXPECT_EQ(Campo("Número Tabela").AsInteger(), 30);
  Campo("Número Tabela").Clear();
  Campo("CODIGO_REPRESENTANTE").SetAsInteger(1);  // tables 10, 20 and 50
  d.SugereTabelaPreco();
  EXPECT_TRUE(Campo("Número Tabela").IsNull());
  t.Cancel();
}

// Each search offers its rows (the SQL runs on the fixture), and its choice goes into the field
// with the field's exit; F3 in an edit opens its search while the button is enabled.
TEST_F(LiberacaoTest, TheRecordFormsSearchesOfferTheirRowsAndTakeTheChoice) {
  auto primeira_coluna = [](framework::TF_PesquisaGlobal5& d) {
    std::vector<std::string> v;
    data::TQuery& q = *d.Query;
    for (q.First(); !q.Eof(); q.Next()) v.push_back(q.Fields(0).AsString());
    q.First();
    return v;
  };
  struct Caso {
    const char* botao;
    std::vector<std::string> linhas;  // first column, in the dialog's order
    const char* campo;
    std::string escolhido;  // the field's value once the first row is chosen
    const char* caixa = "";  // what its exit then says
  };
  const Caso casos[] = {
      {"SpeedButton2", {"110", "111"}, "CODIGO_ENTIDADE_REPRESENTANTE", "110"},
      // by trade name: the inactive one first, refused by the exit, its code kept
      {"SpeedButton8", {"102", "101", "103"}, "CODIGO_ENTIDADE_CLIENTE", "102",
       "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
      {"SpeedButton3", {"10", "20", "50"}, "Número Tabela", "10"},
      {"SpeedButton4", {"28 dias", "A vista"}, "CODIGO_CONDICAO_PAGAMENTO", "28DD"},
      {"SpeedButton1", {"1001", "1002"}, "CODIGO_PRODUTO", "1001"},
  };
  Faixas({}, true);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.botao);
    ScriptedUser user(app);
    user.ExpectForm("F_LiberacaoPrecoDetalhe", [&](FormUser& f) {
      user.ExpectForm("F_PesquisaGlobal5", [&](FormUser& p) {
        EXPECT_EQ(primeira_coluna(dynamic_cast<framework::TF_PesquisaGlobal5&>(p.Form())), c.linhas);
        p.Click("B_OK");
      });
      if (*c.caixa) user.ExpectBox(c.caixa, mrOk);
      if (c.botao == std::string("SpeedButton1")) {
        f.Focus("DBEdit2").Press(VK_F3);  // F3 clicks the button
      } else {
        f.Click(c.botao);
      }
      EXPECT_EQ(Campo(c.campo).AsString(), c.escolhido);
      if (*c.caixa) f.Type("DBEdit1", "101");  // leaving runs the exit again: a valid client first
      user.ExpectBox("Dados alterados. Deseja gravar o registro?", mrNo);
      f.Click("B_Sair");
    });
    lista->B_NovoClick(lista->B_Novo);
    user.VerifyDone();
  }
}

// ---- a failure at any statement of a save ----------------------------------------------------

TEST_F(LiberacaoTest, AFailureAtAnyStatementOfASaveOrADeleteWritesNothing) {
  Faixas({}, true);  // outside the ranges by permission: every check runs
  auto grava = [&](std::int64_t falha) -> std::int64_t {
    std::int64_t n = 0;
    ScriptedUser user(app);
    user.ExpectForm("F_LiberacaoPrecoDetalhe", [&](FormUser& f) {
      f.Type("DBEdit2", "1001").Leave().Type("DBEdit4", "90").Leave();
      Arma(user, falha);
      f.Click("B_Grava");
      n = Desarma();
      if (falha == 0) return;
      EXPECT_TRUE(f.Form().Visible());
      user.ExpectBox("Dados alterados. Deseja gravar o registro?", mrNo);
      f.Click("B_Sair");
    });
    lista->B_NovoClick(lista->B_Novo);
    user.VerifyDone();
    return n;
  };
  const std::vector<std::string> antes = Conteudo({"TORVA_VEN.LIBERACAO_PRECO"});
  const std::int64_t n = grava(0);
  EXPECT_GE(n, 8);  // the checks' reads, the insert
  EXPECT_NE(Conteudo({"TORVA_VEN.LIBERACAO_PRECO"}), antes);
  host->Execute("DELETE FROM TORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO < 100");
  lista->B_LocalizaClick(nullptr);
  for (std::int64_t i = 1; i <= n; ++i) {
    SCOPED_TRACE(i);
    grava(i);
    EXPECT_EQ(Conteudo({"TORVA_VEN.LIBERACAO_PRECO"}), antes);
    EXPECT_FALSE(host->InTransaction());
  }
  // Deleting: the confirmation, then the delete fails.
  ASSERT_TRUE(lista->MainTable->Locate("ID_LIBERACAO_PRECO", 101));
  host->FailOnTable("TORVA_VEN.LIBERACAO_PRECO", 20001, "falha injetada");
  {
    ScriptedUser user(app);
    user.ExpectBox("Deseja excluir registro?", mrYes);
    EXPECT_THROW(lista->B_NovoClick(lista->B_Exclui), rtl::EDatabaseError);
  }
  host->ClearFailures();
  EXPECT_EQ(Conteudo({"TORVA_VEN.LIBERACAO_PRECO"}), antes);
  EXPECT_FALSE(host->InTransaction());
}

}  // namespace
}  // namespace orv::release::test
