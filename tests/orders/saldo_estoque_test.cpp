// The sales availability balance opened from the order list on the order fixture, with
// availability plans of company 1 for 16/03/2026 (the list's period start) and 17/03/2026:
// region and team rows, the modes that show nothing, the user's right to see a region or team,
// a region text that is no number, and the report pages with their row shading.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "framework/U_Preview.h"
#include "binding/U_Biblioteca.h"
#include "framework/U_DataModule_Library.h"
#include "binding/U_Erro.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoConsultaSaldo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/testing/scripted_user.h"
#include "tests/orders/fixture/pedidos_fixture.h"
#include "tests/platform/report/bitmap.h"
#include "tests/platform/report/fit.h"

namespace orv::orders::test {
namespace {

using namespace orv::ui;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

enum { cpNumeroPedido = 0, cpEquipeVenda = 5, cpRegiaoVenda = 6 };

// Products: 1001 PICANHA (1), 1002 HAMBURGUER (2), 1003 COSTELA (3). Shares as
// initial | reallocated | sold.
const char* const kDisponibilidade = R"(
INSERT INTO TORVA_VEN.DISPONIBILIDADE_VENDA (ID_DISPONIBILIDADE_VENDA, CODIGO_EMPRESA, DATA)
  VALUES (1, 1, TO_DATE('16/03/2026', 'DD/MM/YYYY'));
INSERT INTO TORVA_VEN.DISPONIBILIDADE_VENDA (ID_DISPONIBILIDADE_VENDA, CODIGO_EMPRESA, DATA)
  VALUES (2, 1, TO_DATE('17/03/2026', 'DD/MM/YYYY'));
INSERT INTO TORVA_VEN.DISPONIBILIDADE_VENDA (ID_DISPONIBILIDADE_VENDA, CODIGO_EMPRESA, DATA)
  VALUES (3, 2, TO_DATE('16/03/2026', 'DD/MM/YYYY'));
INSERT INTO TORVA_VEN.DISPONIBILIDADE_PRODUTO (ID_DISPONIBILIDADE_PRODUTO, ID_DISPONIBILIDADE_VENDA, SEQUENCIAL_PRODUTO)
  VALUES (11, 1, 1);
INSERT INTO TORVA_VEN.DISPONIBILIDADE_PRODUTO (ID_DISPONIBILIDADE_PRODUTO, ID_DISPONIBILIDADE_VENDA, SEQUENCIAL_PRODUTO)
  VALUES (12, 1, 2);
INSERT INTO TORVA_VEN.DISPONIBILIDADE_PRODUTO (ID_DISPONIBILIDADE_PRODUTO, ID_DISPONIBILIDADE_VENDA, SEQUENCIAL_PRODUTO)
  VALUES (13, 1, 3);
INSERT INTO TORVA_VEN.DISPONIBILIDADE_PRODUTO (ID_DISPONIBILIDADE_PRODUTO, ID_DISPONIBILIDADE_VENDA, SEQUENCIAL_PRODUTO)
  VALUES (21, 2, 1);
INSERT INTO TORVA_VEN.DISPONIBILIDADE_PRODUTO (ID_DISPONIBILIDADE_PRODUTO, ID_DISPONIBILIDADE_VENDA, SEQUENCIAL_PRODUTO)
  VALUES (31, 3, 1);
-- Region 1 on 16/03: sold beyond the allocation (12), nothing sold yet (13).
INSERT INTO TORVA_VEN.DISPONIBILIDADE_REGIAO VALUES (11, 1, 100, 20, 30);
INSERT INTO TORVA_VEN.DISPONIBILIDADE_REGIAO VALUES (12, 1, 50, NULL, 65);
INSERT INTO TORVA_VEN.DISPONIBILIDADE_REGIAO VALUES (13, 1, 10, 5, NULL);
-- Region 2: no initial quantity (11, 12) even though products were reallocated to it.
INSERT INTO TORVA_VEN.DISPONIBILIDADE_REGIAO VALUES (11, 2, 0, 40, 0);
INSERT INTO TORVA_VEN.DISPONIBILIDADE_REGIAO VALUES (12, 2, NULL, 10, 0);
INSERT INTO TORVA_VEN.DISPONIBILIDADE_REGIAO VALUES (13, 2, 5, 0, 5);
INSERT INTO TORVA_VEN.DISPONIBILIDADE_REGIAO VALUES (21, 1, 999, 0, 0);
INSERT INTO TORVA_VEN.DISPONIBILIDADE_REGIAO VALUES (31, 1, 777, 0, 0);
INSERT INTO TORVA_VEN.DISPONIBILIDADE_EQUIPE_VENDA VALUES (11, 1, 30, NULL, 10);
INSERT INTO TORVA_VEN.DISPONIBILIDADE_EQUIPE_VENDA VALUES (12, 1, 0, 5, 0);
INSERT INTO TORVA_VEN.DISPONIBILIDADE_EQUIPE_VENDA VALUES (13, 1, NULL, 8, 0);
)";

const std::vector<std::string> kRegiao1 = {
    " 001003-COSTELA BOVINA CONGELADA | 15 | 0 | 15",
    " 001002-HAMBURGUER BOVINO CX 12 UN | 50 | 65 | -15",
    " 001001-PICANHA BOVINA RESFRIADA | 120 | 30 | 90",
};

class SaldoEstoqueTest : public PedidosFixture {
 protected:
  void SetUp() override {
    PedidosFixture::SetUp();
    erp::RunScript(*host, "disponibilidade", kDisponibilidade);
    ActAs("TESTE");
    host->SetClockOffset(rtl::EncodeDate(2026, 3, 16) + 0.5 - rtl::Now());
    binding::InicializaBiblioteca(app);
    binding::DBSync(host->handle());
    app.CreateForm(lista);
    lista->Show();
  }
  void TearDown() override {
    lista->Free();
    binding::LibExit();
  }
  void Modo(const std::string& filtro) {
    host->Execute("UPDATE TORVA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = " + filtro +
                  " WHERE CODIGO_EMPRESA = 1");
  }
  // Opens the dialog from the list's "Est&oque" with the search field and text; the step
  // runs on the shown dialog, which it then closes.
  void Consulta(int campo, const std::string& texto,
                const std::function<void(FormUser&, TF_DigitacaoPedidoConsultaSaldo&)>& step) {
    lista->ComboCampo->SetItemIndex(campo);
    lista->Word_Search->SetText(texto);
    ScriptedUser user(app);
    user.ExpectForm("F_DigitacaoPedidoConsultaSaldo", [&](FormUser& f) {
      step(f, dynamic_cast<TF_DigitacaoPedidoConsultaSaldo&>(f.Form()));
      f.Click("B_Sair");
    });
    user.On(*lista).Click("B_Pesquisa_Principal");
    user.VerifyDone();
  }
  // The rows the grid shows: product | allocated | sold | free.
  static std::vector<std::string> Linhas(TF_DigitacaoPedidoConsultaSaldo& d) {
    std::vector<std::string> linhas;
    data::TDataSource* ds = d.DBGrid1->DataSource();
    if (ds == nullptr || ds->DataSet() == nullptr || !ds->DataSet()->Active()) return linhas;
    data::TDataSet& q = *ds->DataSet();
    for (q.First(); !q.Eof(); q.Next())
      linhas.push_back(q.FieldByName("DESCRICAO_PRODUTO").AsString() + " | " +
                       q.FieldByName("ESTOQUE").AsString() + " | " + q.FieldByName("VENDIDOS").AsString() +
                       " | " + q.FieldByName("DISPONIVEL").AsString());
    return linhas;
  }
  std::vector<std::string> Linhas(int campo, const std::string& texto) {
    std::vector<std::string> linhas;
    Consulta(campo, texto, [&](FormUser&, TF_DigitacaoPedidoConsultaSaldo& d) { linhas = Linhas(d); });
    return linhas;
  }

