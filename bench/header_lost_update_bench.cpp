// How often a clerk's save writes back an order header that another clerk changed since it was
// read: the order forms keep a copy of the header row from when the order was opened and write
// the whole row back (the header's own save, and an item's save, which carries the header's new
// total), so the later writer undoes the other's change of any other column. Not a test: it
// measures the rate under a load like the sales floor's.
//
//   header_lost_update_bench [--clerks=16] [--seconds=60] [--orders=200] [--dir=/tmp]
//
// Each clerk is a process of its own on one database file: it opens a random order of the
// pool (reads its header), spends a while on it (0.5 to 5 s on an item, 0.2 to 2 s on the
// header), and saves: an item save writes the header back with its total raised, a header save
// with its remark changed; each save, in its transaction, compares the row with its copy first.
// Printed: saves, saves that wrote over another's change, and which kind of change was lost.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "erp/database/database.h"
#include "platform/db/session.h"

namespace {

struct Opcoes {
  int clerks = 16;
  int seconds = 60;
  int orders = 200;
  std::string dir = "/tmp";
};

struct Contagem {
  long saves = 0;        // saves written
  long stale = 0;        // of which over a row another clerk had changed since the copy
  long lost_header = 0;  // a remark another clerk had saved, written back as it was
  long lost_total = 0;   // an item total another clerk had added, written back as it was
};

int Arg(const std::string& a, const char* nome, int atual) {
  const std::string p = std::string("--") + nome + "=";
  return a.rfind(p, 0) == 0 ? std::atoi(a.c_str() + p.size()) : atual;
}

Contagem Balconista(const std::string& banco, const Opcoes& o, int numero) {
  orv::erp::InstallDatabaseSide();
  auto s = orv::db::Session::OpenOwner(banco);
  std::mt19937 gerador(static_cast<unsigned>(numero * 7919 + 17));
  std::uniform_int_distribution<int> pedido(1, o.orders);
  std::uniform_int_distribution<int> tipo(0, 3);
  Contagem c;
  const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(o.seconds);
  long marca = 0;
  while (std::chrono::steady_clock::now() < fim) {
    const int p = pedido(gerador);
    const bool item = tipo(gerador) != 0;  // three item saves to one header save
    orv::db::Params id{{"P", orv::db::Value::Integer(p)}};
    // The copy of the header, as the form keeps it from the opening.
    auto cur = s->Query("SELECT OBSERVACAO, VALOR FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", id);
    if (!cur->Next()) continue;
    const std::string observacao = cur->Get(0).as_text();
    const double total = cur->Get(1).as_double();
    cur.reset();
    std::uniform_int_distribution<int> pensa(item ? 500 : 200, item ? 5000 : 2000);
    std::this_thread::sleep_for(std::chrono::milliseconds(pensa(gerador)));
    const std::string nova_observacao =
        item ? observacao : "obs " + std::to_string(numero) + "." + std::to_string(++marca);
    const double novo_total = item ? total + 1 : total;
    s->StartTransaction();
    auto atual = s->Query("SELECT OBSERVACAO, VALOR FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", id);
    atual->Next();
    const bool observacao_mudou = atual->Get(0).as_text() != observacao;
    const bool total_mudou = atual->Get(1).as_double() != total;
    atual.reset();
    orv::db::Params linha{{"P", orv::db::Value::Integer(p)},
                          {"O", orv::db::Value::Text(nova_observacao)},
                          {"T", orv::db::Value::Float(novo_total)}};
    s->Execute("UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO = :O, VALOR = :T WHERE SEQUENCIAL_PEDIDO = :P", linha);
    s->Commit();
    ++c.saves;
    if (observacao_mudou || total_mudou) ++c.stale;
    if (observacao_mudou && item) ++c.lost_header;
    if (total_mudou) ++c.lost_total;
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  Opcoes o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    o.clerks = Arg(a, "clerks", o.clerks);
    o.seconds = Arg(a, "seconds", o.seconds);
    o.orders = Arg(a, "orders", o.orders);
    if (a.rfind("--dir=", 0) == 0) o.dir = a.substr(6);
  }
  namespace fs = std::filesystem;
  const std::string banco = (fs::path(o.dir) / ("header_lost_update_" + std::to_string(::getpid()) + ".db")).string();
  for (const char* sufixo : {"", "-wal", "-shm"}) fs::remove(banco + sufixo);
  {
    auto s = orv::erp::CreateDatabase(banco, false);
    s->StartTransaction();
    for (int p = 1; p <= o.orders; ++p)
      s->Execute("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, OBSERVACAO, VALOR) VALUES (" +
                 std::to_string(p) + ", 1, 'inicio', 0)");
    s->Commit();
  }
  std::vector<pid_t> filhos;
  for (int n = 0; n < o.clerks; ++n) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int status = 0;
      try {
        const Contagem c = Balconista(banco, o, n);
        std::ofstream(banco + "." + std::to_string(n)) << c.saves << ' ' << c.stale << ' ' << c.lost_header << ' '
                                                        << c.lost_total << '\n';
      } catch (const std::exception& e) {
        std::cerr << "clerk " << n << ": " << e.what() << '\n';
        status = 1;
      }
      std::_Exit(status);
    }
    filhos.push_back(pid);
  }
  int falhas = 0;
  for (pid_t pid : filhos) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++falhas;
  }
  Contagem total;
  for (int n = 0; n < o.clerks; ++n) {
    Contagem c;
    std::ifstream(banco + "." + std::to_string(n)) >> c.saves >> c.stale >> c.lost_header >> c.lost_total;
    total.saves += c.saves;
    total.stale += c.stale;
    total.lost_header += c.lost_header;
    total.lost_total += c.lost_total;
    fs::remove(banco + "." + std::to_string(n));
  }
  for (const char* sufixo : {"", "-wal", "-shm"}) fs::remove(banco + sufixo);
  const double pct = total.saves ? 100.0 * static_cast<double>(total.stale) / static_cast<double>(total.saves) : 0;
  std::printf("%d clerks, %d s, %d orders: %ld saves, %ld (%.2f %%) over another clerk's change"
              " (%ld remarks lost, %ld item totals lost); %d clerks failed\n",
              o.clerks, o.seconds, o.orders, total.saves, total.stale, pct, total.lost_header, total.lost_total,
              falhas);
  return falhas == 0 ? 0 : 1;
}
