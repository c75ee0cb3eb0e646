// Credit-limit change requests on the release fixture (server clock on Monday 16/03/2026 at
// noon): a request from an order (origin "PD") and one from the list ("MA"), each behind the same
// right; the list's period and client filter, colours and read-only approved requests; the
// client's credit picture; and a failure at any statement of a request's save.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/U_Preview.h"
#include "platform/ui/testing/scripted_user.h"
#include "release/U_Solicita_Alteracao_Limite_Credito.h"
#include "release/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"
#include "tests/platform/report/fit.h"
#include "tests/release/fixture/liberacao_fixture.h"

namespace orv::release::test {
namespace {

using namespace orv::ui;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

class CreditoTest : public LiberacaoFixture {
 protected:
  void TearDown() override {
    if (lista != nullptr) lista->Free();
    LiberacaoFixture::TearDown();
  }
  // The list as order entry makes it. Its creation has no query of its own to fail.
  TF_Solicita_Alteracao_Limite_Credito& Lista() {
    lista = TFabricaSolicitaLimiteCredito{}(&app);
    return *lista;
  }
  std::string Solicitacoes() {
    return Um("SELECT WM_CONCAT(CODIGO_CLIENTE || ':' || VALOR_SOLICITADO || ':' || SITUACAO || ':' || ORIGEM || ':' ||"
              " USUARIO || ':' || TO_CHAR(DATA, 'DD/MM/YYYY') || ':' || MOTIVO)"
              " FROM (SELECT * FROM TORVA_FIN.LIMITE_SOLICITACAO WHERE ID_LIMITE_SOLICITACAO > 3"
              " ORDER BY ID_LIMITE_SOLICITACAO)");
  }
  static std::string Texto(FormUser& f, const char* controle) { return f.Get<TLabel>(controle).Caption; }
  TF_Solicita_Alteracao_Limite_Credito* lista = nullptr;
};

TEST_F(CreditoTest, ARequestFromAnOrderCarriesOriginPDAndTheClientsCreditPicture) {
  TF_Solicita_Alteracao_Limite_Credito& l = Lista();
  {
    ScriptedUser user(app);
    user.ExpectForm("F_Solicita_Alteracao_Limite_Credito_Detalhe", [&](FormUser& f) {
      EXPECT_EQ(Texto(f, "DBT_RazaoSocial"), "Supermercado Bom Preco Ltda");
      EXPECT_EQ(Texto(f, "DBT_NomeFantasia"), "Bom Preco");
      EXPECT_EQ(Texto(f, "LBL_CNPJ"), "CNPJ ");
      EXPECT_EQ(Texto(f, "LBL_RazaoSocial"), "Razão Social ");
      EXPECT_EQ(Texto(f, "DBT_Situacao"), "Pendente");
      EXPECT_EQ(f.Get<TLabel>("DBT_Situacao").Font.Color, clRed);
      for (const char* fechado : {"DBE_Codigo", "B_ProcuraCliente", "B_Novo"})
        EXPECT_FALSE(f.Get<TControl>(fechado).Enabled()) << fechado;
      // The client's own column: limits, debt, pending orders and the balance.
      EXPECT_EQ(Texto(f, "dbLimitePedidoC"), "5,000.00");
      EXPECT_EQ(Texto(f, "dbLimiteCreditoC"), "20,000.00");
      EXPECT_EQ(Texto(f, "dbTolLimiteCreditoC"), "0.00");
      EXPECT_EQ(Texto(f, "dbDebitoC"), "1,500.00");
      EXPECT_EQ(Texto(f, "dbPedPendenteC"), "500.00");
      EXPECT_EQ(Texto(f, "dbSaldoC"), "18,000.00");
      EXPECT_EQ(Texto(f, "DBT_DescricaoSituacao"), "Ativo");
      EXPECT_FALSE(f.Get<TControl>("dbLimitePedidoR").Visible()) << "no head office: no network column";
      EXPECT_EQ(f.Get<TDBEdit>("DBE_LimiteSolicitado").Text(), "0.00");
      f.Type("DBE_LimiteSolicitado", "25000").Type("DBM_Motivo", "Safra").Click("B_Grava");
    });
    l.Detalhe()->DadosCliente(1, "PD");
  }
  EXPECT_EQ(Solicitacoes(), "1:25000:P:PD:TESTE:16/03/2026:Safra");
  EXPECT_FALSE(host->InTransaction());
}

// The right of the list's access check applies on the order's road too: without it there is
// the same box, no form and no request.
TEST_F(CreditoTest, ARequestFromAnOrderNeedsTheSameRightAsTheList) {
  struct Caso {
    const char* usuario;
    int empresa;
    const char* mensagem;
  };
  for (const Caso& c : {Caso{"SEMCRED", 1, kSemPermissaoCredito}, Caso{"TESTE", 2, kControleCreditoDesligado},
                        Caso{"SEMFUNC", 1, kControleCreditoDesligado}}) {
    SCOPED_TRACE(c.usuario);
    ActAs(c.usuario);
    host->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(" + std::to_string(c.empresa) + "); END;");
    TF_Solicita_Alteracao_Limite_Credito& l = Lista();
    {
      ScriptedUser user(app);
      user.ExpectBox(c.mensagem, mrOk);
      l.Detalhe()->DadosCliente(1, "PD");
    }
    EXPECT_EQ(l.MainTable->State(), data::dsInactive);
    lista->Free();
    lista = nullptr;
  }
  EXPECT_EQ(Solicitacoes(), "");
}

TEST_F(CreditoTest, TheListWithoutTheRightClosesItself) {
  ActAs("SEMCRED");
  TF_Solicita_Alteracao_Limite_Credito& l = Lista();
  ScriptedUser user(app);
  user.ExpectBox(kSemPermissaoCredito, mrOk);  // while the list shows
  user.ExpectForm("F_Solicita_Alteracao_Limite_Credito", [&](FormUser& f) {
    EXPECT_TRUE(l.MainTable->Active()) << "the list query opened before the check";
    app.ProcessMessages();  // the close it posted itself
    EXPECT_TRUE(f.Form().ModalRunEnded());
  });
  EXPECT_EQ(l.ShowModal(), mrCancel);
  EXPECT_FALSE(l.Visible());
}

TEST_F(CreditoTest, TheListFiltersThePeriodAndClientAndMakesManualRequests) {
  TF_Solicita_Alteracao_Limite_Credito& l = Lista();
  EXPECT_EQ(l.edtDataInicial->Date(), rtl::Date()) << "the workstation's date";
  auto ids = [&] {
    std::vector<int> v;
    for (l.MainTable->First(); !l.MainTable->Eof(); l.MainTable->Next())
      v.push_back(l.MainTable->FieldByName("ID_LIMITE_SOLICITACAO").AsInteger());
    l.MainTable->First();
    return v;
  };
  ScriptedUser user(app);
  user.ExpectForm("F_Solicita_Alteracao_Limite_Credito", [&](FormUser& f) {
    f.Type("edtDataInicial", "16/03/2026").Type("edtDataFinal", "16/03/2026").Click("B_Localiza");
    // The request at midnight after the last day is in; one a second later is not.
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
    auto& view = f.Get<TcxGridDBBandedTableView>("gridManutencaoCreditoDBBandedTableView1");
    EXPECT_EQ(view.DataController().Values(0, "ORIGEM_SOLICITACAO").AsString(), "Pedido Web");
    EXPECT_EQ(view.DataController().Values(1, "INFO_SITUACAO").AsString(), "Pendente");
    TcxGridDBColumn& coluna = *view.ColumnByName("colMotivo");
    EXPECT_EQ(view.CellColors(1, coluna).Font.Color, clRed) << "a pending request";
    const TcxCanvas selecionada = view.CellColors(0, coluna);
    EXPECT_EQ(selecionada.Font.Color, clWhite);
    EXPECT_EQ(selecionada.Brush.Color, RGB(10, 36, 106));
    // The client filter.
    f.Type("edtCliente", "3").Leave();
    EXPECT_EQ(Texto(f, "lblCliente"), "Maria Oliveira");
    f.Click("B_Localiza");
    EXPECT_EQ(ids(), (std::vector<int>{2}));
    user.ExpectBox("Cliente não Cadastrado no Sistema!", mrOk);
    f.Type("edtCliente", "99").Leave();
    EXPECT_EQ(Texto(f, "lblCliente"), "< Todos >");
    f.Click("B_Localiza");
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
    // An approved request opens read only for its value, reason and save.
    user.ExpectForm("F_Solicita_Alteracao_Limite_Credito_Detalhe", [&](FormUser& d) {
      for (const char* fechado : {"DBE_LimiteSolicitado", "DBM_Motivo", "B_Grava", "DBE_Codigo", "B_Novo"})
        EXPECT_FALSE(d.Get<TControl>(fechado).Enabled()) << fechado;
      d.Click("B_Sair");
    });
    f.Click("B_Altera");
    // A new manual request of a natural person of a network.
    user.ExpectForm("F_Solicita_Alteracao_Limite_Credito_Detalhe", [&](FormUser& d) {
      EXPECT_TRUE(d.Get<TControl>("B_Grava").Enabled()) << "enabled again after the approved one";
      d.Type("DBE_Codigo", "3").Leave();
      EXPECT_EQ(Texto(d, "DBT_RazaoSocial"), "Maria Oliveira");
      EXPECT_EQ(Texto(d, "LBL_CNPJ"), "CPF ");
      EXPECT_EQ(Texto(d, "LBL_RazaoSocial"), "Nome ");
      EXPECT_EQ(l.MainTable->FieldByName("CGC").EditMask, "999.999.999-99;0;_");
      d.Type("DBE_LimiteSolicitado", "3500").Type("DBM_Motivo", "Nova loja").Click("B_Grava");
    });
    f.Click("B_Novo");
    EXPECT_EQ(ids(), (std::vector<int>{1, 4, 2})) << "the list searched again, by the request's moment";
    f.Click("B_Sair");
  });
  l.ShowModal();
  user.VerifyDone();
  EXPECT_EQ(Solicitacoes(), "3:3500:P:MA:TESTE:16/03/2026:Nova loja");
}

// The listing of the requests: the twelve columns of the view on a landscape page, each as
// wide as its title and its values (the longest labels of origin and situation, amounts in
// the millions, dates with their time), so that no text is cut.
TEST_F(CreditoTest, TheListingShowsEveryColumnWideEnoughForItsContents) {
  host->Execute("UPDATE TORVA_FIN.LIMITE_SOLICITACAO SET ORIGEM = 'ES', SITUACAO = 'E', VALOR_SOLICITADO = 1234567.89,"
                " VALOR_APROVADO = 1234567.89, DATA_APROVACAO = TO_DATE('16/03/2026 10:30:15', 'DD/MM/YYYY HH24:MI:SS'),"
                " USUARIO_APROVACAO = 'GERENTE1' WHERE ID_LIMITE_SOLICITACAO = 1");
  TF_Solicita_Alteracao_Limite_Credito& l = Lista();
  report::Document doc;
  ScriptedUser user(app);
  user.ExpectForm("F_Solicita_Alteracao_Limite_Credito", [&](FormUser& f) {
    f.Type("edtDataInicial", "16/03/2026").Type("edtDataFinal", "16/03/2026").Click("B_Localiza");
    user.ExpectForm("F_Preview", [&](FormUser& v) {
      doc = dynamic_cast<framework::TF_Preview&>(v.Form()).ppViewer1->Pages();
      v.Click("B_Sair");
    });
    f.Click("B_Print");
    f.Click("B_Sair");
  });
  l.ShowModal();
  user.VerifyDone();
  ASSERT_EQ(doc.PageCount(), 1);
  const report::Page& page = doc.Pages[0];
  ASSERT_GT(doc.Width, doc.Height) << "landscape";
  const std::vector<std::string> linhas = page.Lines();
  auto linha = [&](const std::string& com) {
    for (const std::string& t : linhas)
      if (t.find(com) != std::string::npos) return t;
    return std::string();
  };
  EXPECT_EQ(linha("Origem"), "ID | Origem | Código Cliente | Razão Social | Data | Usuário | Motivo | Valor | Valor | Data |"
                             " Usuário | Situação");
  EXPECT_NE(linha("Entidade Solicitação").find("| 16/03/2026 10:30:15 | GERENTE1 | Em Avaliação"), std::string::npos)
      << ::testing::PrintToString(linhas);
  EXPECT_EQ(report::test::TextsWiderThanTheirBoxes(doc.Pages), std::vector<std::string>{});
}

TEST_F(CreditoTest, AClientOfANetworkShowsTheHeadOfficesLimit) {
  TF_Solicita_Alteracao_Limite_Credito& l = Lista();
  ScriptedUser user(app);
  user.ExpectForm("F_Solicita_Alteracao_Limite_Credito_Detalhe", [&](FormUser& f) {
    EXPECT_TRUE(f.Get<TControl>("dbLimitePedidoR").Visible());
    EXPECT_EQ(Texto(f, "dbLimitePedidoR"), "5,000.00");
    EXPECT_EQ(Texto(f, "dbLimitePedidoC"), "1,000.00");
    EXPECT_EQ(Texto(f, "dbSaldoR"), "3,000.00");
    user.ExpectBox("Dados alterados. Deseja gravar o registro?", mrNo);
    f.Click("B_Sair");
  });
  l.Detalhe()->DadosCliente(3, "PD");
  user.VerifyDone();
  EXPECT_EQ(Solicitacoes(), "");
}

TEST_F(CreditoTest, AFailureAtAnyStatementOfARequestsSaveWritesNothing) {
  auto grava = [&](std::int64_t falha) -> std::int64_t {
    TF_Solicita_Alteracao_Limite_Credito& l = Lista();
    std::int64_t n = 0;
    ScriptedUser user(app);
    user.ExpectForm("F_Solicita_Alteracao_Limite_Credito_Detalhe", [&](FormUser& f) {
      f.Type("DBE_LimiteSolicitado", "25000");
      Arma(user, falha);
      f.Click("B_Grava");
      n = Desarma();
      if (falha == 0) return;
      EXPECT_TRUE(f.Form().Visible());
      user.ExpectBox("Dados alterados. Deseja gravar o registro?", mrNo);
      f.Click("B_Sair");
    });
    l.Detalhe()->DadosCliente(1, "PD");
    user.VerifyDone();
    lista->Free();
    lista = nullptr;
    return n;
  };
  const std::vector<std::string> antes = Conteudo({"TORVA_FIN.LIMITE_SOLICITACAO"});
  const std::int64_t n = grava(0);
  EXPECT_GE(n, 1);
  EXPECT_NE(Conteudo({"TORVA_FIN.LIMITE_SOLICITACAO"}), antes);
  host->Execute("DELETE FROM TORVA_FIN.LIMITE_SOLICITACAO WHERE ID_LIMITE_SOLICITACAO > 3");
  for (std::int64_t i = 1; i <= n; ++i) {
    SCOPED_TRACE(i);
    grava(i);
    EXPECT_EQ(Conteudo({"TORVA_FIN.LIMITE_SOLICITACAO"}), antes);
    EXPECT_FALSE(host->InTransaction());
  }
}

}  // namespace
}  // namespace orv::release::test
