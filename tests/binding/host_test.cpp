// Binding to the host's session, the clock check of modal screens, the error window and the
// end of the library.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "framework/C_DetailGrid5.h"
#include "framework/C_EntryGrid5.h"
#include "framework/C_PesquisaGlobal5Report.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal2.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_PesquisaGlobalXE.h"
#include "framework/U_RotinasGerais.h"
#include "binding/FrontEndRoteiro.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/testing/scripted_user.h"
#include "tests/binding/fixture.h"
#include "tests/platform/report/fit.h"

namespace orv::binding::test {
namespace {

using ui::testing::FormUser;
using ui::testing::ScriptedUser;

// A screen with "Sair" and a button whose handler fails.
class TF_Teste : public ui::TForm {
 public:
  explicit TF_Teste(ui::TComponent* owner) : ui::TForm(owner) {
    SetName("F_Teste");
    Caption = "Teste";
    B_Sair = rtl::Create<ui::TButton>(this, "B_Sair");
    B_Sair->SetParent(this);
    B_Sair->Caption = "Sair";
    B_Sair->OnClick = [this](ui::TObject*) { Close(); };
    B_Falha = rtl::Create<ui::TButton>(this, "B_Falha");
    B_Falha->SetParent(this);
    B_Falha->OnClick = [this](ui::TObject*) {
      if (!antes.empty()) host_exec(antes);
      throw rtl::EDatabaseError(falha, 20001);
    };
  }
  ui::TButton* B_Sair;
  ui::TButton* B_Falha;
  std::string falha = "ORA-20001: Pedido bloqueado\nORA-06512: at line 3";
  std::string antes;
  std::function<void(const std::string&)> host_exec;
};

using BindTest = LibraryFixture;

TEST_F(BindTest, HandOverRowsBecomeTheParametersInOrderAndAreDeleted) {
  HandOver({{"LANGUAGE", "2"}, {"USER NAME", "VENDAS1"}, {"PASSWORD", "segredo"}});
  host->Execute("insert into torva.torva_session (name, c_value, n_value) values ('OUTRA', 'x', 0)");
  host->SetTracing(true);
  Bind();
  const rtl::TStringList& params = framework::DataModule_Library->Database1->Params();
  ASSERT_EQ(params.Count(), 3);
  EXPECT_EQ(params[0], "LANGUAGE=2");
  EXPECT_EQ(params[1], "USER NAME=VENDAS1");
  EXPECT_EQ(params[2], "PASSWORD=segredo");
  EXPECT_EQ(One("select count(*) from torva.torva_session where name like '*BDE*%'"), "0");
  EXPECT_EQ(One("select count(*) from torva.torva_session"), "1");  // rows without the prefix stay
  EXPECT_EQ(framework::DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 2);
  EXPECT_TRUE(framework::DataModule_Library->Database1->Attached());
  // The host's session is taken as it is: no role, formats or company are set by the library.
  for (const std::string& s : host->Trace()) EXPECT_EQ(s.find("SET ROLE"), std::string::npos) << s;
}

TEST_F(BindTest, LanguageFromTheHandOver) {
  const std::pair<const char*, int> cases[] = {{nullptr, 1}, {"abc", 1}, {"", 1}, {"3", 3}, {"0", 1}};
  for (const auto& [value, expected] : cases) {
    if (value != nullptr) HandOver({{"LANGUAGE", value}});
    Bind();
    EXPECT_EQ(framework::DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), expected) << (value ? value : "missing");
  }
  Bind();  // no rows written since: the parameter list is emptied, the language is 1 again
  EXPECT_TRUE(framework::DataModule_Library->Database1->Params().IsEmpty());
  EXPECT_EQ(framework::DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);
}

// Every form's translation component follows the language the host handed over, also one
// created before a later change.
TEST_F(BindTest, TheFormsTextsAreThoseOfTheHostsLanguage) {
  struct Caso {
    const char* language;
    const char* close_question;
    const char* listing;
  };
  const Caso casos[] = {{"1", "Dados alterados. Deseja gravar o registro?", "Listagem "},
                        {"2", "Desea gravar el registro?", "Listado"},
                        {"3", "Do you save record?", "Report"}};
  for (const Caso& c : casos) {
    HandOver({{"LANGUAGE", c.language}});
    Bind();
    auto* detalhe = rtl::Create<framework::TF_DetailGrid5>(&app, "F_Detalhe");
    auto* lista = rtl::Create<framework::TF_EntryGrid5>(&app, "F_Lista");
    EXPECT_EQ(detalhe->siLang_F_DetailGrid5->GetTextOrDefault("IDS_1"), c.close_question) << c.language;
    EXPECT_EQ(lista->siLang_F_EntryGrid5->GetTextOrDefault("IDS_0"), c.listing) << c.language;
    framework::DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(3);
    EXPECT_EQ(detalhe->siLang_F_DetailGrid5->GetTextOrDefault("IDS_0"), "Do you delete record?");
    detalhe->Free();
    lista->Free();
  }
}

// The local clock of the library: the server's time read at the moment, moved by `behind`
// days (so that server minus local is `behind`).
class ClockFromServer : public rtl::Clock {
 public:
  explicit ClockFromServer(double behind) : behind_(behind) {}
  rtl::TDateTime Now() const override { return framework::DataServidor() - behind_; }

