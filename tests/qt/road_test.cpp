// A person's road through the host's windows, with real widget events (Qt test events on the
// widgets, as a mouse and keyboard give them): log in, open the order list, search today's
// orders, open order 1002, add an item on the item form, change a tab, save, answer the box,
// close, then print a certificate to the preview.
//
// The screens run modally, each in the event loop of the one that opened it, so the road is a
// list of steps that a timer takes in turn, each once the window it works on is there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "erp/database/accounts.h"
#include "erp/database/database.h"
#include "erp/host/janelas.h"
#include "tests/qt/estrada.h"
#include "platform/db/session.h"

namespace orv::erp::janelas {
namespace {

class Road : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("orv_road_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    db_ = (dir_ / "erp.db").string();
    erp::CreateDatabaseFile(db_, true, "");
    InstallDatabaseSide();
    auto s = db::Session::OpenOwner(db_);
    // The client of order 1002 may order what the new item adds.
    s->Execute("UPDATE TORVA_FIN.CLIENTE SET LIMITE_PEDIDO = 5000 WHERE CODIGO_CLIENTE = 2");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Um(const std::string& sql) {
    auto s = db::Session::OpenOwner(db_);
    auto cur = s->Query(sql);
    return cur->Next() ? db::CellText(cur->Get(0)) : std::string("<none>");
  }

  std::filesystem::path dir_;
  std::string db_;
};

TEST_F(Road, APersonOrdersAndPrintsThroughTheWindows) {
  GaranteAplicacao();
  const std::string itens =
      "SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO I, TORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = "
      "I.SEQUENCIAL_PEDIDO AND P.NUMERO_PEDIDO = 1002";
  const std::string antes = Um(itens);
  // The plant's printer: a port the preview's print writes to.
  const std::string porta = (dir_ / "lpt1").string();
  std::ofstream(porta).close();
  setenv("ORV_PRINTER", ("device:" + porta).c_str(), 1);

  // The login: a wrong password is refused with the database's text, the right one accepted.
  host::Logon usuario;
  std::unique_ptr<QDialog> login = CriaLogin(db_, "", usuario);
  login->show();
  Digita(login->findChild<QLineEdit*>("Usuario"), "vendas1");
  Digita(login->findChild<QLineEdit*>("Senha"), "errada");
  Clica(login->findChild<QAbstractButton*>("OK"));
  EXPECT_TRUE(login->isVisible());
  EXPECT_TRUE(login->findChild<QLabel*>("Erro")->text().contains("ORA-01017")) << login->findChild<QLabel*>("Erro")->text().toStdString();
  Digita(login->findChild<QLineEdit*>("Senha"), "vendas1-demo");
  Clica(login->findChild<QAbstractButton*>("OK"));
  ASSERT_EQ(login->result(), QDialog::Accepted);
  ASSERT_EQ(usuario.user, "VENDAS1");

  console::Command c;
  c.db = db_;
  c.language = "1";
  c.libraries = {ORV_LIB_ORVALIS};
  std::unique_ptr<QMainWindow> erp = CriaJanelaPrincipal(c, usuario);
  erp->show();
  auto* lista = erp->findChild<QListWidget*>("Exportacoes");
  ASSERT_NE(lista, nullptr);
  const auto escolhe = [lista](const QString& exportacao) {
    const auto achados = lista->findItems("liborvalis: " + exportacao, Qt::MatchExactly);
    ASSERT_EQ(achados.size(), 1) << exportacao.toStdString();
    lista->scrollToItem(achados.front());
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(achados.front()).center());
  };
  escolhe("Ex_F_DigitacaoPedido");
  ASSERT_TRUE(erp->findChild<QCheckBox*>("Modal")->isChecked());

