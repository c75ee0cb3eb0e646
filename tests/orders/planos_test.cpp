// The statements of the order screens, their searches and every print stay fast on a company's
// whole history: each has a plan that reads no growing table whole, builds no automatic index
// over one and reads no subquery's rows whole for every row (tests/erp/indexed_plans.h). Plans
// follow the planner's statistics, so they are taken on data of a company's shape, analysed as a
// database is after a bulk load (bench/order_data.h: orders of ten and twenty items, fifty orders
// a client, every production lot of a company under its plant's one SIF, invoices, load lists,
// certificates). The screens and prints run through erp-host and the built library as the ERP
// reaches them, each run recording the statements it sent (--trace): the order detail, its item
// form, saving it, the client's search over a year, the certificates and every print of the print
// cases. The order list's searches, its item refresh, the order print's queries and the stock
// screen's statements run in process.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/host_paths.h"
#include "bench/order_data.h"
#include "binding/U_Biblioteca.h"
#include "erp/database/accounts.h"
#include "erp/database/database.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoParametroRelatorio.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/testing/scripted_user.h"
#include "stock/ConsultaEstoque.h"
#include "stock/U_ConsultaEstoqueVendas.h"
#include "tests/erp/indexed_plans.h"
#include "tests/printing/casos.h"

namespace orv::orders::test {
namespace {

namespace fs = std::filesystem;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

// Six days of orders: the three older ones invoiced, with their lots and certificates.
constexpr int kPedidos = 3000;

double Hoje() { return rtl::EncodeDate(2026, 3, 31); }

// The statements but the order list's as the base form opens it before any search, without
// period or number: it has no company then and reads nothing (a company's whole history with
// one).
std::vector<std::string> SemAberturaDaLista(const std::vector<std::string>& sent) {
  std::vector<std::string> r;
  for (const std::string& sql : sent)
    if (sql.find("/*FILTRO_DATA*/") == std::string::npos ||
        sql.find("/*FILTRO_PEDIDO*/") == std::string::npos)
      r.push_back(sql);
  return r;
}

class PlanosTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pasta_ = fs::temp_directory_path() / ("planos_" + std::to_string(::getpid()));
    fs::create_directories(pasta_);
    double segundos = 0;
    bench::OrderDatabase(Banco(), kPedidos, Hoje(), segundos).reset();
  }
  static void TearDownTestSuite() { fs::remove_all(pasta_); }
  static std::string Banco() { return (pasta_ / "pedidos.db").string(); }

  void SetUp() override {
    erp::InstallDatabaseSide();
    host = db::Session::OpenOwner(Banco());
    erp::SetSessionUser(*host, "TESTE");
  }

  // The statements an erp-host run sent, once it went the whole way.
  std::vector<std::string> Rastro(std::vector<std::string> args, const std::string& visto = "") {
    const std::string arquivo = (pasta_ / "rastro.txt").string();
    fs::remove(arquivo);
    args.insert(args.end(), {"--trace", arquivo});
    const bench::HostRun run = bench::RunHost(args);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("failure"), std::string::npos) << run.output;
    if (!visto.empty()) EXPECT_NE(run.output.find(visto), std::string::npos) << run.output;
    std::ifstream in(arquivo, std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    std::vector<std::string> sent;
    const std::string all = texto.str(), fim = "\n\x1e\n";
    for (std::size_t de = 0, ate; (ate = all.find(fim, de)) != std::string::npos; de = ate + fim.size())
      sent.push_back(all.substr(de, ate - de));
    return sent;
  }

  static inline fs::path pasta_;
  std::unique_ptr<db::Session> host;
};

// The bench's paths through erp-host: opening an order by its number, the detail of an open
// order of twenty items, its item form and saving it after an item changed, the list of today
// and of a year, the search of a client over the year and the certificates of one and of fifty
// orders.
TEST_F(PlanosTest, TheScreensAndCertificatesThroughTheHostReadOnlyWhatTheyFind) {
  std::set<std::string> sent;
  for (const bench::HostPath& path :
       bench::HostPaths(Banco(), (pasta_ / "scripts").string(), kPedidos, Hoje())) {
    SCOPED_TRACE(path.name);
    if (path.reset) path.reset(*host);
    for (const std::string& sql : Rastro(path.args, path.expected)) sent.insert(sql);
  }
  ASSERT_GT(sent.size(), 100u);
  erp::test::ExpectIndexedPlans(*host, SemAberturaDaLista({sent.begin(), sent.end()}));
}

// Every layout of the print cases, on five certified orders as the host's certificate screen
// hands them over.
TEST_F(PlanosTest, EveryPrintReadsOnlyWhatItPrints) {
  ::setenv("ORV_SIF_RUVENDA", "2231", 1);
  ::setenv("ORV_SIF_TREVANO", "4127", 1);
  std::set<std::string> exportacoes, sent;
  for (const printing::teste::TCaso& caso : printing::teste::LeCasosDaPasta(ORV_PRINT_CASES_DIR))
    if (!caso.Exportacao.empty()) exportacoes.insert(caso.Exportacao);
  ASSERT_GT(exportacoes.size(), 30u);
  for (const std::string& exportacao : exportacoes) {
    SCOPED_TRACE(exportacao);
    std::vector<std::string> args = {
        "print",    Banco(),    "--library", ORV_BENCH_LIB_ORVALIS,
        "--export", exportacao, "--orders",  bench::CertifiedOrders(kPedidos, 5)};
    if (exportacao.find("_avulso_") == std::string::npos)
      args.insert(args.end(), {"--set", "NumeroDocumento=1"});
    for (const std::string& sql : Rastro(args)) sent.insert(sql);
  }
  erp::test::ExpectIndexedPlans(*host, {sent.begin(), sent.end()});
}

