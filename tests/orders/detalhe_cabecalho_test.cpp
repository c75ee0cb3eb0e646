// The order-detail form's header fields: client, representative and sales team, category and
// price table, payment condition and charge type, delivery, discounts, section, port,
// remittance and freight, the return invoice, and the first item asked for on a complete
// new header. Refusals show their message, stop the exit and write nothing.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/U_DataModule_Library.h"
#include "framework/U_RotinasGerais.h"
#include "platform/ui/keys.h"
#include "tests/orders/fixture/detalhe_fixture.h"

namespace orv::orders::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;

using Lista_ = std::vector<std::string>;

class CabecalhoDetalheTest : public DetalheFixture {
 protected:
  // Leaves a new order without saving it.
  void Sai(ScriptedUser& user, FormUser& f) {
    user.ExpectBox(BoxMatch{"Dados alterados. Deseja gravar o registro?"}, mrNo);
    f.Click("B_Sair");
  }
  // What a refused exit must leave: nothing written, the row still being inserted.
  void NadaGravado(TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_EQ(lista->MainTable->State(), data::dsInsert);
    EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO"), "24");
    EXPECT_FALSE(host->InTransaction());
    (void)d;
  }
  // Empties the field as a user does (select all, delete); the focus stays in it.
  void Limpa(FormUser& f, const char* campo) { f.Type(campo, "").Press(VK_DELETE); }
  // The agent, then the client, typed and left as a user does.
  void AgenteCliente(FormUser& f, const char* agente, const char* cliente) {
    f.Type("DBEdit1", agente).Leave();
    f.Type("DBEdit4", cliente).Leave();
  }
};

// ---- client -----------------------------------------------------------------------------------

TEST_F(CabecalhoDetalheTest, ClientSearchListsFollowTheOrderEntryMode) {
  // Client 3 also has a deleted link to representative 2.
  host->Execute("INSERT INTO TORVA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE, DATA_EXCLUSAO,"
                " USUARIO_EXCLUSAO) VALUES (3, 2, SYSDATE, 'TORVA')");
  struct Caso {
    const char* nome;
    const char* modo;
    std::optional<int> representante;  // the order's representative (none: cleared)
    int regiao;                        // the order's region (0: none)
    Lista_ clientes;                   // by trade name
  };
  const Caso casos[] = {
      {"region mode, no representative: every linked client", "R", std::nullopt, 0, {"1010", "1011", "1012"}},
      {"region mode, the representative's regions", "R", 2, 0, {"1011"}},
      {"region mode, the order's region", "R", 1, 1, {"1010", "1012"}},
      {"team mode, the representative's live links", "E", 2, 0, {"1011"}},
      {"free mode, no representative", "X", std::nullopt, 0, {"1010", "1011", "1012"}},
      {"free mode, the representative's live links", "X", 1, 0, {"1010", "1011", "1012"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    host->Execute(std::string("UPDATE TORVA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = '") + c.modo +
                  "' WHERE CODIGO_EMPRESA = 1");
    ScriptedUser user(app);
    Lista_ vistos;
    Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
      if (c.representante) {
        d.CampoPedido("CODIGO_REPRESENTANTE").SetAsInteger(*c.representante);
        d.CampoPedido("CODIGO_ENTIDADE_REPRESENTANTE").SetAsInteger(*c.representante == 1 ? 1020 : 1021);
      } else {
        d.CampoPedido("CODIGO_REPRESENTANTE").Clear();
        d.CampoPedido("CODIGO_ENTIDADE_REPRESENTANTE").Clear();
      }
      if (c.regiao != 0) d.CampoPedido("SEQUENCIAL_REGIAO_VENDA").SetAsInteger(c.regiao);
      else d.CampoPedido("SEQUENCIAL_REGIAO_VENDA").Clear();
      Pesquisa(user, &vistos, 1, std::nullopt);
      f.Click("B_Cliente");
      EXPECT_TRUE(d.CampoPedido("CODIGO_ENTIDADE_CLIENTE").IsNull());  // cancelled: nothing
      Sai(user, f);
    });
    user.VerifyDone();
    EXPECT_EQ(vistos, c.clientes);
  }
}

TEST_F(CabecalhoDetalheTest, ChosenClientFillsTheHeaderDefaults) {
  ScriptedUser user(app);
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    f.Type("DBEdit1", "1020").Leave();
    EXPECT_TRUE(d.Agente_OK);
    // Region mode with a representative and no region: the client exit runs at once.
    Pesquisa(user, nullptr, 1, "1010");
    f.Click("B_Cliente");
    EXPECT_EQ(d.CampoPedido("CODIGO_CLIENTE").AsInteger(), 1);
    EXPECT_EQ(d.CampoPedido("NOME_CLIENTE").AsString(), "Supermercado Bom Preco Ltda");
    EXPECT_EQ(d.CampoPedido("SEQUENCIAL_REGIAO_VENDA").AsInteger(), 1);
    EXPECT_EQ(d.CampoPedido("REGIAO_VENDA").AsString(), "Grande Sao Paulo");
    EXPECT_TRUE(d.Cliente_OK);
    // The defaults of the commercial terms.
    EXPECT_EQ(d.CampoPedido("SEQUENCIAL_CATEGORIA_PEDIDO").AsInteger(), 1);
    EXPECT_EQ(d.CampoPedido("DESCRICAO_CATEGORIA").AsString(), "Venda");
    EXPECT_TRUE(d.Categoria_OK);
    EXPECT_EQ(d.CampoPedido("NUMERO_TABELA").AsInteger(), 100);
    EXPECT_TRUE(d.TabelaPreco_OK);
    EXPECT_EQ(d.CampoPedido("CODIGO_CONDICAO_PAGAMENTO").AsString(), "28DD");  // the principal one, proposed
    EXPECT_EQ(d.CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").AsInteger(), 1);
    EXPECT_FALSE(d.CondicaoPagamento_OK);
    EXPECT_TRUE(d.DBEdit6->Enabled());
    EXPECT_EQ(d.CampoPedido("ID_ESPECIE_COBRANCA").AsInteger(), 1);  // the client's only one, locked
    EXPECT_EQ(d.CampoPedido("DESCRICAO_ESPECIE_COBRANCA").AsString(), "Boleto Bancario");
    EXPECT_EQ(d.CampoPedido("DESCR_VALOR_MIN_PARCELA").AsString(), "1,500.50") << "the user's separators";
    EXPECT_TRUE(d.EspeciePagamento_OK);
    EXPECT_FALSE(d.DBEdit11->Enabled());
    EXPECT_FALSE(d.B_EspeciePagamento->Enabled());
    EXPECT_FALSE(d.Tab_Exp->TabVisible);
    EXPECT_EQ(d.Label20->Caption, "Limite p/ Pedido");
    EXPECT_EQ(d.vUf_Cliente, "SP");
    // The condition is still open: nothing asks for the first item yet.
    EXPECT_TRUE(viz.chamadas.empty());
    Sai(user, f);
  });
  user.VerifyDone();
}

