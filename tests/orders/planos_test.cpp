// The order list's statements stay fast on a company's whole history: every statement the
// list sends while it searches (by period, date type, each search field, the states), while
// the stock screen drives it, while it loads the items of the listed orders and while the print
// form reads the orders to print and their items, as the session's trace records them, has a
// plan that reads no growing table whole (tests/erp/indexed_plans.h). Plans do not
// depend on the rows, so the order fixture stands for a big database.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/U_Biblioteca.h"
#include "framework/U_RotinasGerais.h"
#include "orders/U_DigitacaoPedido.h"
#include "stock/U_ConsultaEstoqueVendas.h"
#include "orders/U_DigitacaoPedidoParametroRelatorio.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/testing/scripted_user.h"
#include "tests/orders/fixture/pedidos_fixture.h"
#include "stock/ConsultaEstoque.h"
#include "tests/erp/indexed_plans.h"

namespace orv::orders::test {
namespace {

using ui::testing::FormUser;
using ui::testing::ScriptedUser;

class PlanosTest : public PedidosFixture {
 protected:
  void SetUp() override {
    PedidosFixture::SetUp();
    ActAs("TESTE");
    host->SetClockOffset(rtl::EncodeDate(2026, 3, 16) + 0.5 - rtl::Now());
    binding::InicializaBiblioteca(app);
    binding::DBSync(host->handle());
    host->SetTracing(true);
  }
  void TearDown() override {
    if (lista != nullptr) lista->Free();
    binding::LibExit();
  }
  void Busca(int periodo, int tipo_data, int campo = 0, int operador = 3, const std::string& texto = "") {
    lista->ComboPeriodo->SetItemIndex(periodo);
    lista->ComboTipoData->SetItemIndex(tipo_data);
    lista->ComboCampo->SetItemIndex(campo);
    lista->ComboOperador->SetItemIndex(operador);
    lista->Word_Search->SetText(texto);
    lista->B_Localiza->Click();
  }

  ui::TApplication app;
  TF_DigitacaoPedido* lista = nullptr;
};

TEST_F(PlanosTest, TheListItsItemsAndThePrintReadOnlyWhatTheyFind) {
  app.CreateForm(lista);
  lista->Show();
  Busca(0, 0);  // "Hoje", issued
  Busca(4, 1);  // "Este Mês", invoiced
  Busca(0, 0, 0, 3, "5001");     // order number
  Busca(0, 0, 2, 3, "1");        // load list
  Busca(0, 0, 3, 3, "1");        // client
  Busca(0, 0, 4, 3, "11.222");   // client's CNPJ
  Busca(0, 0, 5, 3, "10");       // sales team
  Busca(0, 0, 6, 3, "1");        // sales region
  lista->cbCancelados->SetChecked(false);
  Busca(2, 0);                   // "Esta Semana", some states

  // The stock screen's hidden list: one order of one day.
  auto* oculta = ui::Create<TF_DigitacaoPedido>(lista, "F_Oculta");
  stock::AbreListaNoPedido(*oculta, rtl::Variant(1), rtl::Variant(2), rtl::EncodeDate(2026, 3, 12));
  data::TQuery& q = *oculta->MainTable;

  // The print of today's current order.
  Busca(0, 0);
  ScriptedUser user(app);
  user.ExpectForm("F_DigitacaoPedidoParametroRelatorio", [&](FormUser& f) {
    auto& form = dynamic_cast<TF_DigitacaoPedidoParametroRelatorio&>(f.Form());
    form.Q_Pedidos->Open();
    form.Q_ItemPedido->ParamByName("sequencial_pedido").SetAsFloat(1);
    form.Q_ItemPedido->Open();
    f.Click("B_Sair");
  });
  user.On(*lista).Click("B_Print");
  user.VerifyDone();

  const std::vector<std::string> sent = host->Trace();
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

}  // namespace
}  // namespace orv::orders::test