 private:
  double behind_;
};

TEST_F(BindTest, ClockCheckOfModalScreens) {
  Bind();
  constexpr double kMinute = 1.0 / 1440;
  const struct {
    double server_ahead;
    bool opens;
  } cases[] = {{179 * kMinute, true},  {180 * kMinute, true},  {181 * kMinute, false},
               {-179 * kMinute, true}, {-180 * kMinute, true}, {-181 * kMinute, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server_ahead / kMinute);
    // The two reads of the server's clock must fall in one second for the exact cases.
    for (int attempt = 0;; ++attempt) {
      ClockFromServer local(c.server_ahead);
      app.SetClock(local);
      std::vector<std::string> failures;
      TF_Teste* form = nullptr;
      app.CreateForm(form);
      const double before = framework::DataServidor();
      {
        ScriptedUser user(app, [&](const std::string& m) { failures.push_back(m); });
        if (c.opens) user.ExpectForm("F_Teste", [](FormUser& f) { f.Click("B_Sair"); });
        else user.ExpectBox("Data/hora do servidor é muito diferente do computador local.");
        try {
          ExibeFormulario(form, true);
        } catch (const ui::testing::ScriptFailure&) {
        }
      }
      const bool same_second = framework::DataServidor() == before;
      EXPECT_EQ(form, nullptr);
      EXPECT_EQ(app.FindComponent("F_Teste"), nullptr);  // freed in both cases
      app.SetClock(rtl::TheSystemClock());
      if (!same_second && attempt < 3) continue;
      for (const auto& f : failures) ADD_FAILURE() << f;
      break;
    }
  }
}

TEST_F(BindTest, ModelessScreenIsKeptOnceAndFreedByLibExit) {
  Bind();
  TF_Teste* form = nullptr;
  AbreTela(form, false);  // no clock check: no query runs for it
  ASSERT_NE(form, nullptr);
  TF_Teste* first = form;
  form->Close();
  AbreTela(form, false);
  EXPECT_EQ(form, first);  // the one list is reused, never a second
  EXPECT_TRUE(form->Visible());
  LibExit();
  EXPECT_EQ(app.FindComponent("F_Teste"), nullptr);
  EXPECT_EQ(F_Erro, nullptr);
  EXPECT_EQ(framework::DataModule_Library, nullptr);
  EXPECT_FALSE(static_cast<bool>(app.OnException));
}

// The names of app's components, in creation order.
std::vector<std::string> Names(const ui::TApplication& app) {
  std::vector<std::string> names;
  for (const rtl::TComponent* c : app.ComponentList()) names.push_back(c->Name());
  return names;
}

TEST_F(BindTest, StartUpObjectsExistOnTheDataModulesSessionAndGoInCreationOrder) {
  EXPECT_EQ(Names(app), (std::vector<std::string>{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                                  "F_PesquisaGlobalXE", "F_Erro", "DataModule_Library"}));
  EXPECT_EQ(framework::F_PesquisaGlobal5Report, nullptr);
  data::TDBSession* session = framework::DataModule_Library->Session;
  EXPECT_EQ(framework::F_PesquisaGlobal->Session, session);
  EXPECT_EQ(framework::F_PesquisaGlobal2->Session, session);
  EXPECT_EQ(framework::F_PesquisaGlobalXE->Session, session);
  EXPECT_EQ(framework::F_PesquisaGlobalXE->Connection, nullptr) << "the library carries no such connection";

  // After binding, the dialog every screen uses reaches the host's session through "Data_Base".
  Bind();
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal5", [](FormUser& f) { f.Click("B_OK"); });
  EXPECT_EQ(framework::F_PesquisaGlobal5->Open("SELECT USER U FROM DUAL", 1, 1, 1, framework::pgSingle, "").AsString(),
            One("select user from dual"));

  // Each object goes with its reference already clear and the later ones still there.
  std::vector<std::string> freed;
  for (rtl::TComponent* c : app.ComponentList()) {
    auto note = [&freed, c](ui::TObject*) {
      const bool clear = framework::F_PesquisaGlobal != c && framework::F_PesquisaGlobal2 != c &&
                         framework::F_PesquisaGlobal5 != c && framework::F_PesquisaGlobalXE != c && F_Erro != c &&
                         framework::DataModule_Library != c;
      freed.push_back(c->Name() + (clear ? "" : " (still referenced)") + (framework::DataModule_Library ? "" : " (no data module)"));
    };
    if (auto* form = dynamic_cast<ui::TForm*>(c)) form->OnDestroy = note;
    else if (auto* dm = dynamic_cast<ui::TDataModule*>(c)) dm->OnDestroy = note;
  }
  LibExit();
  EXPECT_EQ(freed, (std::vector<std::string>{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                             "F_PesquisaGlobalXE", "F_Erro", "DataModule_Library (no data module)"}));
  EXPECT_EQ(framework::F_PesquisaGlobal, nullptr);
  EXPECT_EQ(framework::F_PesquisaGlobal2, nullptr);
  EXPECT_EQ(framework::F_PesquisaGlobal5, nullptr);
  EXPECT_EQ(framework::F_PesquisaGlobalXE, nullptr);
  EXPECT_TRUE(app.ComponentList().empty());
}

TEST(StartUpTest, TheStockLibraryHasItsMultiSelectionDialogFourth) {
  ui::TApplication app;
  InicializaBiblioteca(app, TBiblioteca::orvalis_2);
  EXPECT_EQ(Names(app), (std::vector<std::string>{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                                  "F_PesquisaGlobal5Report", "F_Erro", "DataModule_Library"}));
  EXPECT_EQ(framework::F_PesquisaGlobalXE, nullptr);
  ASSERT_NE(framework::F_PesquisaGlobal5Report, nullptr);
  EXPECT_EQ(framework::F_PesquisaGlobal5Report->Session, framework::DataModule_Library->Session);
  EXPECT_EQ(framework::F_PesquisaGlobal5Report->parametrosPesquisa.DefaultOperator.AsInteger(), 3);
  LibExit();
  EXPECT_EQ(framework::F_PesquisaGlobal5Report, nullptr);
  EXPECT_EQ(framework::DataModule_Library, nullptr);
  EXPECT_TRUE(app.ComponentList().empty());
}

class ErrorWindowTest : public LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    Bind();
    app.CreateForm(form);
    form->host_exec = [this](const std::string& sql) { host->Execute(sql); };
  }
  TF_Teste* form = nullptr;
};