// Each check of the client exit shows its message, stops and writes nothing.
TEST_F(CabecalhoDetalheTest, ClientExitChecksRefuseWithTheirMessages) {
  struct Caso {
    const char* nome;
    std::vector<std::string> preparo;
    const char* agente;  // typed first ("" clears it, "=" keeps the connected one)
    const char* cliente;
    BoxMatch mensagem;
    bool limpa_cliente;  // the client field is emptied
  };
  const Caso casos[] = {
      {"team mode: a client of another representative",
       {"UPDATE TORVA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'X' WHERE CODIGO_EMPRESA = 1"},
       "1021", "1010", {"Este Cliente não é deste Representante!", false, mtWarning}, false},
      {"region mode: a client outside the representative's regions",
       {"DELETE FROM TORVA_FIN.REGIAO_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 1 AND SEQUENCIAL_REGIAO_VENDA = 2"},
       "1020", "1011",
       {"Este Cliente não é deste Representante ou o Cliente não pertence a Região de Venda informada!", false, mtWarning},
       true},
      {"no agent: a client without region",
       {"UPDATE TORVA_FIN.CLIENTE SET SEQUENCIAL_REGIAO_VENDA = NULL WHERE CODIGO_CLIENTE = 1"},
       "", "1010",
       {" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe uma "
        "região \r na tela de seleção de pedidos.",
        false, mtInformation},
       false},
      {"no agent: an entity without client row reads client 0, without region",
       {"INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (30, 1030, 'Sem Cliente', 1)"},
       "", "1030",
       {" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe uma "
        "região \r na tela de seleção de pedidos.",
        false, mtInformation},
       false},
      {"no agent: nobody serves the client's region",
       {"DELETE FROM TORVA_FIN.REGIAO_REPRESENTANTE WHERE SEQUENCIAL_REGIAO_VENDA = 1"},
       "", "1010", {"Não existe Representante relacionado com este cliente!", false, mtWarning}, false},
      {"the entity's postal code missing",
       {"UPDATE TORVA_VEN.ENTIDADE SET CEP = NULL WHERE ID_ENTIDADE = 10"},
       "1020", "1010", {"Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!", false, mtWarning},
       false},
      {"the entity's postal code without city",
       {"UPDATE TORVA_VEN.ENTIDADE SET CEP = '01999-000' WHERE ID_ENTIDADE = 10"},
       "1020", "1010",
       {"Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: 01999-000", false,
        mtWarning},
       false},
      {"the city without its statistics-institute code",
       {"UPDATE TORVA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = NULL WHERE ID_CIDADE = 1"},
       "1020", "1010",
       {"Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: 1 - Sao Paulo", false,
        mtWarning},
       false},
      {"the client row's own postal code missing",
       {"UPDATE TORVA_FIN.CLIENTE SET CEP = NULL WHERE CODIGO_CLIENTE = 1"},
       "1020", "1010",
       {"Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!", false, mtWarning},
       false},
      {"an inactive client entity",
       {"UPDATE TORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 10"},
       "1020", "1010",
       {"Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", false, mtError},
       false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TearDown();
    SetUp();
    for (const std::string& sql : c.preparo) host->Execute(sql);
    ScriptedUser user(app);
    Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
      if (std::string(c.agente) == "") Limpa(f, "DBEdit1");
      else if (std::string(c.agente) != "=") f.Type("DBEdit1", c.agente).Leave();
      user.ExpectBox(c.mensagem, mrOk);
      f.Type("DBEdit4", c.cliente).Leave();
      user.VerifyDone();
      EXPECT_EQ(d.DBEdit4->Text().empty(), c.limpa_cliente);
      // The representative checks give the client field back the focus.
      if (c.mensagem.text.find("Representante") != std::string::npos) EXPECT_EQ(d.ActiveControl(), d.DBEdit4);
      NadaGravado(d);
      Limpa(f, "DBEdit4");
      Sai(user, f);
    });
    user.VerifyDone();
  }
}

// The postal-code check reads the client's own entity: an entity whose code happens to be the
// client code is not the client's.
TEST_F(CabecalhoDetalheTest, PostalCodeCheckReadsTheClientsOwnEntity) {
  host->Execute("INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CEP, ATIVA)"
                " VALUES (31, 1, 'Codigo igual ao do cliente', NULL, 1)");
  ScriptedUser user(app);
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    AgenteCliente(f, "1020", "1010");
    EXPECT_TRUE(d.Cliente_OK);
    EXPECT_EQ(d.CampoPedido("CODIGO_CLIENTE").AsInteger(), 1);
    Sai(user, f);
  });
  user.VerifyDone();
}

TEST_F(CabecalhoDetalheTest, EmptyClientFieldClearsTheClientWithoutMessage) {
  ScriptedUser user(app);
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    AgenteCliente(f, "1020", "1010");
    Limpa(f, "DBEdit4");
    f.Leave();
    EXPECT_TRUE(d.CampoPedido("CODIGO_CLIENTE").IsNull());
    EXPECT_TRUE(d.CampoPedido("NOME_CLIENTE").IsNull());
    EXPECT_EQ(d.vUf_Cliente, "");
    Sai(user, f);
  });
  user.VerifyDone();
}

TEST_F(CabecalhoDetalheTest, ForeignClientShowsTheExportTab) {
  host->Execute("UPDATE TORVA_FIN.CLIENTE SET UF = 'EX' WHERE CODIGO_CLIENTE = 1");
  ScriptedUser user(app);
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    AgenteCliente(f, "1020", "1010");
    EXPECT_TRUE(d.Tab_Exp->TabVisible);
    // The port: its search lists every port and its exit shows the description.
    f.SelectTab("PageControl1", "Tab_Exp");
    Pesquisa(user, nullptr, 1, "1");
    f.Click("b_porto");
    EXPECT_EQ(d.CampoPedido("SEQUENCIAL_PORTO").AsInteger(), 1);
    EXPECT_EQ(d.CampoPedido("DESCRICAO_PORTO").AsString(), "Porto de Santos");
    Sai(user, f);
  });
  user.VerifyDone();
}

// ---- representative and sales team ------------------------------------------------------------

