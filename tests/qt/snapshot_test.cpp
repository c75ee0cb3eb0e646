// The checks a person's eye makes of a window, on small windows that show each fault: texts
// stacked on each other, cut by their control or their parent, and the pages of a page control
// that the window does not show.

#include "platform/qt/snapshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "erp/host/janelas.h"

namespace orv::qt {
namespace {

QLabel* Rotulo(QWidget* pai, const char* nome, const char* texto, QRect onde) {
  auto* l = new QLabel(texto, pai);
  l->setObjectName(nome);
  l->setGeometry(onde);
  return l;
}

std::string Juntas(const std::vector<std::string>& faltas) {
  std::string s;
  for (const std::string& f : faltas) s += f + "\n";
  return s;
}

class Snapshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { erp::janelas::GaranteAplicacao(); }
};

TEST_F(Snapshot, TextsStackedCutOrOverflowingAreFaultsAndTextsSideBySideAreNot) {
  struct Caso {
    const char* nome;
    QRect segundo;  // the second label beside "Valor Unitário" at (4, 4, 100, 20)
    const char* falta;  // what the check says, or null
  };
  const Caso casos[] = {
      {"beside", QRect(120, 4, 100, 20), nullptr},
      {"below", QRect(4, 30, 100, 20), nullptr},
      // Labels left at the container's corner, one over the other.
      {"stacked", QRect(4, 4, 100, 20), "lbValor: text \"Valor Unitário\" overlaps \"Desconto\" of lbDesconto"},
      {"narrow", QRect(120, 4, 20, 20), "lbDesconto: text \"Desconto\" does not fit"},
      {"outside", QRect(250, 4, 100, 20), "lbDesconto: text \"Desconto\" is cut by painel"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    QWidget janela;
    janela.resize(400, 100);
    auto* painel = new QWidget(&janela);
    painel->setObjectName("painel");
    painel->setGeometry(0, 0, 300, 80);
    Rotulo(painel, "lbValor", "Valor Unitário", QRect(4, 4, 100, 20));
    Rotulo(painel, "lbDesconto", "Desconto", c.segundo);
    janela.show();
    QApplication::processEvents();
    const std::string faltas = Juntas(CheckWindow(janela));
    if (c.falta == nullptr) EXPECT_EQ(faltas, "");
    else EXPECT_NE(faltas.find(c.falta), std::string::npos) << faltas;
  }
}

TEST_F(Snapshot, EveryOtherPageOfAPageControlIsVisitedAndCheckedThenTheShownPageComesBack) {
  QWidget janela;
  janela.resize(400, 200);
  auto* abas = new QTabWidget(&janela);
  abas->setGeometry(0, 0, 400, 200);
  auto* geral = new QWidget;
  geral->setObjectName("TabSheet1");
  Rotulo(geral, "lbProduto", "Produto", QRect(4, 4, 80, 20));
  // A page control on the first page: its other page is visited too.
  auto* entrega = new QTabWidget(geral);
  entrega->setGeometry(0, 30, 390, 130);
  auto* local = new QWidget;
  local->setObjectName("Local");
  auto* historico = new QWidget;
  historico->setObjectName("Historico");
  Rotulo(historico, "lbData", "Data", QRect(4, 4, 60, 20));
  Rotulo(historico, "lbMotivo", "Motivo", QRect(30, 4, 60, 20));
  entrega->addTab(local, "Local");
  entrega->addTab(historico, "Histórico");
  auto* valores = new QWidget;
  valores->setObjectName("TabSheet2");
  Rotulo(valores, "lbTotal", "Total Item", QRect(4, 4, 100, 20));
  Rotulo(valores, "lbPedido", "Total Pedido", QRect(4, 4, 100, 20));
  auto* escondida = new QWidget;
  escondida->setObjectName("TabSheet3");
  abas->addTab(geral, "Geral");
  abas->addTab(valores, "Valores");
  abas->addTab(escondida, "Exportação");
  abas->setTabVisible(2, false);
  janela.show();
  QApplication::processEvents();

  // The page shown has no fault; the other one's stacked labels are found once it shows.
  EXPECT_EQ(Juntas(CheckWindow(janela)), "");
  std::vector<std::string> vistas;
  std::string faltas;
  ForEachOtherPage(janela, [&](const std::string& aba) {
    vistas.push_back(aba);
    faltas += Juntas(CheckWindow(janela));
  });
  EXPECT_EQ(vistas, (std::vector<std::string>{"Historico", "TabSheet2"}));
  EXPECT_NE(faltas.find("lbData: text \"Data\" overlaps \"Motivo\" of lbMotivo"), std::string::npos) << faltas;
  EXPECT_NE(faltas.find("lbTotal: text \"Total Item\" overlaps \"Total Pedido\" of lbPedido"), std::string::npos)
      << faltas;
  EXPECT_EQ(abas->currentIndex(), 0);
  EXPECT_EQ(entrega->currentIndex(), 0);
}

}  // namespace
}  // namespace orv::qt
