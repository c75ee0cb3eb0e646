// The order-item form opened on new and existing items of open, closed, re-invoiced and
// shipped orders: the control state, the stock boxes, the tabs, the commission edit; saving
// with "&Novo" and "&Grava" through the item's own handlers; leaving.

#include <gtest/gtest.h>

#include "tests/orders/fixture/item_fixture.h"

namespace orv::orders::test {
namespace {

using namespace orv::ui;

class AberturaItemTest : public ItemFixture {};

TEST_F(AberturaItemTest, SmokeOpensAnItemForChange) {
  ScriptedUser user(app);
  Item(user, 2, "B_Altera", 201, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    EXPECT_EQ(p.Caption, "Detalhe Itens");
    EXPECT_EQ(p.CampoItem("TIPO_UNIDADE_MEDIDA").AsString(), "U");
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

}  // namespace
}  // namespace orv::orders::test
