// Each save path of the load-list forms (adding, removing, moving, dispatch, on both forms)
// with a failure at each of its statements in turn, nested ones included: the database is
// found as before, no transaction is left open, and the form shows what the database holds.
// The run after the last statement completes the step.

#include <gtest/gtest.h>

#include "framework/U_PesquisaGlobal5.h"
#include "tests/release/fixture/romaneio_fixture.h"

namespace orv::release::test {
namespace {

using namespace orv::ui;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;
using Ordens = std::vector<std::pair<int, int>>;

class RomaneioFalhasTest : public RomaneioFixture {
 protected:
  void SetUp() override {
    RomaneioFixture::SetUp();
    host->Execute("UPDATE TORVA_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = 0 WHERE USERNAME = 'TESTE'");
    host->Execute("UPDATE TORVA_VEN.PARAMETROS SET UTILIZA_ORDEM_ENTREGA = 1 WHERE CODIGO_EMPRESA = 3");
    host->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 900, ORDEM_CARREGAMENTO = 3 WHERE SEQUENCIAL_PEDIDO = 304");
    lista->BuscaPermissaoUsuario();
  }
  std::vector<std::string> Tabelas() {
    return orders::test::Conteudo(*host, {"TORVA_VEN.PEDIDO", "TORVA_VEN.ROMANEIO", "TORVA.CLAUSULA_IN"});
  }
  // Selects the grid's rows of those orders by code (the last one current).
  void Marca(TDBGrid& grid, const std::vector<int>& pedidos) {
    data::TDataSet& ds = *grid.DataSource()->DataSet();
    grid.SelectedRows().Clear();
    for (int p : pedidos) {
      ASSERT_TRUE(ds.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(p))) << p;
      grid.SelectedRows().SetCurrentRowSelected(true);
    }
  }
  void Mostra900() {
    form->sequencial_romaneio = "900";
    form->ReposicionaRegistro();
  }
  // Runs passo with statement i failing, for i = 1, 2, ...: each failing run leaves the
  // database as it was; the first run that no statement failed ends the loop. A step whose
  // change commits before its last statements (a block ending in COMMIT, then the form's
  // refresh) may also leave the whole change done (feito), which restaura undoes. Returns how
  // many statements failed in turn.
  int Prova(const std::function<void()>& passo, const std::function<bool()>& feito = {},
            const std::function<void()>& restaura = {}) {
    int falhas = 0;
    for (std::int64_t i = 1; i < 500; ++i) {
      SCOPED_TRACE("statement " + std::to_string(i));
      const std::vector<std::string> antes = Tabelas();
      host->FailStatement(i, 20001, "falha injetada", db::Statements::All);
      bool falhou = false;
      try {
        passo();
      } catch (const std::exception& e) {
        falhou = true;
        EXPECT_NE(std::string(e.what()).find("falha injetada"), std::string::npos) << e.what();
      }
      host->ClearFailures();
      if (!falhou) return falhas;
      ++falhas;
      EXPECT_FALSE(host->InTransaction());
      if (feito && Tabelas() != antes && feito()) {
        restaura();
        EXPECT_EQ(Tabelas(), antes) << "restored";
        if (::testing::Test::HasFailure()) return falhas;
        continue;
      }
      EXPECT_EQ(Tabelas(), antes);
      if (::testing::Test::HasFailure()) return falhas;
    }
    ADD_FAILURE() << "the step never completed";
    return falhas;
  }
};

TEST_F(RomaneioFalhasTest, AddingToANewLoadListWritesNothingWhenAnyStatementFails) {
  AbreFormulario();
  auto* f = dynamic_cast<TF_AdicionaPedidoRomaneio*>(form);
  const int n = Prova([&] {
    f->ReabrePedidos();
    Marca(*f->DBGrid1, {302, 301});
    f->b_AdicionaClick(nullptr);
  });
  EXPECT_GE(n, 10);
  EXPECT_EQ(Carga(1000), (Ordens{{301, 1}, {302, 2}}));
  // After a failure the form showed no load list; the run that completed shows 1000.
  EXPECT_EQ(f->GroupBox2->Caption, " Romaneio Número - 1000");
}

TEST_F(RomaneioFalhasTest, AddingToAChosenLoadListWritesNothingWhenAnyStatementFails) {
  AbreFormulario();
  auto* f = dynamic_cast<TF_AdicionaPedidoRomaneio*>(form);
  Mostra900();
  f->existe_romaneio = true;
  Prova([&] {
    Marca(*f->DBGrid1, {301, 302});
    f->b_AdicionaClick(nullptr);
  });
  EXPECT_EQ(Carga(900), (Ordens{{312, 1}, {313, 2}, {304, 3}, {301, 4}, {302, 5}}));
  EXPECT_EQ(Ids(*f->Q_Pedido_Romaneio).size(), 5u) << "the form shows the database";
}

TEST_F(RomaneioFalhasTest, RemovingWritesNothingWhenAnyStatementFails) {
  AbreFormulario();
  Mostra900();
  Prova([&] {
    form->ReposicionaRegistro();
    Marca(*form->DBGrid2, {313});
    form->b_RemoveClick(nullptr);
  });
  EXPECT_EQ(Carga(900), (Ordens{{312, 1}, {304, 2}}));
  Prova([&] {
    form->ReposicionaRegistro();
    form->b_Remove_TodosClick(nullptr);
  });
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 900"), "0");
}

TEST_F(RomaneioFalhasTest, MovingWritesNothingWhenAnyStatementFails) {
  AbreFormulario();
  Mostra900();
  const Ordens movido{{312, 1}, {304, 2}, {313, 3}};
  const int n = Prova(
      [&] {
        form->ReposicionaRegistro();
        form->Q_Pedido_Romaneio->Last();
        form->b_SobeClick(nullptr);
      },
      [&] { return Carga(900) == movido; },
      [&] {
        host->Execute("UPDATE TORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = DECODE(SEQUENCIAL_PEDIDO, 313, 2, 3)"
                      " WHERE SEQUENCIAL_PEDIDO IN (313, 304)");
      });
  EXPECT_GE(n, 5);  // the block and the procedure's reads and two updates
  EXPECT_EQ(Carga(900), (Ordens{{312, 1}, {304, 2}, {313, 3}}));
}

TEST_F(RomaneioFalhasTest, DispatchWritesNothingWhenAnyStatementFails) {
  AbreFormulario();
  Mostra900();
  form->Edit1->SetText("Placa ABC");
  Prova(
      [&] {
        form->ReposicionaRegistro();
        form->b_EnviarClick(nullptr);
      },
      [&] {
        return Um("SELECT EXPEDIDO FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 900") == "1" &&
               Carga(900) == Ordens{{304, 1}, {313, 2}, {312, 3}};
      },
      [&] {
        host->Execute("UPDATE TORVA_VEN.ROMANEIO SET EXPEDIDO = 0, OBSERVACOES = NULL WHERE SEQUENCIAL_ROMANEIO = 900");
        host->Execute("UPDATE TORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = SEQUENCIAL_PEDIDO - 311"
                      " WHERE SEQUENCIAL_PEDIDO IN (312, 313)");
        host->Execute("UPDATE TORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = 3 WHERE SEQUENCIAL_PEDIDO = 304");
      });
  EXPECT_EQ(Um("SELECT EXPEDIDO || '|' || OBSERVACOES FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 900"),
            "1|Placa ABC");
  EXPECT_EQ(Carga(900), (Ordens{{304, 1}, {313, 2}, {312, 3}}));
}

TEST_F(RomaneioFalhasTest, TheTwinsStepsWriteNothingWhenAnyStatementFails) {
  UsaOrdemCarregamento(true);
  AbreFormulario();
  auto* f = dynamic_cast<TF_AdicionaPedidoRomaneioCarregamento*>(form);
  Prova([&] {
    f->ReabrePedidos();
    Marca(*f->DBGrid1, {302, 301});
    f->b_AdicionaClick(nullptr);
  });
  EXPECT_EQ(Carga(1000), (Ordens{{301, 1}, {302, 2}}));
  Prova([&] {
    f->ReabrePedidos();
    Marca(*f->DBGrid1, {303});
    f->b_AdicionaClick(nullptr);
  });
  EXPECT_EQ(Carga(1000), (Ordens{{301, 1}, {302, 2}, {303, 3}}));
  Prova([&] {
    f->ReposicionaRegistro();
    Marca(*f->DBGrid2, {301, 303});
    f->b_RemoveClick(nullptr);
  });
  EXPECT_EQ(Carga(1000), (Ordens{{302, 1}}));
}

}  // namespace
}  // namespace orv::release::test