TEST_F(ErrorWindowTest, FailingClickShowsTheUserTextAndKeepsTheRawText) {
  ScriptedUser user(app);
  std::string memo, tecnica;
  user.ExpectForm("F_Teste", [](FormUser& f) { f.Click("B_Falha").Click("B_Sair"); });
  user.ExpectForm("F_Erro", [&](FormUser& f) {
    memo = F_Erro->Memo1->Text();
    tecnica = F_Erro->sMensagemTecnica;
    f.ChooseMenu("Copiarinformaestcnicas1");
    f.Click("SpeedButton1");
  });
  form->ShowModal();
  EXPECT_EQ(memo, "Pedido bloqueado");
  EXPECT_EQ(tecnica, form->falha);
  EXPECT_EQ(app.Clipboard().AsText,
            "****** Mensagem Exibida ******\r\nPedido bloqueado\r\n\r\n****** Mensagem Técnica ******\r\n" + form->falha);
}

TEST_F(ErrorWindowTest, AbortShowsNothing) {
  form->B_Falha->OnClick = [](ui::TObject*) { rtl::Abort(); };
  ScriptedUser user(app);
  user.ExpectForm("F_Teste", [](FormUser& f) { f.Click("B_Falha").Click("B_Sair"); });
  form->ShowModal();
}