// The order list in process: every statement it sends while it searches (by period, date type,
// each search field, the states), while the stock screen drives it, while it loads the items of
// the listed orders and while the print form reads the orders to print and their items.
TEST_F(PlanosTest, TheListItsItemsAndThePrintReadOnlyWhatTheyFind) {
  ui::TApplication app;
  host->SetClockOffset(Hoje() + 0.5 - rtl::Now());
  binding::InicializaBiblioteca(app);
  binding::DBSync(host->handle());
  host->SetTracing(true);
  TF_DigitacaoPedido* lista = nullptr;
  app.CreateForm(lista);
  lista->Show();
  auto busca = [&](int periodo, int tipo_data, int campo = 0, int operador = 3,
                   const std::string& texto = "") {
    lista->ComboPeriodo->SetItemIndex(periodo);
    lista->ComboTipoData->SetItemIndex(tipo_data);
    lista->ComboCampo->SetItemIndex(campo);
    lista->ComboOperador->SetItemIndex(operador);
    lista->Word_Search->SetText(texto);
    lista->B_Localiza->Click();
  };
  busca(0, 0);                  // "Hoje", issued
  busca(4, 1);                  // "Este Mês", invoiced
  busca(0, 0, 0, 3, "3001");    // order number
  busca(0, 0, 2, 3, "1100");    // load list
  busca(4, 0, 1, 3, "1");       // category
  busca(4, 0, 3, 3, "1010");    // client
  busca(4, 0, 4, 3, "10.010");  // client's CNPJ
  busca(4, 0, 4, 0, "10.010");  // ... containing
  busca(4, 0, 5, 3, "10");      // sales team
  busca(4, 0, 6, 3, "1");       // sales region
  lista->cbCancelados->SetChecked(false);
  busca(2, 0);  // "Esta Semana", some states

  // The stock screen's hidden list: one order of one day.
  auto* oculta = ui::Create<TF_DigitacaoPedido>(lista, "F_Oculta");
  stock::AbreListaNoPedido(*oculta, rtl::Variant(1), rtl::Variant(3000), Hoje());

  // The print of today's current order.
  busca(0, 0);
  ScriptedUser user(app);
  user.ExpectForm("F_DigitacaoPedidoParametroRelatorio", [&](FormUser& f) {
    auto& form = dynamic_cast<TF_DigitacaoPedidoParametroRelatorio&>(f.Form());
    form.Q_Pedidos->Open();
    form.Q_ItemPedido->ParamByName("sequencial_pedido").SetAsFloat(3998);
    form.Q_ItemPedido->Open();
    f.Click("B_Sair");
  });
  user.On(*lista).Click("B_Print");
  user.VerifyDone();

  const std::vector<std::string> sent = SemAberturaDaLista(host->Trace());
  lista->Free();
  binding::LibExit();
  ASSERT_GT(sent.size(), 20u);
  erp::test::ExpectIndexedPlans(*host, sent);
}

// The stock screen's statements, as its own list hands them over.
TEST_F(PlanosTest, TheStockScreensStatementsReadOnlyWhatTheyFind) {
  std::vector<std::string> comandos;
  for (const stock::Comando& c : stock::ComandosConsultaEstoque()) comandos.push_back(c.sql);
  ASSERT_FALSE(comandos.empty());
  erp::test::ExpectIndexedPlans(*host, comandos);
}

// The checks themselves: a grouped subquery read whole for every order before it fails, and
// read once to drive the orders it does not; a block is checked by its cursor's query.
TEST_F(PlanosTest, TheChecksSeeASubqueryReadForEveryRowAndABlocksCursor) {
  const std::string somas =
      "(SELECT IT.SEQUENCIAL_PEDIDO K, COUNT(*) N FROM TORVA_VEN.ITEM_PEDIDO IT"
      " WHERE IT.SEQUENCIAL_PEDIDO = 3001 GROUP BY IT.SEQUENCIAL_PEDIDO) S";
  EXPECT_EQ(
      erp::test::FullReads(*host, "SELECT P.NUMERO_PEDIDO, S.N FROM TORVA_VEN.PEDIDO P CROSS JOIN " + somas +
                                      " WHERE P.SEQUENCIAL_PEDIDO = S.K + 0 AND P.CODIGO_EMPRESA = 1"
                                      " AND P.NUMERO_PEDIDO = 3001"),
      std::vector<std::string>{"SCAN S (for every row before it)"});
  EXPECT_EQ(erp::test::FullReads(*host, "SELECT P.NUMERO_PEDIDO, S.N FROM " + somas +
                                            " CROSS JOIN TORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = S.K"),
            std::vector<std::string>{});
  EXPECT_EQ(erp::test::CursorQueries(
                "BEGIN\n FOR REG IN (SELECT L.ID_LOTE_ENTRADA FROM TORVA_PCP.LOTE_ENTRADA L"
                " WHERE L.CODIGO_SIF = (SELECT '1' FROM DUAL)) LOOP\n NULL;\n END LOOP;\nEND;"),
            std::vector<std::string>{"SELECT L.ID_LOTE_ENTRADA FROM TORVA_PCP.LOTE_ENTRADA L"
                                     " WHERE L.CODIGO_SIF = (SELECT '1' FROM DUAL)"});
  EXPECT_TRUE(erp::test::CursorQueries("SELECT 1 FROM DUAL WHERE 1 IN (1)").empty());
}

}  // namespace
}  // namespace orv::orders::test
