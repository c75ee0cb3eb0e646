// The bulk price-release sheet, opened from the release list's "Planilha de Liberação" on the
// release fixture (server clock on Monday 16/03/2026): the header chosen in cascade, the rows it
// proposes, rows edited, written and deleted under the company the box shows, the delete that
// honours its button on every path, the aggregated ranges, the standard products, and a failure
// at any statement of a row's save.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/testing/scripted_user.h"
#include "release/FaixasLiberacao.h"
#include "release/U_LiberacaoPreco.h"
#include "release/U_LiberacaoPrecoProduto.h"
#include "tests/release/fixture/liberacao_fixture.h"

namespace orv::release::test {
namespace {

using namespace orv::ui;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

using Passo = std::function<void(FormUser& f, ScriptedUser& user, TF_LiberacaoPrecoProduto& p)>;

class PlanilhaTest : public LiberacaoFixture {
 protected:
  void SetUp() override {
    LiberacaoFixture::SetUp();
    lista = Create<TF_LiberacaoPreco>(dono);
    host->Execute("INSERT INTO TORVA_VEN.FAIXA_LIBERACAO_PRECO VALUES (1, 0, 10, 'P')");
    host->Execute("INSERT INTO TORVA_VEN.FAIXA_LIBERACAO_PRECO_USER VALUES (1, 'TESTE')");
  }
  void TearDown() override {
    lista->Free();
    LiberacaoFixture::TearDown();
  }
  // Opens the sheet from the list and runs passo on it; the sheet is then left with "&Sair".
  void NaPlanilha(const Passo& passo) {
    ScriptedUser user(app);
    user.ExpectForm("F_LiberacaoPrecoProduto", [&](FormUser& f) {
      passo(f, user, dynamic_cast<TF_LiberacaoPrecoProduto&>(f.Form()));
      if (f.Form().Visible()) f.Click("B_Sair");
    });
    lista->SpeedButton1->Click();
    app.ProcessMessages();  // the sheet was released
    user.VerifyDone();
    EXPECT_EQ(F_LiberacaoPrecoProduto, nullptr);
  }
  // Client 101 (his representative follows), then table number `tabela` (its condition follows
  // and the grid loads).
  static void Escolhe(FormUser& f, const char* tabela) {
    f.Type("NumEdit2", "101").Leave();
    f.Type("NumEdit3", tabela).Leave();
  }
  static std::vector<std::string> Linhas(TF_LiberacaoPrecoProduto& p) {
    std::vector<std::string> linhas;
    data::TQuery& q = *p.Q_Produtos;
    const data::TBookmark atual = q.GetBookmark();
    for (q.First(); !q.Eof(); q.Next())
      linhas.push_back(q.FieldByName("DESCRICAO").AsString() + " " + q.FieldByName("PRECO_ANTERIOR").AsString() + " " +
                       q.FieldByName("PRECO_LIBERADO").AsString() + " " + q.FieldByName("PADRAO").AsString());
    if (atual) q.GotoBookmark(atual);
    return linhas;
  }
  // The fixture's releases (ids below 100 are the sheet's), "company:product:price:condition:outside".
  std::string Liberacoes() {
    return Um("SELECT WM_CONCAT(CODIGO_EMPRESA || ':' || SEQUENCIAL_PRODUTO || ':' || PRECO_LIBERADO || ':' ||"
              " NVL(TO_CHAR(SEQUENCIAL_CONDICAO_PAGAMENTO), '-') || ':' || LIBERADO_PRECO_FORA_ALCADA)"
              " FROM (SELECT * FROM TORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO < 100"
              " ORDER BY ID_LIBERACAO_PRECO)");
  }
  TF_LiberacaoPreco* lista = nullptr;
};

TEST_F(PlanilhaTest, TheHeaderCascadesAndTheStandardProductsAreProposedWithTheirTablePrice) {
  NaPlanilha([&](FormUser& f, ScriptedUser& user, TF_LiberacaoPrecoProduto& p) {
    EXPECT_EQ(p.dblEmpresa->Text(), "( 01) Frigorifico Modelo Ltda");
    EXPECT_EQ(p.dblEmpresa->ListItems(),
              (std::vector<std::string>{"( 01) Frigorifico Modelo Ltda", "( 02) Frigorifico Modelo Filial Sul Ltda",
                                        "<Todas>"}));
    EXPECT_FALSE(p.cxGrid3->Enabled());
    f.Type("NumEdit2", "101").Leave();
    EXPECT_EQ(p.Label5->Caption, "Bom Preco");
    // The live representative (the excluded link to 111 does not count) and his first table.
    EXPECT_EQ(p.NumEdit1->Value(), 110);
    EXPECT_EQ(p.Label2->Caption, "Joao");
    EXPECT_EQ(p.NumEdit3->Text(), "10");
    EXPECT_FALSE(p.NumEdit4->Enabled()) << "a unit-price table takes no condition";
    f.Type("NumEdit3", "20").Leave();
    EXPECT_EQ(p.NumEdit4->Text(), "28DD");
    EXPECT_EQ(p.Label9->Caption, "28 dias");
    EXPECT_TRUE(p.cxGrid3->Enabled());
    EXPECT_TRUE(p.B_Adiciona->Enabled());
    EXPECT_EQ(Linhas(p), (std::vector<std::string>{"PICANHA 200 0 1", "COSTELA 50 0 1"}));
    EXPECT_FALSE(p.B_Exclui->Enabled()) << "a standard product";
    EXPECT_EQ(p.DTVProdutoPESO_MINIMO->Caption, "Qtde Prevista");
    EXPECT_TRUE(p.DTVProdutoPESO_MINIMO->Options.Editing);
    // Refused header values.
    user.ExpectBox("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !", mrOk);
    f.Type("NumEdit4", "60DD").Leave();
    EXPECT_EQ(p.SequencialCondicaoPagamento(), 0);
    user.ExpectBox("Condição não informada ou não cadastrada!", mrOk);
    f.Type("NumEdit4", "XX").Leave();
    EXPECT_TRUE(p.NumEdit4->Focused());
    f.Type("NumEdit4", "28DD").Leave();
    user.ExpectBox("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", mrOk);
    f.Type("NumEdit2", "102").Leave();
    EXPECT_EQ(p.CodigoCliente(), 0);
    user.ExpectBox(
        "Atenção! O cliente informado não está parametrizado em nenhum Representante. Por favor, verifique!", mrOk);
    f.Type("NumEdit2", "104").Leave();
  });
}

// Rows are written when they are posted: a new release, then the same one updated. A row at
// price 0 is a 100 % discount: beyond the user's ranges it is refused, and it never writes.
TEST_F(PlanilhaTest, ARowIsWrittenWhenPostedAndUpdatedWhenSavedAgain) {
  NaPlanilha([&](FormUser& f, ScriptedUser& user, TF_LiberacaoPrecoProduto& p) {
    Escolhe(f, "20");
    f.TypeCell("DTVProduto", 0, "DTVProdutoPRECO_LIBERADO", "190").ClickCell("DTVProduto", 1);
    EXPECT_EQ(Liberacoes(), "1:1:190:1:0");
    f.TypeCell("DTVProduto", 0, "DTVProdutoPRECO_LIBERADO", "185").ClickCell("DTVProduto", 1);
    EXPECT_EQ(Liberacoes(), "1:1:185:1:0") << "the release covering the period is updated";
    // A row being typed when the window's close button is pressed is saved too: here refused
    // (10 % is the user's limit), which keeps the sheet open.
    user.ExpectBox("Usuário não tem permissão de liberação de preço de 20%", mrOk);
    f.TypeCell("DTVProduto", 0, "DTVProdutoPRECO_LIBERADO", "160").CloseWindow();
    EXPECT_TRUE(p.Visible());
    f.TypeCell("DTVProduto", 0, "DTVProdutoPRECO_LIBERADO", "185").ClickCell("DTVProduto", 1);
    user.ExpectBox("Usuário não tem permissão de liberação de preço de 100%", mrOk);
    f.TypeCell("DTVProduto", 1, "DTVProdutoCOMISSAO", "3").ClickCell("DTVProduto", 0);
    EXPECT_EQ(p.Q_Produtos->State(), data::dsEdit);
    host->Execute("UPDATE TORVA_VEN.FAIXA_LIBERACAO_PRECO SET PERCENTUAL_MAXIMO = 100");
    f.ClickCell("DTVProduto", 0);
    EXPECT_EQ(p.Q_Produtos->State(), data::dsBrowse);
    EXPECT_EQ(Liberacoes(), "1:1:185:1:0") << "a price of 0 writes nothing";
  });
  EXPECT_EQ(Um("SELECT TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') || '-' || TO_CHAR(DATA_VENCIMENTO_FINAL, 'DD/MM/YYYY') ||"
               " '/' || CODIGO_CLIENTE || '/' || CODIGO_REPRESENTANTE || '/' || SEQUENCIAL_TABELA_PRECO || '/' ||"
               " PRECO_ANTERIOR || '/' || REDE || '/' || NVL(USUARIO, '-')"
               " FROM TORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO < 100"),
            "16/03/2026-16/03/2026/1/1/2/200/0/TESTE");
  EXPECT_FALSE(host->InTransaction());
}

// Rows go in and out under the company the box shows, not the session's: a release of company
// 2's table is listed, written and deleted in company 2.
TEST_F(PlanilhaTest, RowsAreWrittenAndDeletedUnderTheCompanyTheBoxShows) {
  NaPlanilha([&](FormUser& f, ScriptedUser& user, TF_LiberacaoPrecoProduto& p) {
    f.SelectKey("dblEmpresa", rtl::Variant(2));
    f.Type("NumEdit2", "101").Leave();
    EXPECT_EQ(p.NumEdit3->Text(), "50") << "the representative's table of company 2";
    f.Type("NumEdit3", "50").Leave();
    EXPECT_EQ(Linhas(p), (std::vector<std::string>{"PICANHA 95 0 1", "COSTELA  0 1"}));
    f.TypeCell("DTVProduto", 0, "DTVProdutoPRECO_LIBERADO", "90").ClickCell("DTVProduto", 1);
    // Another product: a new row.
    f.Click("B_Adiciona");
    f.TypeCell("DTVProduto", 2, "DTVProdutoCODIGO_PRODUTO", "2001");
    EXPECT_EQ(p.Q_Produtos->FieldByName("DESCRICAO").AsString(), "LINGUICA");
    f.TypeCell("DTVProduto", 2, "DTVProdutoPRECO_LIBERADO", "12").ClickCell("DTVProduto", 0);
    EXPECT_EQ(Liberacoes(), "2:1:90:1:0,2:3:12:1:0");
    f.ClickCell("DTVProduto", 2);
    ASSERT_EQ(p.Q_Produtos->FieldByName("DESCRICAO").AsString(), "LINGUICA");
    EXPECT_TRUE(p.B_Exclui->Enabled());
    user.ExpectBox("Deseja excluir registro?", mrYes);
    f.Click("B_Exclui");
    EXPECT_EQ(Liberacoes(), "2:1:90:1:0");
    EXPECT_EQ(Linhas(p), (std::vector<std::string>{"PICANHA 95 90 1", "COSTELA  0 1"}));
  });
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.LIBERACAO_PRECO WHERE CODIGO_EMPRESA = 1 AND ID_LIBERACAO_PRECO < 100"),
            "0");
}

// The popup's "&Excluir" (and its Ctrl+Del) delete exactly when the button may: a standard
// product keeps its releases. Dropping a row not yet written deletes no one's releases.
TEST_F(PlanilhaTest, EveryWayToDeleteHonoursTheButtonsState) {
  NaPlanilha([&](FormUser& f, ScriptedUser& user, TF_LiberacaoPrecoProduto& p) {
    Escolhe(f, "20");
    f.TypeCell("DTVProduto", 0, "DTVProdutoPRECO_LIBERADO", "190").ClickCell("DTVProduto", 1).ClickCell("DTVProduto", 0);
    ASSERT_EQ(Liberacoes(), "1:1:190:1:0");
    EXPECT_FALSE(p.B_Exclui->Enabled());
    EXPECT_FALSE(p.Excluir1->Enabled);
    f.Press(VK_DELETE, {ssCtrl});  // no question: nothing to do
    p.Excluir1->Click();           // nor by code
    EXPECT_EQ(Liberacoes(), "1:1:190:1:0");

    // A product of another list, written; a new row next to it, dropped with "&Excluir".
    f.Click("B_Adiciona").TypeCell("DTVProduto", 2, "DTVProdutoCODIGO_PRODUTO", "2001");
    f.TypeCell("DTVProduto", 2, "DTVProdutoPRECO_LIBERADO", "12");
    f.Click("B_Adiciona");
    ASSERT_EQ(p.Q_Produtos->State(), data::dsInsert);
    EXPECT_EQ(Liberacoes(), "1:1:190:1:0,1:3:12:1:0");
    ASSERT_TRUE(p.B_Exclui->Enabled());
    user.ExpectBox("Deseja excluir registro?", mrYes);
    f.Press(VK_DELETE, {ssCtrl});
    EXPECT_EQ(p.Q_Produtos->State(), data::dsBrowse);
    EXPECT_EQ(Liberacoes(), "1:1:190:1:0,1:3:12:1:0") << "the written row below keeps its release";
  });
}

// Tab on the commission of a new row saves it and opens the next one at its code; F3 on the code
// searches the products outside the standard list.
TEST_F(PlanilhaTest, TabOnANewRowsCommissionSavesItAndOpensTheNext) {
  NaPlanilha([&](FormUser& f, ScriptedUser& user, TF_LiberacaoPrecoProduto& p) {
    Escolhe(f, "20");
    f.Click("B_Adiciona");
    user.ExpectForm("F_PesquisaGlobal5", [](FormUser& s) { s.Click("B_OK"); });  // LINGUICA, the only one
    f.Press(VK_F3);
    EXPECT_EQ(p.Q_Produtos->FieldByName("DESCRICAO").AsString(), "LINGUICA");
    f.TypeCell("DTVProduto", 2, "DTVProdutoPRECO_LIBERADO", "12").TypeCell("DTVProduto", 2, "DTVProdutoCOMISSAO", "1.5");
    f.Press(VK_TAB);
    EXPECT_EQ(Liberacoes(), "1:3:12:1:0");
    EXPECT_EQ(p.Q_Produtos->State(), data::dsInsert);
    EXPECT_EQ(p.DTVProduto->FocusedColumn(), p.DTVProdutoCODIGO_PRODUTO);
    EXPECT_TRUE(p.cxGrid3->Focused());
  });
  EXPECT_EQ(Um("SELECT COMISSAO FROM TORVA_VEN.LIBERACAO_PRECO WHERE SEQUENCIAL_PRODUTO = 3"), "1.5");
}

// "<Todas>" is no company: nothing is written under it.
TEST_F(PlanilhaTest, NothingIsWrittenUnderAllCompanies) {
  NaPlanilha([&](FormUser& f, ScriptedUser& user, TF_LiberacaoPrecoProduto& p) {
    Escolhe(f, "20");
    p.dblEmpresa->SetKeyValue(0);  // the box moved without a load: the rows are company 1's
    user.ExpectBox(kEmpresaNaoEscolhida, mrOk);
    f.TypeCell("DTVProduto", 0, "DTVProdutoPRECO_LIBERADO", "190").ClickCell("DTVProduto", 1);
    EXPECT_EQ(p.Q_Produtos->State(), data::dsEdit);
    p.Q_Produtos->Cancel();
  });
  EXPECT_EQ(Liberacoes(), "");
}

TEST_F(PlanilhaTest, TheSheetsRangesAreAggregatedPerTypeAndTheLastRowDecides) {
  const std::string de = "Usuário não tem permissão de liberação de preço de ";
  struct Caso {
    const char* nome;
    std::vector<TFaixaLiberacao> faixas;  // already aggregated, by minimum
    bool permite;
    double anterior, liberado;
    TVeredictoFaixa veredicto;
    std::string mensagem;
  };
  using enum TVeredictoFaixa;
  const Caso casos[] = {
      {"percent ranges 0-2 and 5-8 are one row 0-8: 3 % passes", {{0, 8, "P"}}, false, 100, 97, DentroDaFaixa, ""},
      {"on the aggregated bound", {{0, 8, "P"}}, false, 100, 92, DentroDaFaixa, ""},
      {"3 % holding in percent, 6.00 refused by the value row that comes last",
       {{0, 10, "P"}, {1, 5, "V"}}, false, 200, 194, Recusado, de + "R$ 194.0000"},
      {"the same with the permission", {{0, 10, "P"}, {1, 5, "V"}}, true, 200, 194, ForaDaFaixa, ""},
      {"20 % amounting to 2.00 passes", {{0, 10, "P"}, {1, 5, "V"}}, false, 10, 8, DentroDaFaixa, ""},
      {"price 0: a 100 % discount the last row does not reach", {{0, 8, "P"}}, false, 100, 0, Recusado, de + "100%"},
      {"price 0 with a last row up to 100 %", {{0, 100, "P"}}, false, 100, 0, DentroDaFaixa, ""},
      {"no rows", {}, false, 100, 90, Recusado, "Usuário não tem permissão para liberação de preço."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    int perguntas = 0;
    const TResultadoFaixa r = AvaliaFaixas(c.anterior, c.liberado, c.faixas, TModoFaixa::UltimaDecide, [&] {
      ++perguntas;
      return c.permite;
    });
    EXPECT_EQ(r.Veredicto, c.veredicto);
    EXPECT_EQ(r.Mensagem, c.mensagem);
    EXPECT_LE(perguntas, 1);
  }
  // The database aggregates the user's rows per type: 0-2 and 5-8 in percent give 0-8.
  host->Execute("DELETE FROM TORVA_VEN.FAIXA_LIBERACAO_PRECO_USER");
  for (const char* faixa : {"(11, 0, 2, 'P')", "(12, 5, 8, 'P')", "(13, 1, 5, 'V')"})
    host->Execute(std::string("INSERT INTO TORVA_VEN.FAIXA_LIBERACAO_PRECO VALUES ") + faixa);
  for (int id : {11, 12, 13})
    host->Execute("INSERT INTO TORVA_VEN.FAIXA_LIBERACAO_PRECO_USER VALUES (" + std::to_string(id) + ", 'TESTE')");
  NaPlanilha([&](FormUser& f, ScriptedUser& user, TF_LiberacaoPrecoProduto&) {
    Escolhe(f, "20");
    // 3 % of 200 is 6.00: the value row (minimum 1, the last) does not hold it.
    user.ExpectBox(de + "R$ 194.0000", mrOk);
    f.TypeCell("DTVProduto", 0, "DTVProdutoPRECO_LIBERADO", "194").ClickCell("DTVProduto", 1);
    f.TypeCell("DTVProduto", 0, "DTVProdutoPRECO_LIBERADO", "197").ClickCell("DTVProduto", 1);
  });
  EXPECT_EQ(Liberacoes(), "1:1:197:1:0");
}

TEST_F(PlanilhaTest, TheStandardProductsDialogAddsAndRemovesProducts) {
  NaPlanilha([&](FormUser& f, ScriptedUser& user, TF_LiberacaoPrecoProduto& p) {
    Escolhe(f, "20");
    user.ExpectForm("F_LiberacaoPrecoProdutoPadrao", [&](FormUser& d) {
      user.ExpectForm("F_PesquisaGlobal5", [](FormUser& s) { s.Click("B_OK"); });  // the one product left
      d.Click("B_Adiciona");
      user.ExpectBox("Deseja excluir registro?", mrYes);
      d.Click("B_Exclui");  // the first: the picanha
      d.Click("B_Sair");
    });
    f.Click("b_produtos");
    EXPECT_EQ(Linhas(p), (std::vector<std::string>{"COSTELA 50 0 1", "LINGUICA  0 1"}));
  });
  EXPECT_EQ(Um("SELECT WM_CONCAT(SEQUENCIAL_PRODUTO) FROM (SELECT * FROM TORVA_VEN.LIBERACAO_PRECO_PRODUTO"
               " ORDER BY SEQUENCIAL_PRODUTO)"),
            "2,3");
}

// Each statement of a row's save fails in turn: nothing is written, the row stays in edit and the
// database's error reaches the error window.
TEST_F(PlanilhaTest, AFailureAtAnyStatementOfARowsSaveWritesNothing) {
  auto grava = [&](std::int64_t falha) -> std::int64_t {
    std::int64_t n = 0;
    NaPlanilha([&](FormUser& f, ScriptedUser& user, TF_LiberacaoPrecoProduto& p) {
      Escolhe(f, "20");
      f.TypeCell("DTVProduto", 0, "DTVProdutoPRECO_LIBERADO", "190");
      Arma(user, falha);
      f.ClickCell("DTVProduto", 1);
      n = Desarma();
      if (falha == 0) return;
      EXPECT_EQ(p.Q_Produtos->State(), data::dsEdit);
      p.Q_Produtos->Cancel();
    });
    return n;
  };
  const std::vector<std::string> antes = Conteudo({"TORVA_VEN.LIBERACAO_PRECO"});
  const std::int64_t n = grava(0);
  EXPECT_GE(n, 5);  // the condition, the ranges, the sequence, the block and its update and insert
  EXPECT_NE(Conteudo({"TORVA_VEN.LIBERACAO_PRECO"}), antes);
  host->Execute("DELETE FROM TORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO < 100");
  for (std::int64_t i = 1; i <= n; ++i) {
    SCOPED_TRACE(i);
    grava(i);
    EXPECT_EQ(Conteudo({"TORVA_VEN.LIBERACAO_PRECO"}), antes);
    EXPECT_FALSE(host->InTransaction());
  }
}

}  // namespace
}  // namespace orv::release::test