  ui::TApplication app;
  TF_DigitacaoPedido* lista = nullptr;
};

TEST_F(SaldoEstoqueTest, RegionAndTeamRowsOfTheListsDay) {
  Consulta(cpRegiaoVenda, "1", [](FormUser&, TF_DigitacaoPedidoConsultaSaldo& d) {
    EXPECT_EQ(d.Caption, "Consulta Saldo Estoque");
    EXPECT_EQ(d.DBGrid1->DataSource(), d.DS_ConsultaEstoqueR);
    std::vector<std::string> titulos;
    for (int i = 0; i < d.DBGrid1->Columns().Count(); ++i) {
      titulos.push_back(d.DBGrid1->Columns()[i].FieldName + "=" + d.DBGrid1->Columns()[i].Title.Caption);
      EXPECT_EQ(d.DBGrid1->Columns()[i].Title.Alignment, taCenter);
    }
    EXPECT_EQ(titulos, (std::vector<std::string>{"DESCRICAO_PRODUTO=Descrição Produto", "ESTOQUE=Alocado ",
                                                 "VENDIDOS=Vendidos", "DISPONIVEL=Saldo p/ Venda"}));
    EXPECT_EQ(Linhas(d), kRegiao1);
    data::TQuery& q = *d.Q_ConsultaEstoqueR;
    EXPECT_EQ(q.FieldByName("REGIAO_VENDA").AsString(), " 001 - Grande Sao Paulo");
    EXPECT_EQ(q.FieldByName("USUARIO").AsString(), "TESTE");
    EXPECT_EQ(q.FieldByName("DATA").AsDateTime(), rtl::EncodeDate(2026, 3, 16));
    EXPECT_FALSE(d.Q_ConsultaEstoqueE->Active());
  });

  struct Caso {
    const char* filtro;
    int campo;
    const char* texto;
    int dia;
    std::vector<std::string> linhas;
  };
  const Caso casos[] = {
      {"'R'",
       cpRegiaoVenda,
       "2",
       16,
       {" 001003-COSTELA BOVINA CONGELADA | 5 | 5 | 0"}},  // initial 0 and Null left out
      {"'R'", cpRegiaoVenda, "1", 17, {" 001001-PICANHA BOVINA RESFRIADA | 999 | 0 | 999"}},
      {"'R'", cpRegiaoVenda, "1", 18, {}},   // no plan that day
      {"'R'", cpNumeroPedido, "1", 16, {}},  // another search field: region "0"
      {"'E'", cpEquipeVenda, " 10 ", 16, {" 001001-PICANHA BOVINA RESFRIADA | 30 | 10 | 20"}},
      {"'E'", cpRegiaoVenda, "10", 16, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.filtro) + " " + c.texto + " on day " + std::to_string(c.dia));
    Modo(c.filtro);
    lista->Data->SetDate(rtl::EncodeDate(2026, 3, c.dia));
    EXPECT_EQ(Linhas(c.campo, c.texto), c.linhas);
  }
  Consulta(cpEquipeVenda, "10", [](FormUser&, TF_DigitacaoPedidoConsultaSaldo& d) {
    EXPECT_EQ(d.DBGrid1->DataSource(), d.DS_ConsultaEstoqueE);
    EXPECT_EQ(d.Q_ConsultaEstoqueE->FieldByName("EQUIPE_VENDA").AsString(), "10 - Equipe Varejo");
  });
}