  Estrada e;
  int pedidos_hoje = -1;
  e.Quando("F_DigitacaoPedido", [&] {
    Clica(Em("F_DigitacaoPedido", "B_Localiza"));
    QWidget* grade = Em("F_DigitacaoPedido", "grd_Pedido");
    ASSERT_NE(grade, nullptr);
    pedidos_hoje = grade->findChild<QTreeView*>()->model()->rowCount();
    Digita(Em("F_DigitacaoPedido", "Word_Search"), "1002");
    QTest::keyClick(Em("F_DigitacaoPedido", "Word_Search"), Qt::Key_Return);
  });
  e.Quando("F_DigitacaoPedidoDetalhe", [&] { Clica(Em("F_DigitacaoPedidoDetalhe", "B_Adiciona")); });
  e.Quando("F_DigitacaoPedidoDetalheProduto", [&] {
    const QString f = "F_DigitacaoPedidoDetalheProduto";
    Digita(Em(f, "Codigo_Produto"), "1001");
    QTest::keyClick(Em(f, "Codigo_Produto"), Qt::Key_Tab);
    Digita(Em(f, "DBEdit2"), "2");
    QTest::keyClick(Em(f, "DBEdit2"), Qt::Key_Tab);
    Digita(Em(f, "DBEdit3"), "61.00");
    QTest::keyClick(Em(f, "DBEdit3"), Qt::Key_Tab);
    Clica(Em(f, "B_Sair"));
  });
  e.Quando([] { return Janela("F_DigitacaoPedidoDetalhe") != nullptr && Janela("F_DigitacaoPedidoDetalheProduto") == nullptr; },
           [&] {
             auto* abas = Em<QTabWidget>("F_DigitacaoPedidoDetalhe", "PageControl1");
             ASSERT_NE(abas, nullptr);
             int entrega = -1;
             for (int i = 0; i < abas->count(); ++i)
               if (abas->tabText(i) == "&Entrega") entrega = i;
             ASSERT_GE(entrega, 0);
             QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(entrega).center());
             EXPECT_EQ(abas->currentIndex(), entrega);
             Clica(Em("F_DigitacaoPedidoDetalhe", "B_Grava"));
           },
           "the order's tabs and save");
  QString caixa;
  e.Quando([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
           [&] {
             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
             caixa = box->text();
             Clica(box->findChild<QAbstractButton*>("No"));
           },
           "the box");
  e.Quando([] { return Janela("F_DigitacaoPedidoDetalhe") == nullptr && Janela("F_DigitacaoPedido") != nullptr; },
           [&] { Clica(Em("F_DigitacaoPedido", "B_Sair")); }, "back in the list");
  e.Quando([] { return Janela("F_DigitacaoPedido") == nullptr; },
           [&] {
             escolhe("ex_impressao_certificado_sanitario_pintok");
             Clica(erp->findChild<QAbstractButton*>("Abrir"));
           },
           "the certificate");
  e.Quando("Certificado", [&] {
    Digita(Em("Certificado", "Pedidos"), "5");
    Digita(Em("Certificado", "Valores"), "NumeroDocumento=4321");
    Clica(Em<QAbstractButton>("Certificado", "OK"));
  });
  QTimer::singleShot(0, [&] { Clica(erp->findChild<QAbstractButton*>("Abrir")); });
  std::string parado;
  EXPECT_TRUE(e.Percorre(parado)) << "the road stopped before: " << parado;

  EXPECT_GT(pedidos_hoje, 0);
  EXPECT_EQ(caixa, "Fechar o pedido?");
  EXPECT_EQ(std::stoi(Um(itens)), std::stoi(antes) + 1);
  QWidget* previa = Janela("Previa");
  ASSERT_NE(previa, nullptr) << "no certificate preview";
  auto rotulos = previa->findChildren<QLabel*>();
  const bool paginas = std::any_of(rotulos.begin(), rotulos.end(),
                                   [](QLabel* l) { return l->text().startsWith("Página 1 de "); });
  EXPECT_TRUE(paginas);
  // Printed from the preview, the certificate goes to the text-mode printer in its own
  // language: the ESC/P stream, starting with the printer's reset.
  Clica(previa->findChild<QAbstractButton*>("Print"));
  std::ifstream impresso(porta, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(impresso)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.substr(0, 2), "\x1B@");
  EXPECT_EQ(bytes.find("%PDF"), std::string::npos);
  unsetenv("ORV_PRINTER");
  // The print marked the order's lots with its document.
  EXPECT_EQ(Um("SELECT CODIGO_SIF || '/' || TIPO_DOCUMENTO || '/' || NUMERO_DOCUMENTO FROM TORVA_PCP.LOTE_ENTRADA"
               " WHERE NUMERO_DOCUMENTO IS NOT NULL"),
            "1234/C/4321");
  erp.reset();
}

}  // namespace
}  // namespace orv::erp::janelas
