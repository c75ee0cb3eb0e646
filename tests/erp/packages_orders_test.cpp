// The package routines the order-detail form calls, on a small database of their own: the
// close validation's reasons, the store-network distribution and its undoing, business days
// and due dates, the client's replicated credit history, discount conditions and
// the charge types allowed per payment condition.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/sqlite_backend.h"
#include "platform/db/routines.h"
#include "erp/database/database.h"
#include "erp/database/packages.h"
#include "tests/platform/db/db_test_support.h"
#include "tests/erp/reference_db.h"

namespace orv::erp {
namespace {

using db::Value;

class PacotesPedido : public ::testing::Test {
 protected:
  void SetUp() override {
    s = orv::erp::test::NovoBanco(false);
    for (const char* sql : {
             "INSERT INTO TORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_UNIDADE_PESO,"
             " CODIGO_UNIDADE_MEDIDA, PESO_LIQUIDO) VALUES (1, 1001, 'PICANHA', 'KG', 'PC', 1.2)",
             "INSERT INTO TORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA)"
             " VALUES (2, 1002, 'HAMBURGUER', 'UN')",
             "INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, LIMITE_CREDITO) VALUES (1, 'Bom Preco', 5000)",
             "INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (2, 'Loja Norte')",
             "INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (3, 'Loja Sul')",
         })
      s->Execute(sql);
    Pedido(10, "A", 1);
    Item(101, 10, 2, 4, 12.5);      // 50.00
    Item(102, 10, 1, 10, 25.333);   // by kilo: 10 x 1.2 x 25.333 = 303.996 -> 304.00
  }
  void Pedido(int id, const char* situacao, int fechado, int cliente = 1, int empresa = 1) {
    s->Execute("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE,"
               " CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_TABELA_PRECO,"
               " SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA, SITUACAO, FECHADO, SITUACAO_SINTEGRA)"
               " VALUES (" + std::to_string(id) + ", " + std::to_string(5000 + id) + ", " + std::to_string(empresa) +
               ", " + std::to_string(cliente) + ", 1, 1, 1, 1, 1, '" + situacao + "', " + std::to_string(fechado) +
               ", 'H')");
  }
  void Item(int id, int pedido, int produto, double quantidade, double preco) {
    s->Execute("INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
               " TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (" + std::to_string(id) + ", " +
               std::to_string(pedido) + ", " + std::to_string(produto) + ", 'U', " + std::to_string(quantidade) +
               ", " + std::to_string(preco) + ", 0)");
  }
  std::string Um(const std::string& sql) {
    auto v = s->QueryValue(sql);
    return v ? db::CellText(*v) : "<no row>";
  }
  std::unique_ptr<db::Session> s;
};

TEST_F(PacotesPedido, CloseValidationGivesTheFirstReason) {
  const std::string valida = "SELECT NVL(TORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(10), '-') FROM DUAL";
  EXPECT_EQ(Um(valida), "-");
  struct Caso {
    const char* muda;
    const char* motivo;
  };
  const Caso casos[] = {
      {"UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'C'", "Pedido cancelado não pode ser fechado."},
      {"UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'F'", "Pedido faturado não pode ser fechado."},
      {"UPDATE TORVA_VEN.PEDIDO SET CODIGO_CLIENTE = NULL", "Pedido sem cliente informado."},
      {"UPDATE TORVA_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 0", "Pedido sem agente informado."},
      {"UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = NULL", "Pedido sem categoria informada."},
      {"UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_TABELA_PRECO = NULL", "Pedido sem tabela de preço informada."},
      {"UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_CONDICAO_PAGAMENTO = NULL",
       "Pedido sem condição de pagamento informada."},
      {"UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = NULL", "Pedido sem espécie de cobrança informada."},
      {"UPDATE TORVA_VEN.PEDIDO SET SITUACAO_SINTEGRA = 'B'", "Cliente não habilitado na Sefaz: venda bloqueada."},
      {"DELETE FROM TORVA_VEN.ITEM_PEDIDO", "Pedido sem itens."},
      {"UPDATE TORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 0 WHERE SEQUENCIAL_ITEM_PEDIDO = 102",
       "O produto 1001 do pedido está sem quantidade ou sem preço."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.muda);
    s->StartTransaction();
    s->Execute(c.muda);
    EXPECT_EQ(Um(valida), c.motivo);
    s->Rollback();
  }
  EXPECT_EQ(Um("SELECT TORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(99) FROM DUAL"), "Pedido não encontrado.");
}

TEST_F(PacotesPedido, NetworkDistributionMakesOneChildOrderPerStoreAndCancelsTheParent) {
  s->Execute("UPDATE TORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1, FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = 10");
  // Store 1 (client 2) gets 3 of item 101 and 4 of 102; store 2 (client 3) 1 of 101; store 3 none.
  s->Execute("INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO,"
             " CODIGO_CLIENTE_1, QUANTIDADE_1, CODIGO_CLIENTE_2, QUANTIDADE_2, CODIGO_CLIENTE_3, QUANTIDADE_3)"
             " VALUES (1, 101, 2, 3, 3, 1, 1, 0)");
  s->Execute("INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO,"
             " CODIGO_CLIENTE_1, QUANTIDADE_1, CODIGO_CLIENTE_2, QUANTIDADE_2, CODIGO_CLIENTE_3, QUANTIDADE_3)"
             " VALUES (2, 102, 2, 4, 3, 0, 1, 0)");
  const std::string filhos =
      "SELECT P.CODIGO_CLIENTE || ':' || P.SITUACAO || P.FECHADO || ':' || I.SEQUENCIAL_PRODUTO || 'x' || I.QUANTIDADE"
      " FROM TORVA_VEN.PEDIDO P JOIN TORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
      " WHERE P.SEQUENCIAL_PEDIDO_ORIGEM = 10 ORDER BY 1";
  // An order awaiting approval is distributed when it is approved: nothing yet.
  s->Execute("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'E' WHERE SEQUENCIAL_PEDIDO = 10");
  s->Execute("BEGIN TORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(10); END;");
  EXPECT_EQ(db::RowsOf(*s, filhos), (std::vector<std::string>{}));
  s->Execute("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 10");
  s->Execute("BEGIN TORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(10); END;");
  EXPECT_EQ(db::RowsOf(*s, filhos), (std::vector<std::string>{"2:A1:1x4", "2:A1:2x3", "3:A1:2x1"}));
  EXPECT_EQ(Um("SELECT SITUACAO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10"), "C");
  // Distributed once only.
  s->Execute("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 10");
  s->Execute("BEGIN TORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(10); END;");
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = 10"), "2");
  // Undone: the children and their items go.
  s->Execute("BEGIN TORVA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE(10); END;");
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = 10"), "0");
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO"), "2");
}

TEST_F(PacotesPedido, DistributionWithAnInvoicedChildCannotBeUndone) {
  Pedido(11, "A", 1, 2);
  s->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_PEDIDO_ORIGEM = 10 WHERE SEQUENCIAL_PEDIDO = 11");
  s->Execute("INSERT INTO TORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (1, 11)");
  try {
    s->Execute("BEGIN TORVA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE(10); END;");
    FAIL() << "undone";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.code(), 20001);
    EXPECT_NE(std::string(e.what()).find("O pedido 5011 da distribuição já foi faturado e não pode ser desfeito."),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = 10"), "1");
}

TEST_F(PacotesPedido, BusinessDaysAndDueDates) {
  s->Execute("INSERT INTO TORVA_FIN.FERIADO (DATA, CODIGO_EMPRESA, DESCRICAO) VALUES (TO_DATE('06/04/2026', 'DD/MM/YYYY'),"
             " NULL, 'Feriado geral')");
  s->Execute("INSERT INTO TORVA_FIN.FERIADO (DATA, CODIGO_EMPRESA, DESCRICAO) VALUES (TO_DATE('07/04/2026', 'DD/MM/YYYY'),"
             " 2, 'Feriado da filial')");
  auto util = [&](int empresa, const char* dia) {
    return Um("SELECT TO_CHAR(TORVA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(" + std::to_string(empresa) +
              ", TO_DATE('" + dia + " 15:30', 'DD/MM/YYYY HH24:MI')), 'DD/MM/YYYY HH24:MI') FROM DUAL");
  };
  EXPECT_EQ(util(1, "03/04/2026"), "03/04/2026 00:00");  // Friday
  EXPECT_EQ(util(1, "04/04/2026"), "07/04/2026 00:00");  // Saturday, then Sunday and the holiday
  EXPECT_EQ(util(2, "04/04/2026"), "08/04/2026 00:00");  // the branch's own holiday too
  s->Execute("INSERT INTO TORVA_VEN.PARCELA_CONDICAO VALUES (1, 1, 28)");
  s->Execute("INSERT INTO TORVA_VEN.PARCELA_CONDICAO VALUES (1, 2, 35)");
  // From Monday 09/03: 06/04 is the holiday, 13/04 a Monday.
  EXPECT_EQ(Um("SELECT TORVA_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS(TO_DATE('09/03/2026', 'DD/MM/YYYY'), 1, 1) FROM DUAL"),
            "07/04/2026 - 13/04/2026");
  EXPECT_EQ(Um("SELECT NVL(TORVA_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS(SYSDATE, 2, 1), '-') FROM DUAL"), "-");
}

TEST_F(PacotesPedido, ReplicatedHistoryTakesTheClientsFiguresAsTheyStand) {
  // Debt: a receivable not settled (a settled one does not count); pending: order 10
  // (50.00 + 253.33) and order 12 of company 2 (25.00); a cancelled one does not count.
  s->Execute("INSERT INTO TORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_CLIENTE, VALOR) VALUES (1, 1, 100)");
  s->Execute("INSERT INTO TORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_CLIENTE, VALOR, DATA_BAIXA)"
             " VALUES (2, 1, 999, SYSDATE)");
  Pedido(12, "E", 1, 1, 2);
  Item(121, 12, 2, 1, 25);
  Pedido(14, "C", 1);
  Item(141, 14, 2, 1, 1000);
  std::vector<Value> args = {Value::Integer(1), Value::Integer(0), Value::Integer(1)};
  s->CallRoutine("TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE", args);
  EXPECT_EQ(args[1].as_integer(), 1);
  EXPECT_EQ(Um("SELECT VALOR_CREDITO_TOTAL || '/' || VALOR_DEBITO_FINANCEIRO || '/' || VALOR_PEDIDOS_PENDENTES || '/' ||"
               " VALOR_DEBITO_TOTAL || '/' || VALOR_DISPONIVEL || '/' || SITUACAO_ATUALIZACAO || '/' ||"
               " CODIGO_EMPRESA_LOCAL FROM TORVA_VEN.HISTORICO_LIMITE_CREDITO_RPL"),
            "5000/100/328.33/428.33/4571.67/1/1");
  std::vector<Value> desconhecido = {Value::Integer(99), Value::Integer(0), Value::Integer(1)};
  EXPECT_THROW(s->CallRoutine("TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE", desconhecido), db::DbError);
}

TEST_F(PacotesPedido, MostSpecificDiscountConditionWins) {
  s->Execute("INSERT INTO TORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, DESCONTO_PROMOCIONAL,"
             " DESCONTO_PROMOCIONAL_ATE) VALUES (1, 1, 10)");
  s->Execute("INSERT INTO TORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_CLIENTE, DESCONTO_PROMOCIONAL)"
             " VALUES (2, 1, 3)");
  s->Execute("INSERT INTO TORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_CLIENTE, CODIGO_EMPRESA,"
             " DESCONTO_FINANCEIRO) VALUES (3, 2, 9, 4)");
  auto desconto = [&](const char* funcao, int cliente) {
    return Um(std::string("SELECT TORVA_VEN.PKG_CONDICAO_DESCONTO.") + funcao + "(1, 1, " + std::to_string(cliente) +
              ", 1, 1) FROM DUAL");
  };
  EXPECT_EQ(desconto("DESCONTO_PROMOCIONAL", 1), "3");
  EXPECT_EQ(desconto("DESCONTO_PROMOCIONAL_ATE", 1), "0");  // the client's own row has no ceiling
  EXPECT_EQ(desconto("DESCONTO_PROMOCIONAL", 2), "1");      // company 9's row does not fit
  EXPECT_EQ(desconto("DESCONTO_PROMOCIONAL_ATE", 2), "10");
  EXPECT_EQ(desconto("DESCONTO_FINANCEIRO", 2), "0");
}

TEST_F(PacotesPedido, ChargeTypesAllowedPerPaymentCondition) {
  const std::string permitida = "SELECT TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(";
  EXPECT_EQ(Um(permitida + "1, 1) FROM DUAL"), "1");  // no rows: every condition
  s->Execute("INSERT INTO TORVA_FIN.ESPECIE_COBRANCA_CONDICAO VALUES (1, 2)");
  EXPECT_EQ(Um(permitida + "1, 1) FROM DUAL"), "0");
  EXPECT_EQ(Um(permitida + "1, 2) FROM DUAL"), "1");
}

}  // namespace
}  // namespace orv::erp