TEST_F(SaldoEstoqueTest, OtherModesShowNothingAndImprimeDoesNothing) {
  for (const char* filtro : {"'X'", "NULL"}) {
    SCOPED_TRACE(filtro);
    Modo(filtro);
    Consulta(cpRegiaoVenda, "1", [](FormUser& f, TF_DigitacaoPedidoConsultaSaldo& d) {
      EXPECT_TRUE(Linhas(d).empty());
      EXPECT_FALSE(d.Q_ConsultaEstoqueR->Active());
      EXPECT_FALSE(d.Q_ConsultaEstoqueE->Active());
      f.Click("SpeedButton1");  // no viewer appears
    });
  }
}

// A region or team only for a user the order list would show it: region mode takes the
// employee's VISUALIZAR_PEDIDOS or the user's own regions, team mode the team's members.
TEST_F(SaldoEstoqueTest, RegionsAndTeamsOnlyForUsersTheListWouldShowThem) {
  struct Caso {
    const char* usuario;
    const char* filtro;
    int campo;
    const char* texto;
    size_t linhas;
  };
  const Caso casos[] = {
      {"VEND_1", "'R'", cpRegiaoVenda, "1", 3},   // his region
      {"VEND_1", "'R'", cpRegiaoVenda, "2", 0},   // not his, no right to all
      {"VENDX1", "'R'", cpRegiaoVenda, "2", 1},   // no regions, but sees every order
      {"SEMFUNC", "'R'", cpRegiaoVenda, "1", 0},  // no employee row, no regions
      {"SEMFUNC", "'E'", cpEquipeVenda, "10", 1}, {"VEND_1", "'E'", cpEquipeVenda, "10", 0},
      {"VENDX1", "'E'", cpEquipeVenda, "10", 0},  // seeing every order is no membership
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.usuario) + " " + c.filtro + " " + c.texto);
    Modo(c.filtro);
    ActAs(c.usuario);
    EXPECT_EQ(Linhas(c.campo, c.texto).size(), c.linhas);
  }
}

// The conversion fails while the dialog is shown: the error window reports it, and the dialog
// opens with an empty grid.
TEST_F(SaldoEstoqueTest, ARegionTextThatIsNoNumberReachesTheErrorWindow) {
  lista->ComboCampo->SetItemIndex(cpRegiaoVenda);
  lista->Word_Search->SetText("1A");
  ScriptedUser user(app);
  std::string memo;
  user.ExpectForm("F_Erro",
                  [&](FormUser& f) {
                    memo = binding::F_Erro->Memo1->Text();
                    f.Click("SpeedButton1");
                  })
      .ExpectForm("F_DigitacaoPedidoConsultaSaldo", [](FormUser& f) {
        auto& d = dynamic_cast<TF_DigitacaoPedidoConsultaSaldo&>(f.Form());
        EXPECT_FALSE(d.Q_ConsultaEstoqueR->Active());
        EXPECT_TRUE(Linhas(d).empty());
        f.Click("B_Sair");
      });
  user.On(*lista).Click("B_Pesquisa_Principal");
  user.VerifyDone();
  EXPECT_NE(memo.find("'1A'"), std::string::npos) << memo;
}