TEST_F(CabecalhoDetalheTest, RepresentativeRulesPerMode) {
  struct Caso {
    const char* nome;
    std::vector<std::string> preparo;
    int regiao;  // the order's region before the agent is typed (0: none)
    const char* agente;
    std::optional<BoxMatch> mensagem;
  };
  const Caso casos[] = {
      {"region mode: a representative outside the user's regions",
       {"DELETE FROM TORVA_FIN.REGIAO_USUARIO WHERE USUARIO = 'TESTE' AND SEQUENCIAL_REGIAO_VENDA = 2",
        "UPDATE TORVA_RH.FUNCIONARIO SET VISUALIZAR_PEDIDOS = 0 WHERE USERNAME = 'TESTE'"},
       0, "1021",
       BoxMatch{"Este representante não está relacionado com pelo menos uma região de venda ou \rnão há permissões nas "
                "regiões de venda para o usuário ! ",
                false, mtWarning}},
      {"region mode: the order's region is not the representative's (user sees every region)", {}, 1, "1021",
       BoxMatch{"Este representante não está relacionado com a região de venda ou \rnão há permissões na região de "
                "venda para o usuário ! ",
                false, mtWarning}},
      {"region mode: the order's region is not the representative's (user's own regions)",
       {"UPDATE TORVA_RH.FUNCIONARIO SET VISUALIZAR_PEDIDOS = 0 WHERE USERNAME = 'TESTE'"}, 1, "1021",
       BoxMatch{"Este representante não está relacionado com pelo a região de venda ou \rnão há permissões nas região "
                "de venda para o usuário ! ",
                false, mtWarning}},
      {"team mode: a representative of no team of the user",
       {"UPDATE TORVA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'E' WHERE CODIGO_EMPRESA = 1",
        "UPDATE TORVA_FIN.REPRESENTANTE SET TIPO_AGENTE = 'S' WHERE CODIGO_REPRESENTANTE = 1"},
       0, "1021",
       BoxMatch{"Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !", false,
                mtWarning}},
      {"free mode: any representative", {"UPDATE TORVA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'X'"}, 0, "1021",
       std::nullopt},
      {"free mode: an inactive representative",
       {"UPDATE TORVA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'X'",
        "UPDATE TORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 21"},
       0, "1021",
       BoxMatch{"Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", false,
                mtError}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TearDown();
    SetUp();
    for (const std::string& sql : c.preparo) host->Execute(sql);
    ScriptedUser user(app);
    Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
      if (c.regiao != 0) d.CampoPedido("SEQUENCIAL_REGIAO_VENDA").SetAsInteger(c.regiao);
      if (c.mensagem) user.ExpectBox(*c.mensagem, mrOk);
      f.Type("DBEdit1", c.agente).Leave();
      user.VerifyDone();
      if (c.mensagem) {
        EXPECT_EQ(d.ActiveControl(), d.DBEdit1);
        NadaGravado(d);
        Limpa(f, "DBEdit1");
      } else {
        EXPECT_EQ(d.CampoPedido("CODIGO_REPRESENTANTE").AsInteger(), 2);
        EXPECT_EQ(d.CampoPedido("NOME_FANTASIA_REPRESENTANTE").AsString(), "Vend Um");
        EXPECT_EQ(d.CampoPedido("FORMA_PEDIDO").AsString(), "PV");
        EXPECT_TRUE(d.Agente_OK);
      }
      Sai(user, f);
    });
    user.VerifyDone();
  }
}

TEST_F(CabecalhoDetalheTest, ClearingTheRepresentativeClearsItsValues) {
  ScriptedUser user(app);
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    f.Type("DBEdit1", "1020").Leave();
    ASSERT_TRUE(d.Agente_OK);
    Limpa(f, "DBEdit1");
    f.Leave();
    EXPECT_TRUE(d.CampoPedido("CODIGO_REPRESENTANTE").IsNull());
    EXPECT_TRUE(d.CampoPedido("NOME_FANTASIA_REPRESENTANTE").IsNull());
    EXPECT_TRUE(d.CampoPedido("FORMA_PEDIDO").IsNull());
    EXPECT_FALSE(d.Agente_OK);
    Sai(user, f);
  });
  user.VerifyDone();
}

TEST_F(CabecalhoDetalheTest, SalesTeamOfTheRepresentative) {
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'E' WHERE CODIGO_EMPRESA = 1");
  host->Execute("UPDATE TORVA_FIN.REPRESENTANTE SET TIPO_AGENTE = 'S' WHERE CODIGO_REPRESENTANTE = 1");
  host->Execute("INSERT INTO TORVA_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (2, 20, 'Equipe Atacado')");
  host->Execute("INSERT INTO TORVA_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA, USERNAME, VISUALIZA_PEDIDO_EQUIPE) VALUES (2, 'TESTE', 0)");
  host->Execute("INSERT INTO TORVA_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE) VALUES (2, 1)");
  host->Execute("INSERT INTO TORVA_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE) VALUES (2, 2)");
  ScriptedUser user(app);
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    // Representative 1 is in both of the user's teams: no default team.
    EXPECT_EQ(d.BuscaEquipeVendaPadrao(1), "");
    EXPECT_TRUE(d.CampoPedido("CODIGO_EQUIPE_VENDA").IsNull());
    // Representative 2 only in team 20: that one; code 0 matches every member.
    EXPECT_EQ(d.BuscaEquipeVendaPadrao(2), "20");
    EXPECT_EQ(d.BuscaEquipeVendaPadrao(0), "");
    // The team search lists the user's teams by description; a choice fills the team.
    Lista_ equipes;
    Pesquisa(user, &equipes, 1, "10");
    f.Click("b_EquipeVenda");
    EXPECT_EQ(equipes, (Lista_{"20", "10"}));
    EXPECT_EQ(d.CampoPedido("DESCRICAO_EQUIPE_VENDA").AsString(), "Equipe Varejo");
    EXPECT_EQ(d.CampoPedido("ID_EQUIPE_VENDA").AsInteger(), 1);
    // Representative 2 is not in team 10.
    user.ExpectBox(BoxMatch{"Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !"},
                   mrOk);
    f.Type("DBEdit1", "1021").Leave();
    user.VerifyDone();
    f.Type("DBEdit1", "1020").Leave();
    // Without a team any team of the user is accepted, and the representative's single team
    // is filled in.
    d.CampoPedido("CODIGO_EQUIPE_VENDA").Clear();
    f.Type("DBEdit1", "1021").Leave();
    EXPECT_EQ(d.CampoPedido("CODIGO_EQUIPE_VENDA").AsString(), "20");
    EXPECT_EQ(d.CampoPedido("DESCRICAO_EQUIPE_VENDA").AsString(), "Equipe Atacado");
    // A team code of none of the user's teams clears its description and id, without message.
    f.Type("dbEquipeVenda", "99").Focus("DBEdit4");
    EXPECT_EQ(d.CampoPedido("CODIGO_EQUIPE_VENDA").AsString(), "99");
    EXPECT_TRUE(d.CampoPedido("DESCRICAO_EQUIPE_VENDA").IsNull());
    EXPECT_TRUE(d.CampoPedido("ID_EQUIPE_VENDA").IsNull());
    Sai(user, f);
  });
  user.VerifyDone();
}

// ---- category and price table -----------------------------------------------------------------

TEST_F(CabecalhoDetalheTest, CategoryModesListAndDefaultInTheirOrder) {
  struct Caso {
    int modo;
    Lista_ lista;   // the search's codes, in order
    int padrao;     // the default the client exit sets
  };
  // Representative 1: 1 (its default), 2; client 1: 2 (its default), 3.
  const Caso casos[] = {
      {0, {"1", "2"}, 1},
      {1, {"2", "3"}, 2},
      {2, {"1", "2", "2", "3"}, 1},
      {3, {"2", "3", "1", "2"}, 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modo);
    host->Execute("UPDATE TORVA_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = " + std::to_string(c.modo) +
                  " WHERE CODIGO_EMPRESA = 1");
    ScriptedUser user(app);
    Lista_ vistos;
    Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
      EXPECT_EQ(d.vFiltroCategoriaVenda, c.modo);
      if (c.padrao == 3) user.ExpectBox(BoxMatch{"", true}, mrOk);
      AgenteCliente(f, "1020", "1010");
      EXPECT_EQ(d.CampoPedido("SEQUENCIAL_CATEGORIA_PEDIDO").AsInteger(), c.padrao);
      Pesquisa(user, &vistos, 1, std::nullopt);
      f.Click("B_Categoria");
      Sai(user, f);
    });
    user.VerifyDone();
    EXPECT_EQ(vistos, c.lista);
  }
}

