#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/db/value.h"
#include "tests/orders/fixture/pedidos_fixture.h"

namespace orv::orders::test {
namespace {

std::string One(db::Session& s, const std::string& sql) {
  auto v = s.QueryValue(sql);
  return v ? db::CellText(*v) : "<no row>";
}

TEST_F(PedidosFixture, LoadsEveryRow) {
  const std::pair<const char*, const char*> counts[] = {
      {"TORVA_VEN.PEDIDO", "24"},
      {"TORVA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 2", "1"},
      {"TORVA_VEN.ITEM_PEDIDO", "32"},
      {"TORVA_VEN.LIBERACAO_PRECO", "4"},
      {"TORVA_MAT.NOTA_SAIDA", "3"},
      {"TORVA_NFE.NOTA_FISCAL", "2"},
      {"TORVA_VEN.CONTAINER", "1"},
      {"TORVA_FIN.CLIENTE", "3"},
      {"TORVA_FIN.REPRESENTANTE", "2"},
      {"TORVA_VEN.PRODUTO", "3"},
      {"TORVA_VEN.CATEGORIA_PEDIDO", "3"},
      {"TORVA_FIN.ESPECIE_COBRANCA", "3"},
      {"TORVA_VEN.PARAMETROS", "2"},
      {"TORVA_RH.FUNCIONARIO", "3"},
  };
  for (const auto& [from, count] : counts) EXPECT_EQ(One(*host, std::string("SELECT COUNT(*) FROM ") + from), count) << from;
  // The accounts are the engine's own: no client statement reaches them.
  EXPECT_EQ(db::CellText(*host->QueryValue("SELECT COUNT(*) FROM ORV_ACCOUNT", {}, db::Origin::Internal)), "5");
  // New orders draw ids after the fixture's.
  EXPECT_EQ(One(*host, "SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL"), "100");
}

TEST_F(PedidosFixture, UsersSeeTheirOwnCompanies) {
  ActAs("VEND_1");
  EXPECT_EQ(One(*host, "SELECT USER FROM DUAL"), "VEND_1");
  EXPECT_EQ(One(*host, "SELECT COUNT(*) FROM TORVA.EMPRESAS_PERMITIDAS"), "1");
  ActAs("SEMFUNC");
  EXPECT_EQ(One(*host, "SELECT COUNT(*) FROM TORVA_RH.FUNCIONARIO WHERE USERNAME = USER"), "0");
}

}  // namespace
}  // namespace orv::orders::test
