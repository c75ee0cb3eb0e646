// The card-transaction history window: one order's rows, oldest first, operation, status and
// reason in words, read-only; the factory gives the real window.

#include <gtest/gtest.h>

#include "platform/ui/testing/scripted_user.h"
#include "services/U_HistoricoTransacaoPagamento.h"
#include "tests/services/servicos_fixture.h"

namespace orv::services::test {
namespace {

using ui::testing::FormUser;
using ui::testing::ScriptedUser;

// Linha writes history rows, and Mostra opens the window for one order and returns its text, so
// tests can compare what the user reads instead of the query's codes.
class HistoricoTest : public ServicosFixture {
 protected:
  // operacao, status, valor and motivo go into the statement as raw SQL: text needs its own
  // quotes, as in "'V'", and NULL can be passed. The two dates are quoted here and must follow
  // DD/MM/YYYY HH24:MI.
  void Linha(int id, int pedido, const char* operacao, const char* data, const char* evento, const char* status,
             const char* valor, const char* motivo) {
    host->Execute(std::string("INSERT INTO TORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO,"
                              " SEQUENCIAL_PEDIDO, OPERACAO, DATA, DATA_EVENTO, STATUS, VALOR, MOTIVO) VALUES (") +
                  std::to_string(id) + ", " + std::to_string(pedido) + ", " + operacao + ", TO_DATE('" + data +
                  "', 'DD/MM/YYYY HH24:MI'), TO_DATE('" + evento + "', 'DD/MM/YYYY HH24:MI'), " + status + ", " +
                  valor + ", " + motivo + ")");
  }
  // The grid's rows as the window shows them.
  std::string Mostra(double pedido) {
    TF_HistoricoTransacaoPagamento* f = TFabricaHistoricoTransacaoPagamento{}(&app);
    // typeid on the dereferenced pointer compares the dynamic type, so an object of a derived
    // class would fail here.
    EXPECT_TRUE(typeid(*f) == typeid(TF_HistoricoTransacaoPagamento));
    EXPECT_EQ(f->Caption, "Histórico Transação Pagamento");
    // The order must be set before ShowModal, because showing the window is what reads the rows.
    f->SetSequencialPedido(pedido);
    std::string texto;
    {
      // The inner scope ends the scripted user before the form is freed.
      ScriptedUser user(app);
      user.ExpectForm("F_HistoricoTransacaoPagamento", [&](FormUser& u) {
        texto = u.Text();
        u.Click("B_Sair");
      });
      f->ShowModal();
    }
    f->Free();
    return texto;
  }
};

TEST_F(HistoricoTest, ListsTheOrdersRowsOldestFirstInWords) {
  // Only code 51 has a meaning on record; row 3 uses 99, which has none.
  host->Execute("INSERT INTO TORVA_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO (CODIGO_RESPOSTA, SIGNIFICADO) VALUES ('51', 'Saldo insuficiente')");
  Linha(1, 500, "'V'", "02/03/2030 10:00", "02/03/2030 10:00", "2", "120.5", "NULL");
  // Same DATA as the next: ordered by DATA_EVENTO.
  Linha(2, 500, "'A'", "01/03/2030 09:00", "01/03/2030 09:30", "1", "1500", "'51'");
  // Inserted after row 2 but 20 minutes earlier by event, so a listing by id would put the two in
  // the wrong order.
  Linha(3, 500, "'C'", "01/03/2030 09:00", "01/03/2030 09:10", "8", "10", "'99'");
  // An operation without an expected wording, with NULL status, value and reason: the window must
  // still open and list the others.
  Linha(4, 500, "'X'", "03/03/2030 09:00", "03/03/2030 09:10", "NULL", "NULL", "NULL");
  // Belongs to order 501. Its operation and status appear in no row of order 500, so their words
  // would betray a missing filter.
  Linha(5, 501, "'P'", "01/03/2030 09:00", "01/03/2030 09:00", "3", "1", "NULL");
  const std::string t = Mostra(500);
  const std::size_t cancelamento = t.find("Cancelamento");
  const std::size_t pre = t.find("Pré-Autorização Crédito");
  const std::size_t captura = t.find("Captura de Valor");
  ASSERT_NE(cancelamento, std::string::npos) << t;
  ASSERT_NE(pre, std::string::npos) << t;
  ASSERT_NE(captura, std::string::npos) << t;
  // Positions in the text stand for row order: row 3 at 09:10, row 2 at 09:30, then row 1 a day
  // later.
  EXPECT_LT(cancelamento, pre);
  EXPECT_LT(pre, captura);
  // Values are shown with a thousands separator and two decimals: 1500 as 1,500.00 and 120.5 as
  // 120.50.
  for (const char* visto : {"Chargeback", "Pendente", "Pago", "Saldo insuficiente", "1,500.00", "120.50"})
    EXPECT_NE(t.find(visto), std::string::npos) << visto << "\n" << t;
  EXPECT_EQ(t.find("Negado"), std::string::npos) << "another order's row\n" << t;
  EXPECT_EQ(t.find("Consulta Pré-Autorização"), std::string::npos) << t;
  for (const char* titulo : {"Operação", "Data Evento", "Vigência", "Valor", "Status", "Motivo"})
    EXPECT_NE(t.find(titulo), std::string::npos) << titulo;
}

TEST_F(HistoricoTest, AnOrderWithoutHistoryShowsAnEmptyGridAndEachShowReadsAgain) {
  TF_HistoricoTransacaoPagamento* f = TFabricaHistoricoTransacaoPagamento{}(&app);
  f->SetSequencialPedido(777);
  ScriptedUser user(app);
  user.ExpectForm("F_HistoricoTransacaoPagamento", [&](FormUser& u) { u.Click("B_Sair"); });
  f->ShowModal();
  EXPECT_TRUE(f->Q_HistoricoTransacaoPagamento->IsEmpty());
  // Added between two shows of the same form, so the count of 1 below proves that the second show
  // ran the query again.
  Linha(1, 777, "'A'", "01/03/2030 09:00", "01/03/2030 09:00", "1", "1", "NULL");
  // Each show needs its own expectation, registered before ShowModal.
  user.ExpectForm("F_HistoricoTransacaoPagamento", [&](FormUser& u) { u.Click("B_Sair"); });
  f->ShowModal();
  EXPECT_EQ(f->Q_HistoricoTransacaoPagamento->RecordCount(), 1);
  EXPECT_FALSE(f->cxGridTransacaoDBTV->ColumnByName("cxGridTransacaoDBTVMOTIVO")->Options.Editing);
  f->Free();
}

}  // namespace
}  // namespace orv::services::test
