// Many sales clerks on one database: processes searching the order list, saving orders and
// drawing sequence values at once. Nobody gets a busy error for a lock another held a moment,
// no update is lost, no sequence value is drawn twice. Bounded by a fixed amount of work.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "orders/ConsultaPedidos.h"
#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "erp/database/accounts.h"
#include "tests/orders/fixture/pedidos_fixture.h"

namespace orv::orders::test {
namespace {

constexpr int kProcesses = 4;
constexpr int kRounds = 12;
constexpr int kOrder = 1;  // the order every clerk saves

// Named after the test's process (not a clerk's).
std::string Temp(const std::string& name) {
  static const std::string base = ::testing::TempDir() + "orv_carga_" + std::to_string(getpid()) + "_";
  return base + name;
}

// One clerk's work; every value it drew goes to `drawn`, one per line. Returns the exit status.
int Clerk(const std::string& path, int clerk, const std::string& drawn) {
  std::ofstream out(drawn);
  try {
    erp::InstallDatabaseSide();
    auto s = db::Session::OpenOwner(path);
    erp::SetSessionUser(*s, "TESTE");
    const std::string lista = SqlListaPedidos();
    db::Params busca{{"CODIGO_EMPRESA", db::Value::Integer(1)},
                     {"CONSULTA", db::Value::Integer(0)},
                     {"SOMENTE_AGUARDANDO_LIBERACAO", db::Value::Integer(0)},
                     {"DATA", db::Value::Date(0)},
                     {"DATA_FINAL", db::Value::Date(80000)},
                     {"REGIAO_VENDA", db::Value::Null()},
                     {"CODIGO_EQUIPE_VENDA", db::Value::Null()}};
    for (int round = 0; round < kRounds; ++round) {
      // The order list, as a clerk searches it.
      auto cur = s->Query(lista, busca);
      int rows = 0;
      while (cur->Next()) ++rows;
      cur.reset();
      if (rows == 0) throw std::runtime_error("the order list came back empty");

      // A save: read the order, write it back changed, add an item; half through the data
      // layer's transaction, half in one block.
      db::Params p{{"P", db::Value::Integer(kOrder)}};
      if ((round + clerk) % 2 == 0) {
        s->StartTransaction();
        const double frete = s->QueryValue("SELECT NVL(VALOR_FRETE, 0) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
                                           p)->as_double();
        db::Params w{{"P", db::Value::Integer(kOrder)}, {"V", db::Value::Float(frete + 1)}};
        s->Execute("UPDATE TORVA_VEN.PEDIDO SET VALOR_FRETE = :V WHERE SEQUENCIAL_PEDIDO = :P", w);
        s->Execute("INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, QUANTIDADE) "
                   "VALUES (TORVA_VEN.SQ_ITEM_CARGA.NEXTVAL, :P, 1)", p);
        s->Commit();
      } else {
        s->Execute("DECLARE v NUMBER; BEGIN "
                   "SELECT NVL(VALOR_FRETE, 0) INTO v FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P; "
                   "UPDATE TORVA_VEN.PEDIDO SET VALOR_FRETE = v + 1 WHERE SEQUENCIAL_PEDIDO = :P; "
                   "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, QUANTIDADE) "
                   "VALUES (TORVA_VEN.SQ_ITEM_CARGA.NEXTVAL, :P, 1); END;",
                   p);
      }

      // A change on its own, outside any transaction.
      db::Params o{{"P", db::Value::Integer(2)}, {"T", db::Value::Text("balcão " + std::to_string(clerk))}};
      s->Execute("UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO = :T WHERE SEQUENCIAL_PEDIDO = :P", o);

      // A new order's number, drawn on its own.
      out << db::CellText(*s->QueryValue("SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL")) << '\n';
    }
    out.flush();
    return out ? 0 : 3;
  } catch (const std::exception& e) {
    std::cerr << "clerk " << clerk << ": " << e.what() << '\n';
    return 1;
  }
}

TEST(Concorrencia, ClerksSearchSaveAndDrawAtOnceWithoutBusyErrorsLostUpdatesOrDuplicates) {
  const std::string path = Temp("pedidos.db");
  const auto remove = [&] {
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
  };
  remove();
  double frete_inicial = 0;
  {
    auto owner = CreatePedidosDatabase(path);
    owner->Execute("CREATE SEQUENCE TORVA_VEN.SQ_ITEM_CARGA START WITH 5000");
    frete_inicial = owner->QueryValue("SELECT NVL(VALOR_FRETE, 0) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1")
                        ->as_double();
  }
  std::vector<pid_t> clerks;
  for (int c = 0; c < kProcesses; ++c) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      alarm(120);  // a clerk that hangs dies instead of holding up the suite
      _exit(Clerk(path, c, Temp("clerk" + std::to_string(c))));
    }
    clerks.push_back(pid);
  }
  for (pid_t pid : clerks) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a clerk failed (status " << status << ")";
  }

  auto owner = db::Session::OpenOwner(path);
  EXPECT_EQ(owner->QueryValue("SELECT VALOR_FRETE FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1")->as_double(),
            frete_inicial + kProcesses * kRounds)
      << "an update was lost";
  EXPECT_EQ(db::CellText(*owner->QueryValue("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO >= 5000")),
            std::to_string(kProcesses * kRounds));
  std::set<std::string> drawn;
  int count = 0;
  for (int c = 0; c < kProcesses; ++c) {
    std::ifstream in(Temp("clerk" + std::to_string(c)));
    for (std::string v; std::getline(in, v); ++count) drawn.insert(v);
    std::remove(Temp("clerk" + std::to_string(c)).c_str());
  }
  EXPECT_EQ(count, kProcesses * kRounds);
  EXPECT_EQ(drawn.size(), static_cast<std::size_t>(count)) << "a sequence value was drawn twice";
  owner.reset();
  remove();
}

}  // namespace
}  // namespace orv::orders::test