TEST_F(CabecalhoDetalheTest, CategoryExitRefusesAForeignCategoryAndAsksForTheReturnInvoice) {
  ScriptedUser user(app);
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    AgenteCliente(f, "1020", "1010");
    // Category 3 is the client's, not the representative's (mode 0).
    user.ExpectBox(BoxMatch{"Categoria não localizada! Verifique se a Categoria pertence a este Cliente ou "
                            "Representante, ou se está ativa!",
                            false, mtWarning},
                   mrOk);
    f.Type("DBEdit3", "3").Leave();
    user.VerifyDone();
    EXPECT_FALSE(d.Categoria_OK);
    EXPECT_EQ(d.ActiveControl(), d.DBEdit3);
    NadaGravado(d);
    Limpa(f, "DBEdit3");
    Sai(user, f);
  });
  user.VerifyDone();
  // In mode 1 it is the client's: its return invoice is asked for.
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    AgenteCliente(f, "1020", "1010");
    f.Type("DBEdit3", "3").Leave();
    EXPECT_TRUE(d.Categoria_OK);
    EXPECT_TRUE(d.pnlNotaDevolucao->Visible());
    EXPECT_FALSE(d.NotaDevolucao_Ok);
    // Back to a category that does not: the panel goes and the return invoice is cleared.
    d.CampoPedido("NOTA_DEVOLUCAO").SetAsInteger(5);
    f.Type("DBEdit3", "2").Leave();
    EXPECT_FALSE(d.pnlNotaDevolucao->Visible());
    EXPECT_TRUE(d.NotaDevolucao_Ok);
    EXPECT_TRUE(d.CampoPedido("NOTA_DEVOLUCAO").IsNull());
    Sai(user, f);
  });
  user.VerifyDone();
}

TEST_F(CabecalhoDetalheTest, BlockedAndForeignPriceTablesAreRefused) {
  struct Caso {
    const char* nome;
    std::vector<std::string> preparo;
    const char* cliente;
    const char* tabela;
    std::optional<std::string> mensagem;
  };
  const char* const kBloqueada = "Não é possível realizar esta operação com uma Tabela Bloqueada!";
  const char* const kAlheia = "Essa Tabela de Preço não pertence ao Cliente ou ao Representante!";
  const Caso casos[] = {
      {"the client's own table", {}, "1010", "100", std::nullopt},
      {"a representative's table for a client with tables of its own", {}, "1010", "200", kAlheia},
      {"a representative's table for a client without tables", {}, "1011", "200", std::nullopt},
      {"a table of nobody", {}, "1011", "300", kAlheia},
      {"a table last blocked",
       {"INSERT INTO TORVA_VEN.OCORRENCIA_TABELA_PRECO VALUES (1, 1, TO_DATE('01/03/2026', 'DD/MM/YYYY'), 'L')",
        "INSERT INTO TORVA_VEN.OCORRENCIA_TABELA_PRECO VALUES (2, 1, TO_DATE('10/03/2026', 'DD/MM/YYYY'), 'B')"},
       "1010", "100", kBloqueada},
      {"a table blocked and released again",
       {"INSERT INTO TORVA_VEN.OCORRENCIA_TABELA_PRECO VALUES (1, 1, TO_DATE('01/03/2026', 'DD/MM/YYYY'), 'B')",
        "INSERT INTO TORVA_VEN.OCORRENCIA_TABELA_PRECO VALUES (2, 1, TO_DATE('10/03/2026', 'DD/MM/YYYY'), 'L')"},
       "1010", "100", std::nullopt},
      {"per-company tables: a table of another company",
       {"UPDATE TORVA_VEN.PARAMETROS SET TABELA_PRECO_DESCENTRALIZADA = 1",
        "UPDATE TORVA_VEN.TABELA_PRECO SET CODIGO_EMPRESA = 2 WHERE SEQUENCIAL_TABELA_PRECO = 2"},
       "1011", "200", kAlheia},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TearDown();
    SetUp();
    for (const std::string& sql : c.preparo) host->Execute(sql);
    ScriptedUser user(app);
    Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
      AgenteCliente(f, "1020", c.cliente);
      d.CampoPedido("NUMERO_TABELA").Clear();
      if (c.mensagem) user.ExpectBox(BoxMatch{*c.mensagem, false, mtWarning}, mrOk);
      f.Type("DBEdit5", c.tabela).Leave();
      user.VerifyDone();
      if (c.mensagem) {
        EXPECT_EQ(d.ActiveControl(), d.DBEdit5);
        NadaGravado(d);
        Limpa(f, "DBEdit5");
      } else {
        EXPECT_TRUE(d.TabelaPreco_OK);
        EXPECT_FALSE(d.CampoPedido("DESCRICAO_TABELA_PRECO").AsString().empty());
      }
      Sai(user, f);
    });
    user.VerifyDone();
  }
}

TEST_F(CabecalhoDetalheTest, PriceTableSearchListsTheClientsTablesOrElseTheRepresentatives) {
  ScriptedUser user(app);
  Lista_ do_cliente, do_representante;
  // The item form's list: the five columns, here the tables' numbers.
  auto numeros = [](const std::string& sql) {
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().SetText(sql);
    q->Open();
    Lista_ n;
    for (q->First(); !q->Eof(); q->Next()) n.push_back(q->FieldByName("NUMERO_TABELA").AsString());
    for (const char* c : {"DESCRICAO", "SEQUENCIAL_TABELA_PRECO", "VARIACAO_UNIDADE_VENDIDA", "TIPO_QTDE_NEGOCIADA"})
      EXPECT_NE(q->FindField(c), nullptr) << c;
    return n;
  };
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    AgenteCliente(f, "1020", "1010");
    Pesquisa(user, &do_cliente, 2, std::nullopt);
    f.Click("B_TabelaPreco");
    EXPECT_EQ(numeros(d.alimentaSqlTabelaPreco("I")), (Lista_{"100"}));
    AgenteCliente(f, "1020", "1011");
    EXPECT_EQ(numeros(d.alimentaSqlTabelaPreco("I")), (Lista_{"100", "200"}));
    Pesquisa(user, &do_representante, 2, "200");
    f.Click("B_TabelaPreco");
    EXPECT_EQ(d.CampoPedido("NUMERO_TABELA").AsInteger(), 200);
    EXPECT_EQ(d.CampoPedido("TIPO_PRECO").AsString(), "CA");
    EXPECT_TRUE(lista->vExibirQtdeNegociadaMixProduto);  // table 200 negotiates the product mix
    EXPECT_TRUE(d.cxGridItensDBTVUNIDADES_VENDIDAS->Visible);
    Sai(user, f);
  });
  user.VerifyDone();
  EXPECT_EQ(do_cliente, (Lista_{"100"}));
  EXPECT_EQ(do_representante, (Lista_{"100", "200"}));
}

