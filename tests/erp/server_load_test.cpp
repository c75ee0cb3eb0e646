// A bounded load on the server: sixteen clerks, each a process with its own logon, for a while
// (ORV_LOAD_SECONDS; 20 s by default, a minute with ORV_LOAD_SECONDS=60). Fifteen save orders
// at once: each order draws its number and its items' keys from the sequences, puts itself last
// on one of three load lists and adds its weight to the load list's item, changes an item of
// one of three orders everyone changes (reading it locked, writing what it read plus one, as
// the item form does) and takes stock from one of three products; the sixteenth keeps an order
// of its own locked as an open dialog does. Then: no clerk met a busy error or a deadlock, no
// change was lost, no number or loading position was drawn twice, and the open dialog held up
// nobody (each time it was open, every other clerk saved orders).
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "erp/database/accounts.h"
#include "erp/database/database.h"
#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "tests/erp/reference_db.h"

namespace orv::erp {
namespace {

constexpr int kClerks = 15;          // entering orders
constexpr int kDialog = kClerks;     // the clerk with the dialog open
constexpr int kShared = 3;           // stock rows, load lists and changed items everyone shares
constexpr int kItems = 3;            // items of every order saved
constexpr std::int64_t kDialogOrder = 1;
constexpr std::int64_t kChangedItem = 1;  // the shared orders' items: kChangedItem .. + kShared - 1
constexpr const char* kRolePassword = "papel-da-carga";
constexpr double kStock = 1000000;

// What the processes share (an anonymous shared mapping made before they start).
struct Shared {
  std::atomic<std::int64_t> saved[kClerks];
  std::atomic<int> dialog_open;
  std::atomic<int> stop;
};

std::string Clerk(int i) { return "CLERK" + std::to_string(100 + i); }

std::unique_ptr<db::Session> Logon(const std::string& uri, int i) {
  auto s = db::Session::Open(uri, Clerk(i), "senha-" + Clerk(i));
  s->Execute(std::string("SET ROLE TORVA_USER IDENTIFIED BY \"") + kRolePassword + "\"");
  return s;
}

db::Value Int(std::int64_t v) { return db::Value::Integer(v); }

// A clerk saving orders until told to stop. Writes to `out`: "saved ORDER ITEM CHANGED LIST
// PRODUCT" per order committed (the shared item it changed, the quantity it wrote there, its
// load list and the product it took stock from, each 1..kShared, chosen apart so that no lock
// stands in for another), "busy CODE" for its one try at the dialog's
// order while the dialog is open, "slowest MS" at the end, "error TEXT" for anything else that
// failed.
void EnterOrders(const std::string& uri, int i, Shared& shared, std::ofstream& out) {
  auto s = Logon(uri, i);
  bool tried_dialog = false;
  double slowest = 0;
  for (std::int64_t n = 0; !shared.stop.load(); ++n) {
    const auto start = std::chrono::steady_clock::now();
    try {
      s->StartTransaction();
      const std::int64_t order =
          s->QueryValue("SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL")->as_integer();
      const std::int64_t k = order % kShared + 1, list = order / kShared % kShared + 1,
                         product = order / (kShared * kShared) % kShared + 1;
      db::Params p{{"P", Int(order)},    {"N", Int(order + 100000)}, {"U", db::Value::Text(Clerk(i))},
                   {"R", Int(list)},     {"PR", Int(product)}};
      s->Execute("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SITUACAO, "
                 "USUARIO_DIGITACAO, DATA_EMISSAO) VALUES (:P, :N, 1, 'A', :U, TRUNC(SYSDATE))",
                 p);
      for (int item = 0; item < kItems; ++item)
        s->Execute("INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                   "QUANTIDADE) VALUES (TORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL, :P, :PR, 1)",
                   p);
      // Reading the order the dialog holds never waits.
      s->QueryValue("SELECT SITUACAO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :D",
                    db::Params{{"D", Int(kDialogOrder)}});
      if (n % 7 == 3) {
        // A statement that fails undoes only itself; the order goes on.
        try {
          s->Execute("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (:P, 1)", p);
          out << "error a duplicate order was taken\n";
        } catch (const db::DbError& e) {
          if (e.code() != db::ora::kUniqueConstraint) throw;
        }
      }
      if (!tried_dialog && shared.dialog_open.load()) {
        tried_dialog = true;
        try {
          s->QueryValue("SELECT SITUACAO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :D FOR UPDATE NOWAIT",
                        db::Params{{"D", Int(kDialogOrder)}});
          out << "busy 0\n";  // the dialog closed meanwhile
        } catch (const db::DbError& e) {
          out << "busy " << e.code() << "\n";
        }
      }
      // An item of a shared order changed as the item form changes it: read under its lock,
      // written back from what was read.
      db::Params item{{"I", Int(kChangedItem + k - 1)}};
      const double quantity =
          s->QueryValue("SELECT QUANTIDADE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :I FOR UPDATE",
                        item)
              ->as_double();
      item.Set("Q", db::Value::Float(quantity + 1));
      s->Execute("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = :Q WHERE SEQUENCIAL_ITEM_PEDIDO = :I", item);
      // The order goes last on its load list, whose item takes its weight.
      s->QueryValue("SELECT SEQUENCIAL_ROMANEIO FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R FOR UPDATE", p);
      s->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = :R, ORDEM_CARREGAMENTO = (SELECT "
                 "NVL(MAX(ORDEM_CARREGAMENTO), 0) + 1 FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :R) "
                 "WHERE SEQUENCIAL_PEDIDO = :P",
                 p);
      s->Execute("UPDATE TORVA_VEN.ITEM_ROMANEIO SET QUANTIDADE = QUANTIDADE + 3 WHERE SEQUENCIAL_ROMANEIO = :R", p);
      s->Execute("UPDATE TORVA_MAT.SALDO_ESTOQUE_VENDAS SET PESO_ESTOQUE = PESO_ESTOQUE - 1, "
                 "QUANTIDADE_ESTOQUE = QUANTIDADE_ESTOQUE + 1 WHERE SEQUENCIAL_PRODUTO = :PR",
                 p);
      s->Commit();
      shared.saved[i].fetch_add(1);
      out << "saved " << order << " " << k << " " << quantity + 1 << " " << list << " " << product << "\n";
      slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    } catch (const std::exception& e) {
      out << "error " << e.what() << "\n";
      try {
        s->Rollback();
      } catch (...) {
      }
    }
  }
  out << "slowest " << slowest << "\n";
}

// The dialog clerk: locks its order, keeps it while every other clerk saves a few orders, lets
// it go, and again until told to stop. Writes "dialog" per dialog closed, "blocked" when a
// dialog saw some clerk save nothing for 30 s, "error TEXT" otherwise.
void KeepDialogsOpen(const std::string& uri, Shared& shared, std::ofstream& out) {
  auto s = Logon(uri, kDialog);
  while (!shared.stop.load()) {
    try {
      s->StartTransaction();
      db::Params d{{"D", Int(kDialogOrder)}};
      s->QueryValue("SELECT SITUACAO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :D FOR UPDATE", d);
      s->Execute("UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO = 'em edição' WHERE SEQUENCIAL_PEDIDO = :D", d);
      std::int64_t before[kClerks];
      for (int i = 0; i < kClerks; ++i) before[i] = shared.saved[i].load();
      shared.dialog_open.store(1);
      const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      for (;;) {
        bool all = true;
        for (int i = 0; i < kClerks; ++i) all = all && shared.saved[i].load() >= before[i] + 3;
        if (all || shared.stop.load()) break;
        if (std::chrono::steady_clock::now() > guard) {
          out << "blocked\n";
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      shared.dialog_open.store(0);
      s->Commit();
      out << "dialog\n";
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } catch (const std::exception& e) {
      shared.dialog_open.store(0);
      out << "error " << e.what() << "\n";
      try {
        s->Rollback();
      } catch (...) {
      }
    }
  }
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream f(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(f, line);) out.push_back(line);
  return out;
}

TEST(ServerLoad, ClerksAtOnceLoseNothingDrawNoNumberTwiceAndAnOpenDialogHoldsUpNobody) {
  if (!db::OnServer()) GTEST_SKIP() << "the embedded engine has one writer at a time";
  const char* seconds_setting = std::getenv("ORV_LOAD_SECONDS");
  const int seconds = seconds_setting ? std::max(1, std::atoi(seconds_setting)) : 20;
  const std::string uri = test::BancoNoServidor(false);
  {
    InstallDatabaseSide();
    auto owner = db::Session::OpenOwner(uri);
    TakeInClusterAccounts(*owner);  // another run's clerks, on the same cluster
    owner->StartTransaction();
    CreateRole(*owner, "TORVA_USER", kRolePassword);
    for (int i = 0; i <= kDialog; ++i) CreateAccount(*owner, Clerk(i), "senha-" + Clerk(i));
    owner->Execute("INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Um')");
    owner->Execute("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO) VALUES (1, 1, 'A')");
    owner->Execute("BEGIN FOR P IN 1 .. 3 LOOP INSERT INTO TORVA_MAT.SALDO_ESTOQUE_VENDAS (CODIGO_MATERIAL, "
                   "CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, PESO_ESTOQUE, QUANTIDADE_ESTOQUE) VALUES (P, 1, P, 1000000, 0); "
                   "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                   "QUANTIDADE) VALUES (P, 1, P, 0); "
                   "INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (P, 1); "
                   "INSERT INTO TORVA_VEN.ITEM_ROMANEIO (ID_ITEM_ROMANEIO, SEQUENCIAL_ROMANEIO, QUANTIDADE) VALUES (P, P, 0); "
                   "END LOOP; END;");
    // The orders' numbers start past the dialog's order.
    owner->QueryValue("SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL");
    owner->Commit();
  }  // no connection of this process crosses the fork

  auto* shared = static_cast<Shared*>(
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(shared, MAP_FAILED);
  new (shared) Shared{};
  const std::string base = ::testing::TempDir() + "orv_load_" + std::to_string(getpid()) + "_";
  std::vector<pid_t> children;
  for (int i = 0; i <= kDialog; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::ofstream out(base + std::to_string(i));
      try {
        if (i == kDialog) KeepDialogsOpen(uri, *shared, out);
        else EnterOrders(uri, i, *shared, out);
      } catch (const std::exception& e) {
        out << "error " << e.what() << "\n";
      }
      out.close();
      _exit(0);
    }
    children.push_back(pid);
  }
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  shared->stop.store(1);
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::set<std::int64_t> orders;
  std::int64_t changes[kShared + 1] = {}, loaded[kShared + 1] = {}, taken[kShared + 1] = {};
  std::set<double> written[kShared + 1];  // the quantities each changed item was given
  double slowest = 0;
  int dialogs = 0, saved = 0, busy = 0;
  for (int i = 0; i <= kDialog; ++i) {
    const std::string file = base + std::to_string(i);
    for (const std::string& line : Lines(file)) {
      std::istringstream in(line);
      std::string what;
      in >> what;
      if (what == "saved") {
        std::int64_t order = 0, k = 0, list = 0, product = 0;
        double changed = 0;
        in >> order >> k >> changed >> list >> product;
        EXPECT_TRUE(orders.insert(order).second) << "order " << order << " drawn twice";
        EXPECT_TRUE(written[k].insert(changed).second) << "item " << k << " written as " << changed << " twice";
        ++changes[k];
        ++loaded[list];
        ++taken[product];
        ++saved;
      } else if (what == "slowest") {
        double ms = 0;
        in >> ms;
        slowest = std::max(slowest, ms);
      } else if (what == "busy") {
        int code = 0;
        in >> code;
        EXPECT_TRUE(code == 54 || code == 0) << line;
        busy += code == 54;
      } else if (what == "dialog") {
        ++dialogs;
      } else {
        ADD_FAILURE() << Clerk(i) << ": " << line;
      }
    }
    std::remove(file.c_str());
  }
  munmap(shared, sizeof(Shared));
  EXPECT_GT(dialogs, 0);
  EXPECT_GT(saved, kClerks);

  auto owner = db::Session::OpenOwner(uri);
  EXPECT_EQ(owner->QueryValue("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE USUARIO_DIGITACAO LIKE 'CLERK%'")
                ->as_integer(),
            saved);
  EXPECT_EQ(owner->QueryValue("SELECT COUNT(DISTINCT NUMERO_PEDIDO) FROM TORVA_VEN.PEDIDO WHERE NUMERO_PEDIDO > 100000")
                ->as_integer(),
            saved);
  EXPECT_EQ(owner->QueryValue("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO > 1")->as_integer(),
            saved * kItems);
  EXPECT_EQ(owner->QueryValue("SELECT COUNT(DISTINCT SEQUENCIAL_ITEM_PEDIDO) FROM TORVA_VEN.ITEM_PEDIDO")->as_integer(),
            saved * kItems + kShared);
  for (int p = 1; p <= kShared; ++p) {
    db::Params k{{"K", Int(p)}};
    // Every order of the load list in its own place, one after another.
    auto places = owner->Query("SELECT COUNT(*), COUNT(DISTINCT ORDEM_CARREGAMENTO), MIN(ORDEM_CARREGAMENTO), "
                               "MAX(ORDEM_CARREGAMENTO) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :K",
                               k);
    ASSERT_TRUE(places->Next());
    EXPECT_EQ(places->Get(0).as_integer(), loaded[p]) << "load list " << p;
    EXPECT_EQ(places->Get(1).as_integer(), loaded[p]) << "load list " << p;
    EXPECT_EQ(places->Get(2).as_integer(), 1) << "load list " << p;
    EXPECT_EQ(places->Get(3).as_integer(), loaded[p]) << "load list " << p;
    EXPECT_EQ(owner->QueryValue("SELECT QUANTIDADE FROM TORVA_VEN.ITEM_ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :K", k)
                  ->as_double(),
              3.0 * static_cast<double>(loaded[p]))
        << "load list " << p;
    EXPECT_EQ(owner->QueryValue("SELECT QUANTIDADE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :K", k)
                  ->as_double(),
              static_cast<double>(changes[p]))
        << "changed item " << p;
    auto stock = owner->Query("SELECT PESO_ESTOQUE, QUANTIDADE_ESTOQUE FROM TORVA_MAT.SALDO_ESTOQUE_VENDAS "
                              "WHERE SEQUENCIAL_PRODUTO = :K",
                              k);
    ASSERT_TRUE(stock->Next());
    EXPECT_EQ(stock->Get(0).as_double(), kStock - static_cast<double>(taken[p])) << "product " << p;
    EXPECT_EQ(stock->Get(1).as_double(), static_cast<double>(taken[p])) << "product " << p;
  }
  std::printf("%d clerks for %d s: %d orders saved (%.0f a second, each with %d items, a changed item, a load"
              " list's place and a stock row), the slowest in %.0f ms; %d dialogs held open, %d tries at the"
              " dialog's order busy\n",
              kClerks + 1, seconds, saved, saved / static_cast<double>(seconds), kItems, slowest, dialogs, busy);
}

}  // namespace
}  // namespace orv::erp