TEST_F(ErrorWindowTest, FailingTranslationShowsTheRawText) {
  // The library loses its connection: asking for the user text fails in turn.
  framework::DataModule_Library->Database1->SetHandle(nullptr);
  ScriptedUser user(app);
  std::string memo;
  user.ExpectForm("F_Erro", [&](FormUser& f) {
    memo = F_Erro->Memo1->Text();
    f.Click("SpeedButton1");
  });
  app.HandleException(nullptr, rtl::EDatabaseError("ORA-03114: not connected to ORACLE", 3114));
  EXPECT_EQ(memo, "ORA-03114: not connected to ORACLE");
}

// The inconsistency list prints on the library's printer, dated by the library's clock.
class InconsistencyPrintTest : public ErrorWindowTest {
 protected:
  void SetUp() override {
    ErrorWindowTest::SetUp();
    app.SetClock(clock);
    form->falha = "ORA-20002: CTB_ONLINE lançamento sem conta";
    host->Execute("insert into torva_fis.empresa (codigo_empresa, razao_social) values (1, 'Frigorifico Boa Vista')");
    host->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(1); END;");
  }
  void TearDown() override {
    Impressora = nullptr;
    app.SetModalRunner(nullptr);
    app.SetClock(rtl::TheSystemClock());
    ErrorWindowTest::TearDown();
  }
  void Inconsistencia(int documento, const std::string& descricao) {
    host->Execute(
        "insert into torva_fis.inconsistencia_sessao (codigo_empresa, data, chave, especie, documento, "
        "descricao_erro) values (1, TO_DATE('01/03/2024', 'DD/MM/YYYY'), 'K" +
        std::to_string(documento) + "', 'NF', '" + std::to_string(documento) + "', '" + descricao + "')");
  }
  rtl::FakeClock clock{rtl::EncodeDate(2024, 3, 5) + 0.5};
  struct Impressos : report::PrintSink {
    std::vector<report::PrintJob> jobs;
    void Submit(const report::PrintJob& job) override { jobs.push_back(job); }
  };
};

TEST_F(InconsistencyPrintTest, ListShowsTheRowsAndPrintsThemAsTheReport) {
  Impressos impressora;
  Impressora = &impressora;
  Inconsistencia(123, "Conta contábil não encontrada");
  host->SetTracing(true);
  ScriptedUser user(app);
  int linhas = 0, linhas_grade = 0;
  std::string rodape, descricao;
  user.ExpectForm("F_Teste", [](FormUser& f) { f.Click("B_Falha").Click("B_Sair"); });
  user.ExpectForm("F_ProcessarContabilizacaoInconsistencia", [&](FormUser& f) {
    linhas = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->RecordCount();
    auto& view = *F_ProcessarContabilizacaoInconsistencia->cxGrid1DBTableView1;
    linhas_grade = view.RowCount();
    rodape = view.DataController().Summary().FooterSummaryTexts(0);
    descricao = view.DataController().DisplayTexts(0, *F_ProcessarContabilizacaoInconsistencia->cxGrid1DBTableView1DESCRICAO);
    f.Click("B_Imprime").Click("B_Sair");
  });
  form->ShowModal();
  EXPECT_EQ(linhas, 1);
  EXPECT_EQ(linhas_grade, 1);
  EXPECT_EQ(rodape, "1");
  EXPECT_EQ(descricao, "Conta contábil não encontrada");
  ASSERT_EQ(impressora.jobs.size(), 1u);
  const report::PrintJob& job = impressora.jobs[0];
  EXPECT_EQ(job.Pdf.substr(0, 5), "%PDF-");
  ASSERT_EQ(job.Pages.size(), 1u);
  const std::string hoje = rtl::DateToStr(framework::DataServidor());
  EXPECT_EQ(job.Pages[0].Lines(),
            (std::vector<std::string>{"Relação Inconsistências Contabilização", "Empresa: | FRIGORIFICO BOA VISTA",
                                      "Período: | " + hoje + " a " + hoje,
                                      "Empresa | Espécie | Documento | Descrição | Data | Chave",
                                      "1 | NF | 123 | Conta contábil não encontrada | 01/03/2024 | K123",
                                      "Orvalis | Emissão: | 05/03/2024 | Pag.: | 1"}));
  EXPECT_EQ(report::test::TextsWiderThanTheirBoxes(job.Pages), std::vector<std::string>{});
  EXPECT_EQ(One("select count(*) from torva_fis.inconsistencia_contabilizacao"), "0");
  EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
}