// ---- payment condition and charge type --------------------------------------------------------

TEST_F(CabecalhoDetalheTest, PaymentConditionDefaults) {
  struct Caso {
    const char* nome;
    std::vector<std::string> preparo;
    const char* condicao;  // proposed
    bool travada;          // the field locked and the condition accepted
  };
  const Caso casos[] = {
      {"several conditions: the principal one proposed", {}, "28DD", false},
      {"one condition valid for the table: locked",
       {"DELETE FROM TORVA_FIN.CONDICAO_SITUACAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO <> 2 AND SEQUENCIAL_SITUACAO_CLIENTE = 1"},
       "AV", true},
      {"several conditions and no principal one: none proposed",
       {"UPDATE TORVA_FIN.CONDICAO_SITUACAO SET PRINCIPAL = 0"}, "", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TearDown();
    SetUp();
    for (const std::string& sql : c.preparo) host->Execute(sql);
    ScriptedUser user(app);
    Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
      AgenteCliente(f, "1020", "1010");
      EXPECT_EQ(d.CampoPedido("CODIGO_CONDICAO_PAGAMENTO").AsString(), c.condicao);
      EXPECT_EQ(d.CondicaoPagamento_OK, c.travada);
      EXPECT_EQ(d.DBEdit6->Enabled(), !c.travada);
      EXPECT_EQ(d.DBEdit6->Color, c.travada ? clMenu : clWindow);
      Sai(user, f);
    });
    user.VerifyDone();
  }
}

TEST_F(CabecalhoDetalheTest, PaymentConditionExitRefusals) {
  struct Caso {
    const char* nome;
    const char* cliente;
    const char* tabela;
    const char* condicao;
    std::optional<BoxMatch> mensagem;
  };
  const BoxMatch nao_autorizada{"Esta Condição de Pagamento não é autorizada para este Cliente!", false, mtError};
  const Caso casos[] = {
      {"a code 0 is ignored", "1010", "100", "0", std::nullopt},
      {"a code that does not exist", "1010", "100", "XX", nao_autorizada},
      {"a condition without instalments", "1010", "100", "SP", nao_autorizada},
      {"a condition of another situation", "1012", "100", "28DD", nao_autorizada},
      {"a condition not of the table", "1011", "200", "28DD",
       BoxMatch{"Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !", false, mtWarning}},
      {"a condition of the table", "1011", "200", "AV", std::nullopt},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ScriptedUser user(app);
    Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
      AgenteCliente(f, "1020", c.cliente);
      if (d.CampoPedido("NUMERO_TABELA").AsString() != c.tabela) f.Type("DBEdit5", c.tabela).Leave();
      d.CondicaoPagamento_OK = false;
      if (c.mensagem) user.ExpectBox(*c.mensagem, mrOk);
      f.Type("DBEdit6", c.condicao).Leave();
      user.VerifyDone();
      EXPECT_EQ(d.CondicaoPagamento_OK, !c.mensagem && std::string(c.condicao) != "0");
      if (c.mensagem) {
        NadaGravado(d);
        Limpa(f, "DBEdit6");
      }
      Sai(user, f);
    });
    user.VerifyDone();
  }
}

TEST_F(CabecalhoDetalheTest, ChargeTypeDefaults) {
  struct Caso {
    const char* nome;
    std::vector<std::string> preparo;
    const char* cliente;
    std::optional<int> especie;  // proposed
    bool travada;                // field locked
  };
  const Caso casos[] = {
      {"the client's only charge type, locked", {}, "1010", 1, true},
      {"several of the client's and none default: the representative's single one",
       {"DELETE FROM TORVA_FIN.ESPECIE_COBRANCA_REPRES WHERE CODIGO_REPRESENTANTE = 1 AND ID_ESPECIE_COBRANCA = 2"},
       "1011", 1, false},
      {"several of the client's, one default: the default proposed",
       {"UPDATE TORVA_FIN.ESPECIE_COBRANCA_CLIENTE SET PADRAO = 1 WHERE CODIGO_CLIENTE = 2 AND ID_ESPECIE_COBRANCA = 2"},
       "1011", 2, false},
      {"several of the client's and of the representative's: none", {}, "1011", std::nullopt, false},
      {"none of the client's: the representative's single one, locked",
       {"DELETE FROM TORVA_FIN.ESPECIE_COBRANCA_REPRES WHERE CODIGO_REPRESENTANTE = 1 AND ID_ESPECIE_COBRANCA = 2"},
       "1012", 1, true},
      {"none of the client's, charge type by sale: the company default, locked",
       {"UPDATE TORVA_VEN.PARAMETROS SET BUSCA_ESPECIE_COBRANCA_VENDA = 1, ID_ESPECIE_COBRANCA_PADRAO = 2"},
       "1012", 2, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TearDown();
    SetUp();
    for (const std::string& sql : c.preparo) host->Execute(sql);
    ScriptedUser user(app);
    Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
      AgenteCliente(f, "1020", c.cliente);
      if (c.especie) EXPECT_EQ(d.CampoPedido("ID_ESPECIE_COBRANCA").AsInteger(), *c.especie);
      else EXPECT_TRUE(d.CampoPedido("ID_ESPECIE_COBRANCA").IsNull());
      EXPECT_EQ(!d.B_EspeciePagamento->Enabled(), c.travada);
      Sai(user, f);
    });
    user.VerifyDone();
  }
}

TEST_F(CabecalhoDetalheTest, DefaultChargeTypeOfASale) {
  ScriptedUser user(app);
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    // The client's own first; without, its latest invoiced order of the category; else the
    // company's default.
    EXPECT_EQ(d.buscaEspecieCobrancaPadrao(1, 1, 1, 1), 1);
    host->Execute("UPDATE TORVA_VEN.PARAMETROS SET ID_ESPECIE_COBRANCA_PADRAO = 3 WHERE CODIGO_EMPRESA = 1");
    lista->Q_Parametros->Close();
    lista->Q_Parametros->Open();
    EXPECT_EQ(d.buscaEspecieCobrancaPadrao(1, 3, 1, 1), 3);
    host->Execute("UPDATE TORVA_VEN.PEDIDO SET CODIGO_CLIENTE = 3, SITUACAO = 'F', ID_ESPECIE_COBRANCA = 2,"
                  " DATA_CRIACAO = SYSDATE WHERE SEQUENCIAL_PEDIDO = 2");
    EXPECT_EQ(d.buscaEspecieCobrancaPadrao(1, 3, 1, 1), 2);
    EXPECT_EQ(d.buscaEspecieCobrancaPadrao(1, 3, 2, 1), 3);  // another category
    Sai(user, f);
  });
  user.VerifyDone();
}

