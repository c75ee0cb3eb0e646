#include "bench/host_paths.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "bench/order_data.h"
#include "platform/base/calendar.h"

extern char** environ;

namespace orv::bench {
namespace {

// The day as the order list's date edits take it, or (iso) as erp-host --today does.
std::string Date(double day, bool iso = false) {
  const base::CivilDate c = base::CivilFromDayNumber(static_cast<std::int64_t>(day));
  char buf[16];
  if (iso)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
  else
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", c.day, c.month, c.year);
  return buf;
}

std::string WriteScript(const std::string& dir, const std::string& name, const std::string& text) {
  const std::string path = dir + "/" + name + ".txt";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The order list's actions that choose the period from `from` to `to`.
std::string Period(double from, double to) {
  return "select ComboPeriodo Periodo Personalizado\ntype Data " + Date(from) + "\ntype DataFinal " +
         Date(to) + "\n";
}

}  // namespace

HostRun RunHost(const std::vector<std::string>& args) {
  const std::string out =
      (std::filesystem::temp_directory_path() / ("orv_bench_host_" + std::to_string(getpid()))).string();
  std::vector<std::string> all = {ORV_BENCH_ERP_HOST};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  HostRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) throw std::runtime_error(std::string("cannot start ") + ORV_BENCH_ERP_HOST);
  // The child's own peaks, read from its status while it runs (its rusage would count the
  // bench's memory that it had until it started the host).
  int status = 0;
  long resident = 0, anonymous = 0;
  const std::string proc = "/proc/" + std::to_string(pid) + "/status";
  while (waitpid(pid, &status, WNOHANG) == 0) {
    std::ifstream st(proc);
    for (std::string line; std::getline(st, line);) {
      if (line.rfind("VmHWM:", 0) == 0) resident = std::max(resident, std::atol(line.c_str() + 6));
      if (line.rfind("RssAnon:", 0) == 0) anonymous = std::max(anonymous, std::atol(line.c_str() + 8));
    }
    usleep(2000);
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_mb = static_cast<double>(resident) / 1024.0;
  run.anonymous_mb = static_cast<double>(anonymous) / 1024.0;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(out, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  run.output = text.str();
  std::filesystem::remove(out);
  return run;
}

std::string CertifiedOrders(int orders, int count) {
  // Invoiced (three days old or more), ids divisible by four (order_data.cpp).
  int c = orders - 1 - 3 * kOrdersPerDay;
  while ((1000 + c) % 4 != 0) --c;
  std::string ids;
  for (int k = 0; k < count; ++k) ids += (k ? "," : "") + std::to_string(1000 + c - 4 * k);
  return ids;
}

std::vector<HostPath> HostPaths(const std::string& db, const std::string& scripts, int orders, double today) {
  std::filesystem::create_directories(scripts);
  const int n = orders;
  // Order i has id and number 1000 + i (order_data.cpp). A closed order of ten items of today,
  // of company 1.
  const int numero = 1000 + n - 2;
  // The newest open order of twenty items: today's, company 1's, approved (i % 3 not 0), in a
  // load list (i % 4 is 0: saving it does not offer to close it).
  int i = n - kOrdersPerDay + 4 + 100 * 4;
  while (i % 3 == 0) i -= 100;
  const int aberto = 1000 + i;
  const std::string um = CertifiedOrders(n, 1), cinquenta = CertifiedOrders(n, 50);

  // The host's clocks on the database's today.
  const std::string lib = ORV_BENCH_LIB_ORVALIS, dia = Date(today, true);
  auto run = [&](const std::string& name, const std::string& script) {
    return std::vector<std::string>{"run",
                                    db,
                                    "--library",
                                    lib,
                                    "--today",
                                    dia,
                                    "--user",
                                    "TESTE",
                                    "--call",
                                    "Ex_F_DigitacaoPedido",
                                    "--modal",
                                    "--script",
                                    WriteScript(scripts, name, script)};
  };
  auto print = [&](const std::string& ids) {
    return std::vector<std::string>{"print",    db,  "--library", lib,
                                    "--today",  dia, "--export",  "ex_impressao_certificado_sanitario_pintok",
                                    "--orders", ids, "--set",     "NumeroDocumento=4321"};
  };
  const std::string abre = "form F_DigitacaoPedido\ntype Word_Search " + std::to_string(aberto) +
                           "\nkey Enter\nform F_DigitacaoPedidoDetalhe\n";
  const std::string item = "click B_Altera\nform F_DigitacaoPedidoDetalheProduto\n";
  // Leaving the open order closes it; saving it changes its first item too.
  const long item_id = static_cast<long>(aberto) * kItemsLargeOrder;
  auto reabre = [aberto, item_id](db::Session& s) {
    db::Params p{{"P", db::Value::Integer(aberto)}, {"I", db::Value::Integer(item_id)}};
    s.Execute("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = :P", p);
    s.Execute(
        "UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 1 + MOD(:P, 20), QUANTIDADE_ORIGINAL = 1 + MOD(:P, "
        "20),"
        " VALOR_UNITARIO = 10 + MOD(:P * 7, 10000) / 1000 WHERE SEQUENCIAL_ITEM_PEDIDO = :I",
        p);
  };
  const double ano = today - 364;
  return {
      {"open an order by number",
       run("numero", "form F_DigitacaoPedido\ntype Word_Search " + std::to_string(numero) +
                         "\nkey Enter\nform F_DigitacaoPedidoDetalhe\nclick B_Sair\nclick B_Sair\n"),
       "form F_DigitacaoPedidoDetalhe (modal)", nullptr},
      {"order detail with 20 items", run("detalhe", abre + "click B_Sair\nclick B_Sair\n"),
       "form F_DigitacaoPedidoDetalhe (modal)", reabre},
      {"the item form", run("item", abre + item + "click B_Sair\nclick B_Sair\nclick B_Sair\n"),
       "form F_DigitacaoPedidoDetalheProduto (modal)", reabre},
      {"save an order of 20 items",
       run("grava",
           abre + item + "type DBEdit2 30\nleave\ntype DBEdit3 25\nleave\nclick B_Grava\nclick B_Sair\n"),
       "form F_DigitacaoPedidoDetalheProduto (modal)", reabre},
      {"certificate of 1 order", print(um), "", nullptr},
      {"certificate of 50 orders", print(cinquenta), "", nullptr},
      {"order list of today",
       run("hoje", "form F_DigitacaoPedido\n" + Period(today, today) + "click B_Localiza\nclick B_Sair\n"),
       "", nullptr},
      {"order list of a month",
       run("mes",
           "form F_DigitacaoPedido\n" + Period(today - 30, today) + "click B_Localiza\nclick B_Sair\n"),
       "", nullptr},
      {"order list of a year",
       run("ano", "form F_DigitacaoPedido\n" + Period(ano, today) + "click B_Localiza\nclick B_Sair\n"), "",
       nullptr},
      {"search by client (3 orders in a year)",
       run("cliente", "form F_DigitacaoPedido\n" + Period(ano, today) +
                          "select ComboCampo Cliente\ntype Word_Search " + std::to_string(kClienteOcasional) +
                          "\nclick B_Localiza\nclick B_Sair\n"),
       "", nullptr},
  };
}

}  // namespace orv::bench