TEST_F(SaldoEstoqueTest, ReportPagesWithLogoLabelsShadedRowsAndFooter) {
  auto logo = [](const std::string& bytes) {
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().Add("UPDATE TORVA_FIS.EMPRESA SET LOGOTIPO = :LOGO");
    q->ParamByName("LOGO").SetAsBlob(bytes);
    q->ExecSQL();
  };
  logo(report::test::Bitmap24(1, 1, {0xFF0000}));
  struct Pagina {
    std::vector<std::string> linhas;
    std::vector<std::optional<std::uint32_t>> fundos;
    bool com_logo = false;
    std::vector<std::string> sem_espaco;  // texts wider than their boxes
  };
  // Previews the dialog's report and reads its first page.
  auto imprime = [&](FormUser& f, const char* fundo, const char* imagem) {
    Pagina p;
    ScriptedUser viewer(app);
    viewer.ExpectForm("F_Preview", [&](FormUser& v) {
      v.Focus("NumEdit1");
      const auto& doc = dynamic_cast<framework::TF_Preview&>(v.Form()).ppViewer1->Pages();
      EXPECT_EQ(doc.PageCount(), 1);
      const report::Page& page = doc.Pages.at(0);
      p.linhas = page.Lines();
      for (const report::PageItem& item : page.Items)
        if (item.Name == fundo) p.fundos.push_back(item.Fill);
      p.sem_espaco = report::test::TextsWiderThanTheirBoxes(doc.Pages);
      const report::PageItem* img = page.Find(imagem);
      p.com_logo = img != nullptr && img->Picture != nullptr;
      v.Click("B_Sair");
    });
    f.Click("SpeedButton1");
    viewer.VerifyDone();
    return p;
  };
  const std::regex rodape(
      R"(Torva - Sistemas Corporativos - RB \| Usuário: \| TESTE \| Emissão: \| \d\d/\d\d/\d\d\d\d \| Pag\.: \| 1)");
  const std::vector<std::optional<std::uint32_t>> alternados = {0xDBDBDB, 0xFFFFFF, 0xDBDBDB};

  Consulta(cpRegiaoVenda, "1", [&](FormUser& f, TF_DigitacaoPedidoConsultaSaldo& d) {
    const Pagina p = imprime(f, "ppShape1", "ppImage1");
    ASSERT_EQ(p.linhas.size(), 7u);
    EXPECT_EQ(p.linhas[0], "Saldo Estoque");
    EXPECT_EQ(p.linhas[1], "Região de Venda: |  001 - Grande Sao Paulo | Data: | 16/03/2026");
    EXPECT_EQ(p.linhas[2], "Produto | Alocado | Vendido | Saldo para Venda");
    EXPECT_EQ(std::vector<std::string>(p.linhas.begin() + 3, p.linhas.begin() + 6), kRegiao1);
    EXPECT_TRUE(std::regex_match(p.linhas[6], rodape)) << p.linhas[6];
    EXPECT_EQ(p.fundos, alternados) << "the first line shaded, then white, then shaded";
    EXPECT_TRUE(p.com_logo);
    EXPECT_EQ(p.sem_espaco, std::vector<std::string>{}) << "every text fits its box";
    app.ProcessMessages();
    EXPECT_EQ(d.FindComponent("F_Preview"), nullptr) << "the viewer is released";

    // Another run in the same dialog starts shaded again and keeps the logo it loaded.
    logo("not a picture");
    const Pagina outra = imprime(f, "ppShape1", "ppImage1");
    EXPECT_EQ(outra.fundos, alternados);
    EXPECT_TRUE(outra.com_logo);
    EXPECT_EQ(d.RB_RelatorioR->DeviceType, "Screen");
  });

  Modo("'E'");
  Consulta(cpEquipeVenda, "10", [&](FormUser& f, TF_DigitacaoPedidoConsultaSaldo&) {
    const Pagina p = imprime(f, "ppShape2", "ppImage2");
    ASSERT_EQ(p.linhas.size(), 5u);
    EXPECT_EQ(p.linhas[1], "Equipe de Venda: | 10 - Equipe Varejo | Data: | 16/03/2026");
    EXPECT_EQ(p.linhas[3], " 001001-PICANHA BOVINA RESFRIADA | 30 | 10 | 20");
    EXPECT_EQ(p.fundos, (std::vector<std::optional<std::uint32_t>>{0xDBDBDB}));
    EXPECT_FALSE(p.com_logo) << "a logo that does not decode leaves the picture empty";
    EXPECT_EQ(p.sem_espaco, std::vector<std::string>{});
  });
}

}  // namespace
}  // namespace orv::orders::test