TEST_F(CabecalhoDetalheTest, ChargeTypeExitRefusalsAndTheCardPanel) {
  struct Caso {
    const char* nome;
    std::vector<std::string> preparo;
    const char* cliente;
    const char* especie;
    std::optional<std::string> mensagem;
  };
  const Caso casos[] = {
      {"not the client's", {}, "1011", "3", "Essa Espécie Cobrança não é autorizada para este Cliente!"},
      {"not allowed with the condition",
       {"INSERT INTO TORVA_FIN.ESPECIE_COBRANCA_CONDICAO VALUES (1, 1)",
        "INSERT INTO TORVA_FIN.ESPECIE_COBRANCA_CONDICAO VALUES (2, 1)"},
       "1011", "1", "Essa Espécie Cobrança não localizada ou não permitida para a Condição de Pagamento!"},
      {"a client without charge types: not the representative's", {}, "1012", "3",
       "Essa Espécie Cobrança não é deste Representante!"},
      {"one of the client's", {}, "1011", "1", std::nullopt},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TearDown();
    SetUp();
    for (const std::string& sql : c.preparo) host->Execute(sql);
    ScriptedUser user(app);
    Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
      AgenteCliente(f, "1020", c.cliente);
      if (d.CampoPedido("NUMERO_TABELA").IsNull()) f.Type("DBEdit5", "100").Leave();
      f.Type("DBEdit6", "AV").Leave();
      if (c.mensagem) user.ExpectBox(BoxMatch{*c.mensagem, false, mtWarning}, mrOk);
      f.Type("DBEdit11", c.especie).Leave();
      user.VerifyDone();
      EXPECT_EQ(d.EspeciePagamento_OK, !c.mensagem);
      if (c.mensagem) {
        NadaGravado(d);
        Limpa(f, "DBEdit11");
      } else {
        EXPECT_EQ(d.ActiveControl(), d.CheckBox1);
      }
      Sai(user, f);
    });
    user.VerifyDone();
  }
  // A card charge type shows the payment panel, waiting for its link.
  ScriptedUser user(app);
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    AgenteCliente(f, "1020", "1011");
    f.Type("DBEdit5", "100").Leave();
    f.Type("DBEdit6", "28DD").Leave();
    f.Type("DBEdit11", "2").Leave();
    EXPECT_EQ(d.CampoPedido("TIPO_ESPECIE_COBRANCA").AsString(), "CT");
    EXPECT_TRUE(d.pnlSituacaoPagamento->Visible());
    EXPECT_EQ(d.CampoPedido("DESCRICAO_CARTAO_SITUACAO").AsString(), "Aguardando geração do link.");
    Sai(user, f);
  });
  user.VerifyDone();
}

TEST_F(CabecalhoDetalheTest, ChargeTypeSearchListsTheClientsOrTheRepresentatives) {
  ScriptedUser user(app);
  Lista_ cliente, representante;
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    AgenteCliente(f, "1020", "1011");
    f.Type("DBEdit5", "100").Leave();
    f.Type("DBEdit6", "28DD").Leave();
    Pesquisa(user, &cliente, 2, "2");
    f.Click("B_EspeciePagamento");
    EXPECT_EQ(d.CampoPedido("ID_ESPECIE_COBRANCA").AsInteger(), 2);
    // A representative without charge types allowed for the condition.
    d.especie_pagamento_cliente = 0;
    host->Execute("INSERT INTO TORVA_FIN.ESPECIE_COBRANCA_CONDICAO VALUES (1, 2)");
    host->Execute("INSERT INTO TORVA_FIN.ESPECIE_COBRANCA_CONDICAO VALUES (2, 2)");
    user.ExpectBox(BoxMatch{"As Espécies de Cobrança permitidas neste Representante não estão cadastradas na Condição, "
                            "verifique!",
                            false, mtWarning},
                   mrOk);
    f.Click("B_EspeciePagamento");
    user.VerifyDone();
    Limpa(f, "DBEdit11");
    Sai(user, f);
  });
  user.VerifyDone();
  EXPECT_EQ(cliente, (Lista_{"1", "2"}));
}

// ---- discounts, delivery, freight, remittance, return invoice ---------------------------------

TEST_F(CabecalhoDetalheTest, DiscountTabPerFlagsPackageValuesAndSuframa) {
  host->Execute("INSERT INTO TORVA_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, SEQUENCIAL_CATEGORIA_PEDIDO, DESTINO,"
                " ALIQUOTA, DESCONTO_SUFRAMA) VALUES (1, 1, 'SE', 12, 7)");
  struct Caso {
    const char* nome;
    std::vector<std::string> preparo;
    bool aba;
    double promocional, duplicata, especial;
    bool promocional_editavel;
    bool nota_suframa;
  };
  const Caso casos[] = {
      {"no flag, no value, no registration: hidden", {}, false, 0, 0, 0, false, false},
      {"promotional flag: shown and writable",
       {"UPDATE TORVA_FIN.REPRESENTANTE SET DESCONTO_PROMOCIONAL = 1 WHERE CODIGO_REPRESENTANTE = 1"}, true, 0, 0, 0,
       true, false},
      {"a valid registration: its rate, locked",
       {"UPDATE TORVA_FIN.CLIENTE SET SUFRAMA = '200400500', DATA_VALIDADE_SUFRAMA = TO_DATE('31/12/2026', "
        "'DD/MM/YYYY') WHERE CODIGO_CLIENTE = 1"},
       true, 7, 0, 0, false, true},
      {"an expired registration is ignored",
       {"UPDATE TORVA_FIN.CLIENTE SET SUFRAMA = '200400500', DATA_VALIDADE_SUFRAMA = TO_DATE('15/03/2026', "
        "'DD/MM/YYYY') WHERE CODIGO_CLIENTE = 1"},
       false, 0, 0, 0, false, false},
      {"the condition's promotional value wins over the registration",
       {"UPDATE TORVA_FIN.CLIENTE SET SUFRAMA = '200400500', DATA_VALIDADE_SUFRAMA = TO_DATE('31/12/2026', "
        "'DD/MM/YYYY') WHERE CODIGO_CLIENTE = 1",
        "INSERT INTO TORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_CLIENTE, DESCONTO_PROMOCIONAL) VALUES (1, 1, 3)"},
       true, 3, 0, 0, false, true},
      {"granted-discount flag and the condition's financial value: locked at it",
       {"UPDATE TORVA_FIN.REPRESENTANTE SET DESCONTO_CONCEDIDO = 1 WHERE CODIGO_REPRESENTANTE = 1",
        "INSERT INTO TORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_CLIENTE, DESCONTO_FINANCEIRO) VALUES (1, 1, 2.5)"},
       true, 0, 2.5, 0, false, false},
      {"special discount needs both the client's and the representative's flag",
       {"UPDATE TORVA_FIN.CLIENTE SET PERMITIR_DESCONTO_ESPECIAL = 1 WHERE CODIGO_CLIENTE = 1",
        "UPDATE TORVA_FIN.REPRESENTANTE SET DESCONTO_ESPECIAL = 1 WHERE CODIGO_REPRESENTANTE = 1",
        "INSERT INTO TORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_CLIENTE, DESCONTO_ESPECIAL, "
        "DESCONTO_ESPECIAL_ATE) VALUES (1, 1, 1.5, 4)"},
       true, 0, 0, 1.5, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TearDown();
    SetUp();
    host->Execute("INSERT INTO TORVA_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, SEQUENCIAL_CATEGORIA_PEDIDO, DESTINO,"
                  " ALIQUOTA, DESCONTO_SUFRAMA) VALUES (1, 1, 'SE', 12, 7)");
    for (const std::string& sql : c.preparo) host->Execute(sql);
    ScriptedUser user(app);
    Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
      AgenteCliente(f, "1020", "1010");
      EXPECT_EQ(d.TabSheet1->TabVisible, c.aba);
      EXPECT_DOUBLE_EQ(d.CampoPedido("DESCONTO_PROMOCIONAL").AsFloat(), c.promocional);
      EXPECT_DOUBLE_EQ(d.CampoPedido("DESCONTO_DUPLICATA").AsFloat(), c.duplicata);
      EXPECT_DOUBLE_EQ(d.CampoPedido("DESCONTO_ESPECIAL").AsFloat(), c.especial);
      if (c.aba) {
        EXPECT_EQ(d.DBEdit7->Visible() && d.DBEdit7->Enabled(), c.promocional_editavel);
        EXPECT_EQ(d.lbSuframa->Caption == "* Desconto referênte ao Suframa", c.nota_suframa);
      }
      if (c.especial > 0) EXPECT_DOUBLE_EQ(d.especial_ate, 4);
      Sai(user, f);
    });
    user.VerifyDone();
  }
}

