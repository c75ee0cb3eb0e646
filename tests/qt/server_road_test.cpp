// The host's windows on a server: the clerk logs in with his own account, and a second user's
// login that the screens ask for reaches the same server through what the host handed over
// (its "SERVER NAME", the URI as given).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <cstdlib>

#include "erp/host/janelas.h"
#include "platform/db/session.h"
#include "tests/erp/reference_db.h"
#include "tests/qt/estrada.h"

namespace orv::erp::janelas {
namespace {

// Replaces an edit's text as a person does: erased from its end, then typed.
void Reescreve(QLineEdit* w, const QString& texto) {
  ASSERT_NE(w, nullptr);
  Clica(w);
  QTest::keyClick(w, Qt::Key_End);
  for (qsizetype i = w->text().size(); i > 0; --i) QTest::keyClick(w, Qt::Key_Backspace);
  QTest::keyClicks(w, texto);
}

TEST(ServerRoad, ASecondUsersLoginFromTheWindowsReachesTheServer) {
  if (!db::OnServer()) GTEST_SKIP() << "no test server (ORV_TEST_SERVER)";
  GaranteAplicacao();
  const std::string uri = test::BancoNoServidor(true);
  setenv("ORV_TORVA_ROLE_PASSWORD", test::kPapelNoServidor, 1);
  // Order 1002's category checks the taxpayer registry, which could not check its client: a
  // second user may enable it.
  const std::string pedido = "SELECT SITUACAO_SINTEGRA FROM TORVA_VEN.PEDIDO WHERE NUMERO_PEDIDO = 1002";
  {
    auto dono = db::Session::OpenOwner(uri);
    dono->Execute("UPDATE TORVA_VEN.PEDIDO SET SITUACAO_SINTEGRA = 'N' WHERE NUMERO_PEDIDO = 1002");
    dono->Execute(
        "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 1 WHERE "
        "SEQUENCIAL_CATEGORIA_PEDIDO ="
        " (SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM TORVA_VEN.PEDIDO WHERE NUMERO_PEDIDO = 1002)");
  }

  host::Logon logon;
  std::unique_ptr<QDialog> login = CriaLogin(uri, "", logon);
  login->show();
  Digita(login->findChild<QLineEdit*>("Usuario"), "vendas1");
  Digita(login->findChild<QLineEdit*>("Senha"), "vendas1-demo");
  Clica(login->findChild<QAbstractButton*>("OK"));
  ASSERT_EQ(login->result(), QDialog::Accepted);

  console::Command c;
  c.db = uri;
  c.libraries = {ORV_LIB_ORVALIS};
  std::unique_ptr<QMainWindow> erp = CriaJanelaPrincipal(c, logon);
  erp->show();
  auto* lista = erp->findChild<QListWidget*>("Exportacoes");
  ASSERT_NE(lista, nullptr);
  const auto achados = lista->findItems("liborvalis: Ex_F_DigitacaoPedido", Qt::MatchExactly);
  ASSERT_EQ(achados.size(), 1);
  lista->setCurrentItem(achados.front());
  ASSERT_TRUE(erp->findChild<QCheckBox*>("Modal")->isChecked());

  Estrada e;
  e.Quando("F_DigitacaoPedido", [&] {
    Digita(Em("F_DigitacaoPedido", "Word_Search"), "1002");
    QTest::keyClick(Em("F_DigitacaoPedido", "Word_Search"), Qt::Key_Return);
  });
  e.Quando("F_DigitacaoPedidoDetalhe", [&] { Clica(Em("F_DigitacaoPedidoDetalhe", "btnHabilitaPedido")); });
  e.Quando("F_Login_Confirmacao", [&] {
    Reescreve(Em<QLineEdit>("F_Login_Confirmacao", "Usuario"), "GERENTE1");
    Digita(Em("F_Login_Confirmacao", "Senha"), "gerente1-demo");
    Clica(Em("F_Login_Confirmacao", "B_OK"));
  });
  e.Quando("F_MotivoSintegra", [&] {
    Digita(Em("F_MotivoSintegra", "Memo1"), "Conferido pelo gerente");
    Clica(Em("F_MotivoSintegra", "B_Sair"));
  });
  e.Quando(
      [] { return Janela("F_MotivoSintegra") == nullptr && Janela("F_DigitacaoPedidoDetalhe") != nullptr; },
      [&] { Clica(Em("F_DigitacaoPedidoDetalhe", "B_Sair")); }, "back in the order");
  e.Quando(
      [] { return Janela("F_DigitacaoPedidoDetalhe") == nullptr && Janela("F_DigitacaoPedido") != nullptr; },
      [&] { Clica(Em("F_DigitacaoPedido", "B_Sair")); }, "back in the list");
  QTimer::singleShot(0, [&] { Clica(erp->findChild<QAbstractButton*>("Abrir")); });
  std::string parado;
  EXPECT_TRUE(e.Percorre(parado)) << "the road stopped before: " << parado;
  erp.reset();

  auto dono = db::Session::OpenOwner(uri);
  EXPECT_EQ(dono->QueryValue(pedido)->as_text(), "F");
  EXPECT_EQ(
      dono->QueryValue("SELECT USUARIO || '|' || HISTORICO FROM TORVA_FIN.OCORRENCIA_CLIENTE"
                       " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = (SELECT MAX(SEQUENCIAL_OCORRENCIA_CLIENTE)"
                       " FROM TORVA_FIN.OCORRENCIA_CLIENTE)")
          ->as_text(),
      "GERENTE1|Conferido pelo gerente");
  unsetenv("ORV_TORVA_ROLE_PASSWORD");
}

}  // namespace
}  // namespace orv::erp::janelas
