// The order print form on the order fixture: the choice rules, the item query's tax columns,
// the text layout (the cases of tests/orders/casos/: probes from the layout's table, then the
// expected page, rewritten with ORV_UPDATE_GOLDEN=1 when the probes hold), its preview and its
// print, the page reports laid out to lines, and the print mark.

#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/U_Preview.h"
#include "framework/U_RotinasGerais.h"
#include "binding/U_Biblioteca.h"
#include "framework/U_DataModule_Library.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoParametroRelatorio.h"
#include "erp/database/database.h"
#include "platform/report/pdf.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/testing/scripted_user.h"
#include "tests/orders/fixture/pedidos_fixture.h"
#include "tests/orders/fixture/vizinhos.h"
#include "tests/platform/report/fit.h"
#include "tests/platform/report/pdf_text.h"
#include "tests/printing/casos.h"

namespace orv::orders::test {
namespace {

using namespace orv::ui;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

const std::string kChave2 =
    " AND EXISTS (SELECT 1 FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) ";

class RegistraImpressora : public report::PrintSink {
 public:
  void Submit(const report::PrintJob& job) override { jobs.push_back(job); }
  std::vector<report::PrintJob> jobs;
};

class ImpressaoPedidoTest : public PedidosFixture {
 protected:
  void SetUp() override {
    PedidosFixture::SetUp();
    ActAs("TESTE");
    host->SetClockOffset(rtl::EncodeDate(2026, 3, 16) + 0.5 - rtl::Now());
    // The ICMS row of group 1 for category 1 towards SP's region: orders of category 2 (8)
    // have no tax set-up.
    host->Execute("INSERT INTO TORVA_FIS.REGIAO_UF (CODIGO_REGIAO, DESCRICAO) VALUES ('SE', 'Sudeste')");
    host->Execute(
        "INSERT INTO TORVA_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, SEQUENCIAL_CATEGORIA_PEDIDO, DESTINO, ALIQUOTA)"
        " VALUES (1, 1, 'SE', 12)");
    host->Execute("UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO_PEDIDO = 'Cliente novo', OBSERVACAO_NOTA = NULL,"
                  " IMPRESSO = 0 WHERE SEQUENCIAL_PEDIDO IN (1, 6, 7, 8, 90)");
    // Order 90: twenty items of one product at rising prices.
    host->Execute(
        "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO,"
        " SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO,"
        " CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, SEQUENCIAL_REGIAO_VENDA, SITUACAO, FECHADO, SITUACAO_SINTEGRA,"
        " USUARIO_DIGITACAO, IMPRESSO) VALUES (90, 5090, 1, TO_DATE('16/03/2026', 'DD/MM/YYYY'), 1, 1, 1, 1, 1, 1, 1,"
        " 'A', 1, 'H', 'TESTE', 0)");
    for (int i = 1; i <= 20; ++i)
      host->Execute("INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                    " SEQUENCIAL_TABELA_PRECO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (" +
                    std::to_string(9000 + i) + ", 90, 3, 1, 'P', " + std::to_string(i) + ", " +
                    std::to_string(10 + i) + ".5, 0)");
    binding::InicializaBiblioteca(app);
    binding::DBSync(host->handle());
    app.CreateForm(lista);
    F_DigitacaoPedido = lista;  // as the library's export leaves it
    lista->Show();
    lista->B_Localiza->Click();
  }
  void TearDown() override {
    if (form != nullptr) form->Free();
    if (lista != nullptr) lista->Free();
    binding::LibExit();
  }
  // The print form as the list hands it over: the orders under key 2, the marker replaced.
  TF_DigitacaoPedidoParametroRelatorio& Form(const std::vector<int>& ids) {
    if (form != nullptr) form->Free();
    host->Execute("DELETE FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2");
    for (int id : ids)
      host->Execute("INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, " + std::to_string(id) + ")");
    form = Create<TF_DigitacaoPedidoParametroRelatorio>(&app);
    framework::SubstituiTextoSQL(*form->Q_Pedidos, "/*FILTRO*/", kChave2);
    form->Impressora = &impressora;
    form->Show();
    return *form;
  }
  std::string Um(const std::string& sql) {
    auto v = host->QueryValue(sql);
    return v ? db::CellText(*v) : "<none>";
  }
  std::string Impressos() {
    return Um("SELECT NVL(WM_CONCAT(SEQUENCIAL_PEDIDO), '') FROM (SELECT SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO"
              " WHERE IMPRESSO = 1 ORDER BY 1)");
  }

  ui::TApplication app;
  TF_DigitacaoPedido* lista = nullptr;
  TF_DigitacaoPedidoParametroRelatorio* form = nullptr;
  RegistraImpressora impressora;

  // Previews the orders in the text layout with the format given: the job the preview window
  // shows (its pages drawn, its text pages).
  report::PrintJob Previa(const std::vector<int>& ids, int formato) {
    auto& f = Form(ids);
    f.RadioGroup1->SetItemIndex(1);
    f.RadioGroup2->SetItemIndex(formato);
    report::PrintJob job;
    ScriptedUser user(app);
    user.ExpectForm("F_Preview", [&](FormUser& v) {
      EXPECT_EQ(v.Form().Caption, "Impressão de Pedidos");
      v.Focus("NumEdit1");
      const auto& preview = dynamic_cast<framework::TF_Preview&>(v.Form());
      EXPECT_EQ(preview.ppViewer1->PageCount(), preview.ppViewer1->Job()->PageCount);
      job = *preview.ppViewer1->Job();
      v.Click("B_Sair");
    });
    f.B_Visualiza->Click();
    user.VerifyDone();
    return job;
  }
};

std::vector<std::string> Ids(const std::string& lista) {
  std::vector<std::string> r;
  std::stringstream s(lista);
  for (std::string id; std::getline(s, id, ',');) r.push_back(id);
  return r;
}

TEST_F(ImpressaoPedidoTest, ChoiceRules) {
  auto& f = Form({7});
  EXPECT_EQ(f.Caption, "Impressão de Pedidos");
  EXPECT_EQ(f.RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(f.RadioGroup2->ItemIndex(), 0);
  EXPECT_FALSE(f.CheckBox2->Enabled());
  EXPECT_EQ(f.Label2->Caption, lista->Q_Empresa->FieldByName("RAZAO_SOCIAL").AsString());
  f.RadioGroup1->SetItemIndex(2);
  EXPECT_TRUE(f.CheckBox2->Enabled());
  f.RadioGroup1->SetItemIndex(1);  // the text layout moves to two orders a page
  EXPECT_FALSE(f.CheckBox2->Enabled());
  EXPECT_EQ(f.RadioGroup2->ItemIndex(), 2);
  ScriptedUser user(app);
  user.ExpectBox("Opção não permitida para \"Venda (Matricial)\"");
  f.RadioGroup2->SetItemIndex(0);
  user.VerifyDone();
  EXPECT_EQ(f.RadioGroup2->ItemIndex(), 2);
  f.RadioGroup2->SetItemIndex(1);
  EXPECT_EQ(f.RadioGroup2->ItemIndex(), 1);
}

TEST_F(ImpressaoPedidoTest, CompanyModelBFixesLayoutAndFormat) {
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET MODELO_IMPRESSAO_PEDIDO = 'B' WHERE CODIGO_EMPRESA = 1");
  lista->B_Localiza->Click();
  ASSERT_EQ(lista->MainTable->FieldByName("MODELO_IMPRESSAO_PEDIDO").AsString(), "B");
  auto& f = Form({1, 6, 7});
  EXPECT_EQ(f.RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(f.RadioGroup2->ItemIndex(), 1);
  EXPECT_FALSE(f.RadioGroup1->Enabled());
  EXPECT_FALSE(f.RadioGroup2->Enabled());
  f.Q_Pedidos->Open();
  const report::Document doc = f.RepModeloB->Prepare();
  ASSERT_EQ(doc.PageCount(), 3);  // one order a page
  for (const report::Page& p : doc.Pages) EXPECT_NE(p.Find("ppDBText20B"), nullptr);
  // Running item count, IPI and tax columns, and the user in the footer.
  const std::vector<std::string> linhas = doc.Pages[0].Lines();
  auto tem = [&](const std::string& parte) {
    for (const std::string& l : linhas)
      if (l.find(parte) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(tem("01 | 1002 HAMBURGUER BOVINO CX 12 UN")) << ::testing::PrintToString(linhas);
  EXPECT_TRUE(tem("| 12.00 |")) << ::testing::PrintToString(linhas);
  EXPECT_TRUE(tem("Usuário:  | TESTE")) << ::testing::PrintToString(linhas);
}

TEST_F(ImpressaoPedidoTest, ItemColumns) {
  auto& f = Form({7, 8});
  f.Q_Pedidos->Open();
  ASSERT_EQ(f.Q_Pedidos->RecordCount(), 2);
  EXPECT_EQ(f.Q_Pedidos->FieldByName("RAZAO_SOCIAL_EMPRESA").AsString(), "1 - Frigorifico Modelo Ltda");
  EXPECT_EQ(f.Q_Pedidos->FieldByName("observacoes_concatenadas").AsString(),
            std::string("PEDIDO: Cliente novo") +
                (f.Q_Pedidos->FieldByName("OBSERVACAO").AsString().empty()
                     ? ""
                     : "\r\rEXPEDIÇÃO: " + f.Q_Pedidos->FieldByName("OBSERVACAO").AsString()));
  struct Caso {
    int pedido;
    std::string codigo, unidade, problema;
    double aliq_icms;
    int qtde_decimal;
  };
  const Caso casos[] = {{7, "1002", "CX", "", 12, 3}, {8, "", "", "*", 0, 0}};
  for (const Caso& c : casos) {
    f.Q_ItemPedido->Close();
    f.Q_ItemPedido->ParamByName("sequencial_pedido").SetAsInteger(c.pedido);
    f.Q_ItemPedido->Open();
    ASSERT_FALSE(f.Q_ItemPedido->IsEmpty()) << c.pedido;
    EXPECT_EQ(f.Q_ItemPedido->FieldByName("PROBLEMA_CADASTRAL").AsString(), c.problema) << c.pedido;
    EXPECT_DOUBLE_EQ(f.Q_ItemPedido->FieldByName("ALIQ_ICMS").AsFloat(), c.aliq_icms) << c.pedido;
    if (c.pedido != 7) continue;
    EXPECT_EQ(f.Q_ItemPedido->FieldByName("CODIGO_PRODUTO").AsString(), c.codigo);
    EXPECT_EQ(f.Q_ItemPedido->FieldByName("TIPO_UNIDADE_MEDIDA_PRODUTO").AsString(), c.unidade);
    EXPECT_EQ(f.Q_ItemPedido->FieldByName("QTDE_DECIMAL").AsInteger(), c.qtde_decimal);
    EXPECT_DOUBLE_EQ(f.Q_ItemPedido->FieldByName("ALIQ_IPI").AsFloat(), 0);  // company 1 has no IPI
  }
}

// The unit a weight item prints is the product's weight unit, and the total of an item not
// shipped is its net weight times the price only when that unit is the kilo; a product
// without weight unit (costela, stocked in KG) prints none and totals by the item value rule.
TEST_F(ImpressaoPedidoTest, WeightUnitAndTotalFollowTheProductsWeightUnit) {
  host->Execute("DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 90");
  // Unit items weighing 1.5 each on average: picanha's net weight is 1.2 in 'KG', costela's 1.
  for (const char* item : {"9101, 1, 'U'", "9102, 3, 'U'", "9103, 3, 'P'"})
    host->Execute(std::string("INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO,"
                              " TIPO_UNIDADE_MEDIDA, SEQUENCIAL_PEDIDO, SEQUENCIAL_TABELA_PRECO, QUANTIDADE,"
                              " VALOR_UNITARIO, PESO_MEDIO_ESTOQUE, EXPEDIDO) VALUES (") +
                  item + ", 90, 1, 2, 10, 1.5, 0)");
  auto& f = Form({90});
  f.Q_ItemPedido->Close();
  f.Q_ItemPedido->ParamByName("sequencial_pedido").SetAsInteger(90);
  f.Q_ItemPedido->Open();
  struct Caso {
    const char* unidade;
    double total;
  };
  const Caso casos[] = {{"PC", 24},  // 2 x 1.2 kg x 10
                        {"PC", 30},  // the item value: 2 x 1.5 (average weight) x 10
                        {"", 20}};   // no weight unit printed; 2 kg x 10
  ASSERT_EQ(f.Q_ItemPedido->RecordCount(), 3);
  for (const Caso& c : casos) {
    SCOPED_TRACE(f.Q_ItemPedido->FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsString());
    EXPECT_EQ(f.Q_ItemPedido->FieldByName("TIPO_UNIDADE_MEDIDA_PRODUTO").AsString(), c.unidade);
    EXPECT_DOUBLE_EQ(f.Q_ItemPedido->FieldByName("VALOR_TOTAL").AsFloat(), c.total);
    f.Q_ItemPedido->Next();
  }
}

// The cases of the text layout: each previewed with its orders and format ("run FORMAT"),
// the preview's text pages checked against the case's probes and expected page.
TEST_F(ImpressaoPedidoTest, TextLayoutPages) {
  const bool atualiza = std::getenv("ORV_UPDATE_GOLDEN") != nullptr;
  for (const printing::teste::TCaso& caso : printing::teste::LeCasosDaPasta(ORV_CASES_DIR)) {
    std::vector<int> ids;
    for (const std::string& id : Ids(caso.Pedidos)) ids.push_back(std::stoi(id));
    const report::PrintJob job = Previa(ids, std::stoi(caso.Formato));
    EXPECT_EQ(job.Title, "Impressão de Pedidos");
    EXPECT_TRUE(form->VisualizaTexto);
    const printing::teste::TResultado r = printing::teste::Verifica(caso, job.Text, atualiza);
    for (const std::string& f : r.Falhas) ADD_FAILURE() << caso.Nome << ": " << f;
  }
  EXPECT_EQ(Impressos(), "");  // previews mark nothing
}

// The preview shows the pages as the printer sets them: 80 columns at 10 per inch by 33 lines
// at 6 (66 with two orders a page), each character at its cell.
TEST_F(ImpressaoPedidoTest, ThePreviewDrawsThePagesAtThePrintersGeometry) {
  const report::PrintJob um = Previa({7}, 1);
  ASSERT_EQ(um.PageCount, 1);
  EXPECT_NEAR(um.Pages[0].Width, 8 * 96, 1e-6);
  EXPECT_NEAR(um.Pages[0].Height, 33.0 / 6 * 96, 1e-6);
  const report::PageItem* p = nullptr;
  for (const report::PageItem& i : um.Pages[0].Items)
    if (i.Name == "RDprint1:2:2" && p == nullptr) p = &i;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Text, "P");  // "PEDIDO " at line s+1, column 2
  EXPECT_NEAR(p->X, 9.6, 1e-6);
  EXPECT_NEAR(p->Y, 16, 1e-6);
  EXPECT_NEAR(Previa({1, 7}, 2).Pages.at(0).Height, 66.0 / 6 * 96, 1e-6);
}

TEST_F(ImpressaoPedidoTest, AnOrderWithTwoInvoicesPrintsOnce) {
  ASSERT_EQ(Um("SELECT COUNT(*) FROM TORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = 15"), "2");
  const report::PrintJob job = Previa({15}, 1);
  EXPECT_EQ(job.PageCount, 1);
  EXPECT_EQ(job.Text.find("PEDIDO 5015"), job.Text.rfind("PEDIDO 5015"));
}

TEST_F(ImpressaoPedidoTest, PrintMarksExactlyThePrintedOrders) {
  auto& f = Form({1, 6, 7});
  f.RadioGroup1->SetItemIndex(1);
  ScriptedUser user(app);
  user.ExpectPrintDialog(false);
  f.B_Imprime->Click();
  EXPECT_TRUE(impressora.jobs.empty());
  EXPECT_EQ(Impressos(), "");
  user.ExpectPrintDialog(true);
  f.B_Imprime->Click();
  user.VerifyDone();
  EXPECT_FALSE(f.VisualizaTexto);
  EXPECT_EQ(Impressos(), "1,6,7");
  // The text layout reaches the printer as its ESC/P stream, accents made plain letters.
  ASSERT_EQ(impressora.jobs.size(), 1u);
  EXPECT_EQ(impressora.jobs[0].Raw.substr(0, 2), "\x1B@");
  EXPECT_NE(impressora.jobs[0].Raw.find("DESCRICAO"), std::string::npos);
  EXPECT_NE(impressora.jobs[0].Text.find("DESCRIÇÃO"), std::string::npos);
  impressora.jobs.clear();
  // "Distribuição" with only the orders not printed: 8 is the one left.
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET IMPRESSO = 0 WHERE SEQUENCIAL_PEDIDO = 8");
  auto& g = Form({1, 7, 8});
  g.RadioGroup1->SetItemIndex(2);
  g.CheckBox2->SetChecked(true);
  user.ExpectPrintDialog(true);
  g.B_Imprime->Click();
  user.VerifyDone();
  ASSERT_EQ(impressora.jobs.size(), 1u);
  std::vector<std::string> numeros;
  for (const report::Page& p : impressora.jobs[0].Pages)
    for (const report::PageItem& i : p.Items)
      if (i.Name == "ppDBText1") numeros.push_back(i.Text);
  EXPECT_EQ(numeros, (std::vector<std::string>{"5008"}));
  EXPECT_EQ(Impressos(), "1,6,7,8");
  // Every handed-over order printed already: an empty report, and nothing filtered afterwards.
  user.ExpectPrintDialog(true);
  g.B_Imprime->Click();
  user.VerifyDone();
  ASSERT_EQ(impressora.jobs.size(), 2u);
  for (const report::Page& p : impressora.jobs[1].Pages) EXPECT_EQ(p.Find("ppDBText1"), nullptr);
  EXPECT_FALSE(g.Q_Pedidos->Filtered());
}

// While the host holds a transaction open nobody is asked: the print dialog is refused before
// it waits (every other clerk would wait on the answer), nothing is printed or marked, and the
// host's work is left to the host.
TEST_F(ImpressaoPedidoTest, APrintInsideTheHostsOpenTransactionIsRefusedBeforeItAsks) {
  auto& f = Form({1, 6});
  f.RadioGroup1->SetItemIndex(1);
  host->StartTransaction();
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO = 'obra do host' WHERE SEQUENCIAL_PEDIDO = 7");
  ScriptedUser user(app);
  try {
    f.B_Imprime->Click();
    ADD_FAILURE() << "the print dialog ran inside the host's transaction";
  } catch (const ui::FrontEndError& e) {
    EXPECT_NE(std::string(e.what()).find("PrintDialog1"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("holds a transaction open"), std::string::npos) << e.what();
  }
  user.VerifyDone();
  ASSERT_TRUE(host->InTransaction());
  EXPECT_EQ(Impressos(), "");
  EXPECT_EQ(Um("SELECT OBSERVACAO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 7"), "obra do host");
  host->Rollback();
}

// Each statement of a print that marks its orders fails in turn: nothing is marked, the
// database's error reaches the error window and the form stays open for another try.
TEST_F(ImpressaoPedidoTest, AFailureAtAnyStatementOfAMarkingPrintMarksNothing) {
  const std::string marcas = "SELECT NVL(WM_CONCAT(SEQUENCIAL_PEDIDO || '=' || IMPRESSO), '') FROM "
                             "(SELECT SEQUENCIAL_PEDIDO, IMPRESSO FROM TORVA_VEN.PEDIDO ORDER BY 1)";
  const std::string antes = Um(marcas);
  auto& f = Form({1, 6, 7});
  f.RadioGroup1->SetItemIndex(1);
  ScriptedUser user(app);
  host->CountStatements();
  user.ExpectPrintDialog(true);
  f.B_Imprime->Click();
  user.VerifyDone();
  const std::int64_t n = host->StatementCount();
  host->ClearFailures();
  ASSERT_EQ(Impressos(), "1,6,7");
  ASSERT_GE(n, 3);  // the reads of the print, then one mark per order
  for (std::int64_t i = 1; i <= n; ++i) {
    SCOPED_TRACE(i);
    host->Execute("UPDATE TORVA_VEN.PEDIDO SET IMPRESSO = 0 WHERE SEQUENCIAL_PEDIDO IN (1, 6, 7)");
    host->FailStatement(i, 20001, "falha injetada");
    user.ExpectPrintDialog(true);
    user.ExpectForm("F_Erro", [](FormUser& e) {
      EXPECT_NE(e.Text().find("falha injetada"), std::string::npos) << e.Text();
      e.Click("SpeedButton1");
    });
    user.On(f).Click("B_Imprime");
    user.VerifyDone();
    host->ClearFailures();
    EXPECT_TRUE(f.Visible());
    EXPECT_FALSE(host->InTransaction());
    EXPECT_EQ(Um(marcas), antes);
  }
}

// Each order's footer carries its own observations, and a long one pushes the cadastral
// notice below its last line: in the laid-out pages and in the PDF a reader gets.
TEST_F(ImpressaoPedidoTest, EachOrderFooterShowsItsOwnObservationsAboveTheNotice) {
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO = NULL, OBSERVACAO_NOTA = NULL, OBSERVACAO_PEDIDO ="
                " DECODE(SEQUENCIAL_PEDIDO, 1, 'Primeiro pedido', 7, 'Segundo pedido', 'Terceiro pedido')"
                " WHERE SEQUENCIAL_PEDIDO IN (1, 7, 8)");
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO = 'Entregar pela manhã', OBSERVACAO_NOTA = 'Nota única'"
                " WHERE SEQUENCIAL_PEDIDO = 8");
  auto& f = Form({1, 7, 8});
  f.Q_Pedidos->Open();
  const report::Document doc = f.Report1->Prepare();
  std::vector<std::string> linhas;
  for (const report::Page& p : doc.Pages)
    for (const std::string& l : p.Lines()) linhas.push_back(l);
  // The lines from an order's number up to the next order's.
  auto pedido = [&](const std::string& numero) {
    std::vector<std::string> bloco;
    bool dentro = false;
    for (const std::string& l : linhas) {
      if (l.rfind("Número Pedido: | ", 0) == 0) dentro = l.rfind("Número Pedido: | " + numero, 0) == 0;
      if (dentro && l.find("Página ") == std::string::npos) bloco.push_back(l);
    }
    return bloco;
  };
  auto depois = [](const std::vector<std::string>& bloco, const std::string& de) {
    for (size_t i = 0; i < bloco.size(); ++i)
      if (bloco[i] == de) return std::vector<std::string>(bloco.begin() + static_cast<long>(i) + 1, bloco.end());
    return std::vector<std::string>{};
  };
  EXPECT_EQ(depois(pedido("5001"), "Observações"), (std::vector<std::string>{"PEDIDO: Primeiro pedido"}))
      << ::testing::PrintToString(linhas);
  EXPECT_EQ(depois(pedido("5007"), "Observações"), (std::vector<std::string>{"PEDIDO: Segundo pedido"}));
  EXPECT_EQ(depois(pedido("5008"), "Observações"),
            (std::vector<std::string>{"PEDIDO: Terceiro pedido", "", "EXPEDIÇÃO: Entregar pela manhã", "",
                                      "FATURAMENTO: Nota única",
                                      "* Divergência: Favor Verificar ! Produto com problemas cadastrais (Ex: Grupo de "
                                      "ICMS)"}));
  EXPECT_EQ(report::test::TextsWiderThanTheirBoxes(doc.Pages), std::vector<std::string>{});

  const std::string pdf = (std::filesystem::temp_directory_path() /
                           ("orv_obs_" + std::to_string(::getpid()) + ".pdf")).string();
  report::SavePdf(doc, pdf);
  const std::string texto = report::test::PdfText(pdf);
  std::filesystem::remove(pdf);
  const std::vector<std::string> ordem = {"5001", "PEDIDO: Primeiro pedido", "5007", "PEDIDO: Segundo pedido", "5008",
                                          "PEDIDO: Terceiro pedido", "EXPEDIÇÃO: Entregar pela manhã",
                                          "FATURAMENTO: Nota única", "* Divergência"};
  size_t em = 0;
  for (const std::string& t : ordem) {
    const size_t achou = texto.find(t, em);
    ASSERT_NE(achou, std::string::npos) << t << " after byte " << em << "\n" << texto;
    em = achou + t.size();
  }
  // Nothing written over another text: each observation line is a line of its own.
  std::istringstream linhas_pdf(texto);
  for (std::string l; std::getline(linhas_pdf, l);)
    if (l.find("Divergência") != std::string::npos)
      for (const char* outra : {"PEDIDO:", "EXPEDIÇÃO", "FATURAMENTO"}) EXPECT_EQ(l.find(outra), std::string::npos) << l;
}

TEST_F(ImpressaoPedidoTest, PageReportsGroupsPerOrderAndFormats) {
  auto& f = Form({1, 6, 7, 8});
  f.Q_Pedidos->Open();
  struct Caso {
    int formato;
    std::vector<int> pedidos_por_pagina;
  };
  // "Contínuo" runs the orders on; "Um por Página" one each; "Dois por Página" two each.
  const Caso casos[] = {{1, {1, 1, 1, 1}}, {2, {2, 2}}};
  for (const Caso& c : casos) {
    f.RadioGroup2->SetItemIndex(c.formato);
    for (report::TReport* r : {f.Report1.get(), f.Report2.get()}) {
      const report::Document doc = r->Prepare();
      std::vector<int> contagem;
      for (const report::Page& p : doc.Pages) {
        int n = 0;
        for (const report::PageItem& i : p.Items) n += i.Name == "ppDBText20" || i.Name == "ppDBText1";
        contagem.push_back(n);
      }
      EXPECT_EQ(contagem, c.pedidos_por_pagina) << r->Name << " " << c.formato;
      EXPECT_EQ(report::test::TextsWiderThanTheirBoxes(doc.Pages), std::vector<std::string>{}) << r->Name;
    }
  }
  f.RadioGroup2->SetItemIndex(0);
  const report::Document doc = f.Report1->Prepare();
  // Per order: its own items, its unit-price format, its own cadastral notice.
  std::vector<std::string> linhas;
  for (const report::Page& p : doc.Pages)
    for (const std::string& l : p.Lines()) linhas.push_back(l);
  auto conta = [&](const std::string& parte) {
    int n = 0;
    for (const std::string& l : linhas) n += l.find(parte) != std::string::npos;
    return n;
  };
  EXPECT_EQ(conta("Número Pedido: | 5001"), 1) << ::testing::PrintToString(linhas);
  EXPECT_EQ(conta("10.0050"), 1) << ::testing::PrintToString(linhas);  // 10.005 in order 1: four decimals
  EXPECT_EQ(conta("30.0000"), 1);                                       // 15.555 in order 6 switches 30
  EXPECT_EQ(conta("* Divergência"), 1);                                 // order 8 only
  EXPECT_EQ(conta("11.222.333/0001-81"), 4);
  EXPECT_EQ(conta("TOTAL"), 4);
}

}  // namespace
}  // namespace orv::orders::test