TEST_F(CabecalhoDetalheTest, InvoicedOrderKeepsItsDiscounts) {
  host->Execute("UPDATE TORVA_FIN.REPRESENTANTE SET DESCONTO_CONCEDIDO = 1 WHERE CODIGO_REPRESENTANTE = 1");
  host->Execute("INSERT INTO TORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_CLIENTE, DESCONTO_FINANCEIRO)"
                " VALUES (1, 1, 2.5)");
  ScriptedUser user(app);
  Altera(user, 10, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_TRUE(d.TabSheet1->TabVisible);
    EXPECT_DOUBLE_EQ(d.CampoPedido("DESCONTO_DUPLICATA").AsFloat(), 0);
    EXPECT_FALSE(framework::RegistroAlterado(lista->MainTable));
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

TEST_F(CabecalhoDetalheTest, DeliveryDateAndPlace) {
  host->Execute("INSERT INTO TORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, NUMERO_MATRICULA,"
                " RAZAO_SOCIAL, ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, UF) VALUES (7, 1, 'M-7', 'Filial Norte',"
                " 'Rua Norte', '7', 'Santana', 'Sao Paulo', '02001-000', 'SP')");
  ScriptedUser user(app);
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    AgenteCliente(f, "1020", "1010");
    f.Check("CheckBox1");
    EXPECT_TRUE(d.AdrockDBDateTimeEdit1->Enabled());
    d.CampoPedido("DATA_ENTREGA").SetAsDateTime(rtl::EncodeDate(2026, 3, 18));
    f.Check("CheckBox1", false);
    EXPECT_TRUE(d.CampoPedido("DATA_ENTREGA").IsNull());
    EXPECT_FALSE(d.AdrockDBDateTimeEdit1->Enabled());
    // Another place: the client's places are searched and the chosen one shown.
    f.SelectTab("PageControl1", "Tab_LocalEntrega");
    f.Check("check_outro");
    EXPECT_FALSE(d.check_enderecoprincipal->Checked());
    Pesquisa(user, nullptr, 4, "7");
    f.Click("B_Local_Entrega");
    EXPECT_EQ(d.CampoPedido("SEQUENCIAL_LOCAL_ENTREGA").AsInteger(), 7);
    EXPECT_EQ(d.lb_bairro_local_entrega->Caption, "Bairro: Santana");
    EXPECT_EQ(d.lb_cep_local_entrega->Caption, "Cep: 02001-000");
    // "Outro" unticked: the main address again.
    f.Check("check_outro", false);
    EXPECT_TRUE(d.check_enderecoprincipal->Checked());
    EXPECT_EQ(d.lb_bairro_local_entrega->Caption, "");
    Sai(user, f);
  });
  user.VerifyDone();
  // Without a client the place cannot be searched.
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    f.SelectTab("PageControl1", "Tab_LocalEntrega");
    f.Check("check_outro");
    user.ExpectBox(BoxMatch{"É necessário informar o Cliente!", false, mtWarning}, mrOk);
    f.Click("B_Local_Entrega");
    user.VerifyDone();
    (void)d;
    Sai(user, f);
  });
  user.VerifyDone();
}

TEST_F(CabecalhoDetalheTest, FreightModalitiesAndCharging) {
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET FRETE_PADRAO = 2, UTILIZA_FRETE_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
  host->Execute("UPDATE TORVA_FIN.CLIENTE SET CODIGO_MODALIDADE_FRETE = 0, COBRAR_FRETE_VENDA = 1 WHERE CODIGO_CLIENTE = 1");
  ScriptedUser user(app);
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    AgenteCliente(f, "1020", "1010");
    // The client's own (0) and the company's default (2) are both defaults; the lower code wins.
    std::vector<int> codigos;
    data::TQuery& q = *d.Q_ModalidadePadrao;
    for (q.First(); !q.Eof(); q.Next()) codigos.push_back(q.FieldByName("CODIGO_MODALIDADE_FRETE").AsInteger());
    EXPECT_EQ(codigos, (std::vector<int>{0, 2, 1, 3, 4, 9}));
    EXPECT_EQ(d.CampoPedido("CODIGO_MODALIDADE_FRETE").AsInteger(), 0);
    EXPECT_TRUE(d.chkCobrarFrete->Checked());
    EXPECT_FALSE(d.edtValorFrete->ReadOnly);
    d.CampoPedido("VALOR_FRETE").SetAsFloat(80);
    // Any modality but 0 and 3 stops charging freight and zeroes its value.
    f.SelectTab("PageControl1", "TabFretes");
    f.SelectKey("dblkModalidadeFrete", rtl::Variant(1));
    EXPECT_FALSE(d.chkCobrarFrete->Checked());
    EXPECT_FALSE(d.chkCobrarFrete->Enabled());
    EXPECT_EQ(d.CampoPedido("COBRAR_FRETE_VENDA").AsInteger(), 0);
    EXPECT_DOUBLE_EQ(d.CampoPedido("VALOR_FRETE").AsFloat(), 0);
    EXPECT_TRUE(d.edtValorFrete->ReadOnly);
    f.SelectKey("dblkModalidadeFrete", rtl::Variant(3));
    EXPECT_TRUE(d.chkCobrarFrete->Enabled());
    Sai(user, f);
  });
  user.VerifyDone();
}

TEST_F(CabecalhoDetalheTest, OldInvoiceLayoutOffersNeitherOwnTransportModality) {
  host->Execute("UPDATE TORVA_NFE.PARAMETROS SET VERSAO_XML_NFE = '3.10' WHERE CODIGO_EMPRESA = 1");
  ScriptedUser user(app);
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    AgenteCliente(f, "1020", "1010");
    std::vector<int> codigos;
    data::TQuery& q = *d.Q_ModalidadePadrao;
    for (q.First(); !q.Eof(); q.Next()) codigos.push_back(q.FieldByName("CODIGO_MODALIDADE_FRETE").AsInteger());
    EXPECT_EQ(codigos, (std::vector<int>{0, 1, 2, 9}));
    Sai(user, f);
  });
  user.VerifyDone();
}

