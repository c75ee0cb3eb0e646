// Every form and data module of both libraries, built on the demo database as their openers
// build them, with every statement they hold prepared on the library's session; every form
// class the system declares built by one of the two libraries' lists; and a probe form with
// broken statements, to show what a failure names.

#include "tests/corpus/corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>

#include "framework/U_DataModule_Library.h"
#include "platform/data/stored_proc.h"
#include "platform/data/update_sql.h"
#include "erp/database/accounts.h"
#include "erp/database/database.h"
#include "platform/ui/form.h"

namespace orv::corpus {
namespace {

// The demo database as erp-host runs it: the session of VENDAS1, the database's own formats.
TResultado Percorre(const TBibliotecaCorpus& corpus) {
  erp::InstallDatabaseSide();
  std::unique_ptr<db::Session> host = erp::CreateDatabase(":memory:", true);
  erp::SetSessionUser(*host, "VENDAS1");
  host->Execute("BEGIN TORVA.SET_NLS_PARAMETERS; END;");
  return PercorreBiblioteca(corpus, *host);
}

void Confere(const char* biblioteca, const TResultado& r) {
  for (const TFalha& f : r.Falhas) ADD_FAILURE() << biblioteca << ": " << f.Onde << ": " << f.Texto;
  std::cout << biblioteca << ": " << r.Preparadas.size() << " statements prepared in " << r.Classes.size()
            << " forms and data modules; queries without SQL at creation:";
  for (const std::string& s : r.SemTexto) std::cout << "\n  " << s;
  std::cout << '\n';
}

bool Preparou(const TResultado& r, const std::string& onde) {
  return std::find(r.Preparadas.begin(), r.Preparadas.end(), onde) != r.Preparadas.end();
}

TEST(Corpus, EveryStatementOfOrvalisPrepares) {
  const TResultado r = Percorre(CorpusOrvalis());
  Confere("orvalis", r);
  // The walk reaches the screens' own queries, update objects, owned dialogs and registered texts.
  for (const char* onde :
       {"TF_DigitacaoPedido F_DigitacaoPedido.MainTable.SQL",
        "TF_DigitacaoPedido F_DigitacaoPedido.UPD_MainTable.InsertSQL",
        "TF_DigitacaoPedidoConsultaSaldo F_DigitacaoPedidoConsultaSaldo.Q_ConsultaEstoqueR.SQL",
        "TF_DigitacaoPedidoParametroRelatorio F_DigitacaoPedidoParametroRelatorio.Q_Pedidos.SQL",
        "TF_LiberacaoPreco F_LiberacaoPreco.MainTable.SQL", "printing/fixed SqlRelatorioGuia",
        "printing/twolayout LinhasBlocoLote"})
    EXPECT_TRUE(Preparou(r, onde)) << onde;
  EXPECT_TRUE(r.Classes.count("TDataModule_Library"));
  EXPECT_TRUE(r.Classes.count("TF_PesquisaGlobalXE"));
}

TEST(Corpus, EveryStatementOfOrvalis2Prepares) {
  const TResultado r = Percorre(CorpusOrvalis2());
  Confere("orvalis_2", r);
  EXPECT_TRUE(Preparou(r, "TF_Login_Confirmacao F_Login_Confirmacao.Query1.SQL"));
  EXPECT_TRUE(r.Classes.count("TF_PesquisaGlobal5Report"));
  EXPECT_TRUE(r.Classes.count("TF_ConsultaEstoqueVendas"));
}

// A screen that lands without an entry in either list fails here by name.
TEST(Corpus, EveryFormClassIsBuiltByALibrary) {
  std::set<std::string> alcancadas = Percorre(CorpusOrvalis()).Classes;
  const std::set<std::string> dois = Percorre(CorpusOrvalis2()).Classes;
  alcancadas.insert(dois.begin(), dois.end());
  const std::vector<TClasseDeclarada> declaradas = ClassesDeFormulario(ORV_SOURCE_DIR);
  const auto declarada = [&](const char* nome) {
    return std::any_of(declaradas.begin(), declaradas.end(), [&](const auto& c) { return c.Nome == nome; });
  };
  // The scan finds screens, dialogs and data modules, and leaves base forms to their descendants.
  EXPECT_TRUE(declarada("TF_DigitacaoPedido"));
  EXPECT_TRUE(declarada("TCieloCheckout"));
  EXPECT_FALSE(declarada("TF_EntryGrid5"));
  EXPECT_TRUE(declarada("TF_ConsultaEstoqueVendas"));
  for (const TClasseDeclarada& c : declaradas)
    EXPECT_TRUE(alcancadas.count(c.Nome))
        << c.Nome << " (" << c.Arquivo << ") is built by no opening: add it to tests/corpus/telas_*.cpp";
}

// ---- what a failure names ----------------------------------------------------------------------

class TF_SondaFilha : public ui::TForm {
 public:
  explicit TF_SondaFilha(ui::TComponent* owner) : ui::TForm(owner) {
    SetName("F_SondaFilha");
    framework::CriaConsulta(this, "Q_Coluna", "SELECT NAO_HA FROM TORVA_VEN.PEDIDO");
  }
};

class TF_Sonda : public ui::TForm {
 public:
  explicit TF_Sonda(ui::TComponent* owner) : ui::TForm(owner) {
    SetName("F_Sonda");
    framework::CriaConsulta(
        this, "Q_Filtro",
        "SELECT /*PRG# 0001*/ SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO WHERE CODIGO_EMPRESA = "
        ":CODIGO_EMPRESA /*FILTRO*/ /* Clausula WHERE */");
    framework::CriaConsulta(this, "Q_SemTabela", "SELECT 1 FROM TORVA_VEN.NAO_HA");
    framework::CriaConsulta(this, "Q_Depois");
    auto* upd = ui::Create<data::TUpdateSQL>(this, "UPD_Sonda");
    upd->InsertSQL.SetText("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (:SEQUENCIAL_PEDIDO)");
    upd->ModifySQL.SetText(
        "UPDATE TORVA_VEN.PEDIDO SET NAO_HA = :NAO_HA WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO");
    ui::Create<data::TStoredProc>(this, "SP_Inexistente")->SetStoredProcName("TORVA_VEN.PKG_PEDIDO.NAO_HA");
    auto* cancelar = ui::Create<data::TStoredProc>(this, "SP_Cancelar");
    cancelar->SetStoredProcName("TORVA_VEN.PKG_PEDIDO.CANCELAR");
    cancelar->Params().CreateParam(data::ftFloat, "P_SEQUENCIAL_PEDIDO", data::ptInput);
    cancelar->Params().CreateParam(data::ftFloat, "P_NAO_HA", data::ptInput);
    ui::Create<TF_SondaFilha>(this);
  }
};

TEST(Corpus, AFailureNamesTheFormTheComponentAndTheDatabaseText) {
  TBibliotecaCorpus sonda{
      binding::TBiblioteca::orvalis,
      {{"TF_Sonda", [](TAbertura& a) { ui::Create<TF_Sonda>(&a.App); }},
       {"Quebrada", [](TAbertura&) { throw std::runtime_error("sem banco"); }}},
      {{"sonda SqlQuebrada", [] { return std::string("DELETE FROM TORVA_VEN.NAO_HA"); }}}};
  const TResultado r = Percorre(sonda);
  std::map<std::string, std::string> falhas;
  for (const TFalha& f : r.Falhas) falhas[f.Onde] = f.Texto;
  const std::map<std::string, std::string> esperadas = {
      {"TF_Sonda F_Sonda.Q_SemTabela.SQL", "ORA-00942"},
      {"TF_Sonda F_Sonda.UPD_Sonda.ModifySQL", "ORA-00904"},
      {"TF_Sonda F_Sonda.SP_Inexistente.StoredProcName", "PLS-00201"},
      {"TF_Sonda F_Sonda.SP_Cancelar.Params", "P_NAO_HA"},
      {"TF_SondaFilha F_SondaFilha.Q_Coluna.SQL", "ORA-00904"},
      {"Quebrada (abertura)", "sem banco"},
      {"sonda SqlQuebrada", "ORA-00942"},
  };
  EXPECT_EQ(falhas.size(), esperadas.size());
  for (const auto& [onde, texto] : esperadas) {
    ASSERT_TRUE(falhas.count(onde)) << onde;
    EXPECT_NE(falhas[onde].find(texto), std::string::npos) << onde << ": " << falhas[onde];
  }
  EXPECT_TRUE(Preparou(r, "TF_Sonda F_Sonda.Q_Filtro.SQL")) << "placeholder comments are comments";
  EXPECT_TRUE(Preparou(r, "TF_Sonda F_Sonda.UPD_Sonda.InsertSQL"));
  EXPECT_EQ(r.SemTexto, std::vector<std::string>{"TF_Sonda F_Sonda.Q_Depois.SQL"});
  EXPECT_TRUE(r.Classes.count("TF_SondaFilha"));
}

}  // namespace
}  // namespace orv::corpus