TEST_F(InconsistencyPrintTest, PrintingWithoutAPrinterIsShownAsAFailure) {
  Inconsistencia(1, "x");
  ScriptedUser user(app);
  std::string memo;
  user.ExpectForm("F_Teste", [](FormUser& f) { f.Click("B_Falha").Click("B_Sair"); });
  user.ExpectForm("F_ProcessarContabilizacaoInconsistencia", [](FormUser& f) { f.Click("B_Imprime").Click("B_Sair"); });
  user.ExpectForm("F_Erro", [&](FormUser& f) {
    memo = F_Erro->Memo1->Text();
    f.Click("SpeedButton1");
  });
  form->ShowModal();
  EXPECT_EQ(memo, "Nenhuma impressora instalada.");
}

TEST_F(InconsistencyPrintTest, TheFrontEndRecordsEachPrintedPageWithItsNumberAndTheProductLine) {
  // 60 one-line rows take more than one page and less than two.
  for (int i = 1; i <= 60; ++i) Inconsistencia(i, "Conta " + std::to_string(i));
  std::vector<std::string> transcricao;
  TFrontEndRoteiro front_end(
      "form F_Teste\nclick B_Falha\nform F_ProcessarContabilizacaoInconsistencia\nclick B_Imprime\n"
      "click B_Sair\nclick B_Sair\n",
      [&](const std::string& l) { transcricao.push_back(l); });
  app.SetModalRunner(&front_end);
  Impressora = &front_end;
  form->ShowModal();
  const auto print = std::find(transcricao.begin(), transcricao.end(), "print");
  ASSERT_NE(print, transcricao.end());
  std::vector<std::string> paginas, rodapes;
  for (auto l = print + 1; l != transcricao.end() && l->starts_with("  "); ++l) {
    if (l->starts_with("  page ")) paginas.push_back(*l);
    if (l->starts_with("    Orvalis")) rodapes.push_back(*l);
  }
  EXPECT_EQ(paginas, (std::vector<std::string>{"  page 1", "  page 2"}));
  EXPECT_EQ(rodapes, (std::vector<std::string>{"    Orvalis | Emissão: | 05/03/2024 | Pag.: | 1",
                                               "    Orvalis | Emissão: | 05/03/2024 | Pag.: | 2"}));
  // The second page starts with the page header again.
  const auto pagina2 = std::find(print, transcricao.end(), "  page 2");
  ASSERT_NE(pagina2 + 1, transcricao.end());
  EXPECT_EQ(pagina2[1], "    Relação Inconsistências Contabilização");
}

TEST_F(ErrorWindowTest, AccountingFailureWithoutInconsistenciesStillShowsTheFailure) {
  form->falha = "ORA-20002: CTB_ONLINE período fechado";
  host->SetTracing(true);
  ScriptedUser user(app);
  std::string memo;
  user.ExpectForm("F_Teste", [](FormUser& f) { f.Click("B_Falha").Click("B_Sair"); });
  user.ExpectForm("F_Erro", [&](FormUser& f) {
    memo = F_Erro->Memo1->Text();
    f.Click("SpeedButton1");
  });
  form->ShowModal();
  EXPECT_EQ(memo, "CTB_ONLINE período fechado");
  bool grava = false, zera = false;
  for (const std::string& s : host->Trace()) {
    grava = grava || s.find("grava_inconsistencia") != std::string::npos;
    zera = zera || s.find("zera_inconsistencia") != std::string::npos;
  }
  EXPECT_TRUE(grava);
  EXPECT_TRUE(zera);
}

}  // namespace
}  // namespace orv::binding::test