TEST_F(CabecalhoDetalheTest, RemittanceClientAmongTheRepresentativesClients) {
  host->Execute("UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET GERAR_NOTA_REMESSA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1");
  ScriptedUser user(app);
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    AgenteCliente(f, "1020", "1010");
    EXPECT_TRUE(d.tabRemessaContaOrdem->TabVisible);
    f.SelectTab("PageControl1", "tabRemessaContaOrdem");
    // The search lists the representative's clients by client code, the key the exit looks
    // them up by.
    Lista_ vistos;
    Pesquisa(user, &vistos, 1, "2");
    f.Click("SpeedButton4");
    EXPECT_EQ(vistos, (Lista_{"1", "2", "3"}));
    EXPECT_EQ(d.CampoPedido("CODIGO_CLIENTE_REMESSA").AsInteger(), 2);
    EXPECT_EQ(d.CampoPedido("RAZAO_CLIENTE_REMESSA").AsString(), "Jose da Silva");
    // A code that is none of the representative's clients.
    user.ExpectBox(BoxMatch{"Cliente não Encontrado", false, mtError}, mrOk);
    f.Type("DBEdit15", "1011").Leave();
    user.VerifyDone();
    EXPECT_TRUE(d.CampoPedido("CODIGO_CLIENTE_REMESSA").IsNull());
    EXPECT_TRUE(d.CampoPedido("RAZAO_CLIENTE_REMESSA").IsNull());
    // A category without remittance hides the tab and empties the remittance.
    d.CampoPedido("CODIGO_CLIENTE_REMESSA").SetAsInteger(2);
    f.Type("DBEdit3", "2").Leave();
    EXPECT_FALSE(d.tabRemessaContaOrdem->TabVisible);
    EXPECT_TRUE(d.CampoPedido("CODIGO_CLIENTE_REMESSA").IsNull());
    Sai(user, f);
  });
  user.VerifyDone();
}

TEST_F(CabecalhoDetalheTest, ReturnInvoiceMustBeAnOpenReturnOfTheClient) {
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
  host->Execute("INSERT INTO TORVA_MAT.CATEGORIA_ENTRADA VALUES (1, 'Devolucao de venda', 1)");
  host->Execute("INSERT INTO TORVA_MAT.CATEGORIA_ENTRADA VALUES (2, 'Compra', 0)");
  const char* const nota = "INSERT INTO TORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, SERIE, CODIGO_CLIENTE,"
                           " SITUACAO, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_EMPRESA, DATA_ENTRADA) VALUES ";
  host->Execute(std::string(nota) + "(71, 7001, '1', 1, 'A', 1, 1, SYSDATE)");
  host->Execute(std::string(nota) + "(72, 7002, '1', 2, 'A', 1, 1, SYSDATE)");  // another client's
  host->Execute(std::string(nota) + "(73, 7003, '1', 1, 'F', 1, 1, SYSDATE)");  // closed
  host->Execute(std::string(nota) + "(74, 7004, '1', 1, 'A', 2, 1, SYSDATE)");  // not a return
  const BoxMatch recusa{"Atenção! Nota de Devolução não está aberta ou não pertence ao cliente informado neste pedido! "
                        "Por favor Verifique!",
                        false, mtError};
  ScriptedUser user(app);
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    AgenteCliente(f, "1020", "1010");
    f.Type("DBEdit3", "3").Leave();
    ASSERT_TRUE(d.pnlNotaDevolucao->Visible());
    for (const char* outra : {"72", "73", "74"}) {
      SCOPED_TRACE(outra);
      user.ExpectBox(recusa, mrOk);
      f.Type("DBNotaDevolucao", outra).Leave();
      user.VerifyDone();
      EXPECT_FALSE(d.NotaDevolucao_Ok);
    }
    // The search lists the company's open returns.
    Lista_ vistos;
    Pesquisa(user, &vistos, 1, "71");
    f.Click("b_nota_dev");
    EXPECT_EQ(vistos, (Lista_{"71", "72"}));
    EXPECT_TRUE(d.NotaDevolucao_Ok);
    EXPECT_EQ(d.CampoPedido("DESC_ENTRADA_DEV").AsString(), "Nota: 7001 Série: 1");
    EXPECT_EQ(d.nro_nota_Dev, "7001");
    Sai(user, f);
  });
  user.VerifyDone();
}

// ---- the first item ---------------------------------------------------------------------------

TEST_F(CabecalhoDetalheTest, CompleteNewHeaderAsksForTheFirstItem) {
  ScriptedUser user(app);
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    // Client 2 gets no price table by default: the focus goes to the field before it.
    AgenteCliente(f, "1020", "1011");
    EXPECT_FALSE(d.TabelaPreco_OK);
    EXPECT_EQ(d.ActiveControl(), d.DBEdit3) << d.ActiveControl()->Name();
    f.Type("DBEdit5", "100").Leave();
    f.Type("DBEdit6", "28DD").Leave();
    EXPECT_TRUE(viz.chamadas.empty());
    // The last value missing completes the header: the first item is asked for, once.
    f.Type("DBEdit11", "1").Leave();
    EXPECT_EQ(Operacoes(), (Lista_{"Itens.Adiciona"}));
    Sai(user, f);
  });
  user.VerifyDone();
  // Client 1's defaults leave only the proposed condition open.
  viz.chamadas.clear();
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe&) {
    AgenteCliente(f, "1020", "1010");
    EXPECT_TRUE(viz.chamadas.empty());
    f.Type("DBEdit6", "28DD").Leave();
    EXPECT_EQ(Operacoes(), (Lista_{"Itens.Adiciona"}));
    Sai(user, f);
  });
  user.VerifyDone();
  // A header made complete by the client's defaults alone asks at the client's exit.
  host->Execute("DELETE FROM TORVA_FIN.CONDICAO_SITUACAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO <> 1");
  viz.chamadas.clear();
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe&) {
    AgenteCliente(f, "1020", "1010");
    EXPECT_EQ(Operacoes(), (Lista_{"Itens.Adiciona"}));
    Sai(user, f);
  });
  user.VerifyDone();
}

TEST_F(CabecalhoDetalheTest, ItemButtonsGoToTheItemGridWhichSaysWhenThereIsNoItemForm) {
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    f.Click("B_Adiciona").Click("B_Altera").Click("B_Exclui");
    EXPECT_EQ(Operacoes(), (Lista_{"Itens.Adiciona", "Itens.Altera", "Itens.Exclui"}));
    // Without an item form to open, the item grid's buttons say so.
    d.Itens = std::make_unique<TItensPedidoGrade>();
    d.FabricaItemPedido = nullptr;
    user.ExpectBox(BoxMatch{"A digitação dos itens do pedido ainda não está disponível.", false, mtInformation}, mrOk);
    f.Click("B_Adiciona");
    user.VerifyDone();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

}  // namespace
}  // namespace orv::orders::test
