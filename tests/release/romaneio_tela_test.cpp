// The load-list forms' screen: the orders they offer under each filter, the load list shown,
// the client names, the delivery-date window, the title sort, "Romaneio" and the routing lock.

#include <gtest/gtest.h>

#include "platform/rtl/format.h"
#include "tests/release/fixture/romaneio_fixture.h"

namespace orv::release::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

using RomaneioTelaTest = RomaneioFixture;

TEST_F(RomaneioTelaTest, ShowListsTheClosedOrdersOfThePeriodOnNoLoadList) {
  TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
  EXPECT_EQ(Ids(*f.Q_Pedidos), (std::vector<int>{301, 302, 309, 310}));
}

}  // namespace
}  // namespace orv::release::test
