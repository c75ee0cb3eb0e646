// The order screens and prints at a real company's size: generates (or reuses) databases of
// 10k, 100k and 1M orders (bench/order_data.h) and prints, side by side, the list statement's
// time for "Hoje" and its ratio to the 10k time, the whole search (opening the list,
// "Localiza", closing it), what "Este Mês" and a year cost in time and memory, how long the
// order grid takes to draw 506 rows; then each screen and print as the ERP reaches it, a whole
// run of erp-host with the built library (bench/host_paths.h: opening an order by its number,
// the detail of an order of 20 items, its item form, saving it, the certificate of 1 and of 50
// orders, the list of today and of a year, the search of a client with three orders in the
// year), with the ratio of the largest size to the smallest; then the engine's hot paths as
// ratios (a block against the same statement sent plain, a routine called from SQL against its
// own statement sent plain, ROUND of doubles against the same sum without it, the warm-cache
// lookup against raw SQLite). Times are medians of several rounds; the rounds take turns
// across the sizes, so that the ratios compare times taken under the same load of the
// machine. Not a test: run it by hand.
//
//   scale_bench [--sizes=10000,100000,1000000] [--dir=/tmp/orv_bench] [--rounds=5] [--plan]
//               [--no-host] [--smoke] [--server[=URI]]
//   (--plan prints the list statements of "Hoje" and "Este Mês" with their plans; --no-host
//   leaves out the runs of erp-host; --smoke runs small sizes briefly, as CI does; --server
//   measures the same on a PostgreSQL server, the cluster whose superuser's URI it is
//   (ORV_TEST_SERVER without one), each size's database a copy of the embedded one; the
//   engine's hot paths, the embedded engine's own, are left out there)
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/engine_pairs.h"
#include "bench/heap_count.h"
#include "bench/host_paths.h"
#include "bench/order_data.h"
#include "binding/U_Biblioteca.h"
#include "orders/U_DigitacaoPedido.h"
#include "erp/database/accounts.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/cxgrid.h"

// ---- the C++ heap, counted ---------------------------------------------------------------------
// The operators below take their storage from malloc, so free is their pair; GCC cannot see it.
namespace {

using namespace orv;
using bench::g_heap;
using bench::g_peak;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

enum { Hoje = 0, EsteMes = 4, Personalizado = 6 };

struct Figures {
  int orders = 0;
  double generated = 0;         // seconds, 0 when reused
  int listed_today = 0;
  double statement = 0;         // the list statement for "Hoje", stepped through
  double search = 0;            // open, "Localiza" for "Hoje", close
  int listed_month = 0;
  double month_search = 0;      // "Localiza" for "Este Mês"
  double month_statement = 0;   // its list statement alone
  double month_peak_mb = 0;     // heap above the list before the search, at its highest
  double month_kb_per_order = 0;  // heap the listed month keeps, per order
  double render_506 = 0;          // the order grid drawing 506 rows (seconds)
  int listed_year = 0;            // a year up to today
  double year_search = 0;
  double year_peak_mb = 0;
  std::unique_ptr<db::Session> session;  // kept open for the statement's rounds
  std::string today_sql;
  db::Params today_binds;
  std::vector<bench::HostPath> paths;       // through erp-host
  std::vector<double> path_seconds;         // their medians
  std::vector<double> path_peak_mb;         // their highest resident memory
  std::vector<double> path_anonymous_mb;    // the most each held of its own
};

constexpr int kRenderedRows = 506;

// The list's own statement with its parameters, as the last search sent it.
db::Params BindsOf(data::TQuery& q) {
  db::Params p;
  for (int i = 0; i < q.ParamCount(); ++i) {
    const data::TParam& t = q.Params()[i];
    const rtl::Variant& v = t.Value();
    db::Value value;
    if (v.IsNull() || v.IsEmpty()) value = db::Value::Null();
    else if (t.DataType == data::ftDate || t.DataType == data::ftDateTime) value = db::Value::Date(v.AsDouble());
    else if (v.IsStr()) value = db::Value::Text(v.StringRef());
    else value = db::Value::Float(v.AsDouble());
    p.Set(t.Name, value);
  }
  return p;
}

bool g_show_plan = false;
std::string g_server;  // --server: the cluster's superuser's URI; empty: the embedded engine

int Busca(orders::TF_DigitacaoPedido& lista, int periodo) {
  lista.ComboPeriodo->SetItemIndex(periodo);
  lista.B_Localiza->Click();
  return lista.MainTable->RecordCount();
}

// A search on the open list: how many orders it lists, how long it takes, the most memory it
// takes above what the list held before (the C++ heap and SQLite's) and what it keeps per order.
struct SearchMemory {
  int listed = 0;
  double seconds = 0;
  double peak_mb = 0;
  double kept_kb_per_order = 0;
};

SearchMemory MeasureSearch(orders::TF_DigitacaoPedido& lista, const std::function<int()>& search) {
  lista.MainTable->Close();
  lista.Q_ItemPedido->Close();
  SearchMemory m;
  const long long before = g_heap.load();
  g_peak = before;
  sqlite3_memory_highwater(1);
  const long long sqlite_before = sqlite3_memory_used();
  const auto start = Clock::now();
  m.listed = search();
  m.seconds = Seconds(start);
  const long long peak = g_peak.load() - before + (sqlite3_memory_highwater(0) - sqlite_before);
  m.peak_mb = static_cast<double>(peak) / (1024.0 * 1024.0);
  if (m.listed > 0) m.kept_kb_per_order = static_cast<double>(g_heap.load() - before) / 1024.0 / m.listed;
  return m;
}

// Opens the database of the size (generating it when needed) and measures what is measured once
// per size; the timed rounds of "Hoje" come later, the sizes taking turns.
Figures Measure(ui::TApplication& app, const std::string& dir, int orders, double today, int rounds) {
  Figures f;
  f.orders = orders;
  const std::string path = dir + "/pedidos_" + std::to_string(orders) + ".db";
  auto host = bench::OrderDatabase(path, orders, today, f.generated);
  std::string db = path;
  if (!g_server.empty()) {
    host.reset();
    double copied = 0;
    db = bench::OrderDatabaseOnServer(path, g_server, orders, copied);
    f.generated += copied;
    host = db::Session::OpenOwner(db);
  }
  erp::SetSessionUser(*host, "TESTE");
  host->SetClockOffset(today + 0.5 - rtl::Now());
  binding::DBSync(host->handle());

  // One search of "Hoje" (the cold one a user meets first, untimed) gives the list statement.
  std::string sql;
  db::Params binds;
  {
    orders::TF_DigitacaoPedido* lista = nullptr;
    app.CreateForm(lista);
    lista->Show();
    f.listed_today = Busca(*lista, Hoje);
    sql = lista->MainTable->SQL().Text();
    binds = BindsOf(*lista->MainTable);
    lista->Free();
  }

  f.today_sql = sql;
  f.today_binds = binds;
  if (g_show_plan) {
    std::printf("%s\n\n", sql.c_str());
    for (const std::string& line : host->QueryPlan(sql)) std::printf("%s\n", line.c_str());
  }

  // "Este Mês": memory of the listed month and the search's peak above the open list.
  {
    orders::TF_DigitacaoPedido* lista = nullptr;
    app.CreateForm(lista);
    lista->Show();
    Busca(*lista, Hoje);
    const SearchMemory month = MeasureSearch(*lista, [&] { return Busca(*lista, EsteMes); });
    f.listed_month = month.listed;
    f.month_search = month.seconds;
    f.month_peak_mb = month.peak_mb;
    f.month_kb_per_order = month.kept_kb_per_order;
    {
      const std::string month_sql = lista->MainTable->SQL().Text();
      const db::Params month_binds = BindsOf(*lista->MainTable);
      const auto again = Clock::now();
      auto cur = host->Query(month_sql, month_binds);
      while (cur->Next()) {
      }
      f.month_statement = Seconds(again);
      if (g_show_plan) {
        std::printf("%s\n\n", month_sql.c_str());
        for (const std::string& line : host->QueryPlan(month_sql)) std::printf("%s\n", line.c_str());
      }
    }
    // The grid of the listed month, filtered to the 506 highest order numbers, drawn whole.
    if (f.listed_month >= kRenderedRows) {
      data::TQuery& q = *lista->MainTable;
      q.First();
      q.MoveBy(kRenderedRows - 1);
      const rtl::Variant from = q.FieldByName("NUMERO_PEDIDO").Value();
      ui::TcxDataFilterCriteria& filter = lista->view_Pedido->DataController().Filter();
      filter.Root().AddItem("NUMERO_PEDIDO", ui::foGreaterEqual, from);
      filter.SetActive(true);
      std::vector<double> render;
      for (int r = 0; r < rounds; ++r) {
        std::vector<std::string> lines;
        const auto drawn = Clock::now();
        lista->view_Pedido->RenderLines(lines, {});
        render.push_back(Seconds(drawn));
        if (lines.size() < kRenderedRows) render.back() = 0;
      }
      f.render_506 = Median(render);
      filter.SetActive(false);
    }
    // A year up to today.
    const SearchMemory year = MeasureSearch(*lista, [&] {
      lista->Data->SetDate(today - 364);
      lista->DataFinal->SetDate(today);
      return Busca(*lista, Personalizado);
    });
    f.listed_year = year.listed;
    f.year_search = year.seconds;
    f.year_peak_mb = year.peak_mb;
    lista->Free();
  }
  f.session = std::move(host);
  f.paths = bench::HostPaths(db, dir + "/scripts_" + std::to_string(orders), orders, today);
  return f;
}

// One run of the path on the size's database (put back first); a run that did not go the
// whole way stops the bench with its transcript.
bench::HostRun RunPath(Figures& f, const bench::HostPath& path) {
  if (path.reset) path.reset(*f.session);
  bench::HostRun run = bench::RunHost(path.args);
  if (run.status != 0 || run.output.find("failure") != std::string::npos ||
      (!path.expected.empty() && run.output.find(path.expected) == std::string::npos)) {
    std::fprintf(stderr, "%s on %d orders did not go the whole way (status %d):\n%s\n", path.name.c_str(), f.orders,
                 run.status, run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0).c_str());
    std::exit(1);
  }
  return run;
}

// Each path through erp-host once per size and round, the sizes taking turns on each path, so
// that a path's ratio compares runs under the same load of the machine. Untimed before them
// (when there are rounds to compare): one run of every path on every size, as a user who has
// been working there meets it.
void TimeHostPaths(std::vector<Figures>& all, int rounds) {
  for (Figures& f : all) {
    f.path_seconds.assign(f.paths.size(), 0);
    f.path_peak_mb.assign(f.paths.size(), 0);
    f.path_anonymous_mb.assign(f.paths.size(), 0);
    if (rounds > 1)
      for (const bench::HostPath& path : f.paths) RunPath(f, path);
  }
  std::vector<std::vector<std::vector<double>>> times(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) times[i].resize(all[i].paths.size());
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t p = 0; p < all.front().paths.size(); ++p) {
      for (std::size_t i = 0; i < all.size(); ++i) {
        Figures& f = all[i];
        const bench::HostRun run = RunPath(f, f.paths[p]);
        times[i][p].push_back(run.seconds);
        f.path_peak_mb[p] = std::max(f.path_peak_mb[p], run.peak_mb);
        f.path_anonymous_mb[p] = std::max(f.path_anonymous_mb[p], run.anonymous_mb);
      }
    }
  }
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t p = 0; p < all[i].paths.size(); ++p) all[i].path_seconds[p] = Median(times[i][p]);
  for (const Figures& f : all)
    for (const bench::HostPath& path : f.paths)
      if (path.reset) path.reset(*f.session);
}

// The whole search of "Hoje" (open the list, "Localiza", close it) once per size and round, the
// sizes taking turns within each round. Untimed before it: the library switched to the size's
// database and one search, as a user who has been working there meets it.
void TimeWholeSearches(ui::TApplication& app, std::vector<Figures>& all, int rounds) {
  auto search = [&app] {
    orders::TF_DigitacaoPedido* lista = nullptr;
    app.CreateForm(lista);
    lista->Show();
    Busca(*lista, Hoje);
    lista->Free();
  };
  std::vector<std::vector<double>> times(all.size());
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      binding::DBSync(all[i].session->handle());
      search();
      const auto start = Clock::now();
      search();
      times[i].push_back(Seconds(start));
    }
  }
  for (std::size_t i = 0; i < all.size(); ++i) all[i].search = Median(times[i]);
}

// Runs the statement of "Hoje" once per size and round, the sizes taking turns within each
// round, so that the ratios compare times taken under the same load of the machine.
void TimeTodayStatements(std::vector<Figures>& all, int rounds) {
  std::vector<std::vector<double>> times(all.size());
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      const auto start = Clock::now();
      auto cur = all[i].session->Query(all[i].today_sql, all[i].today_binds);
      while (cur->Next()) {
      }
      times[i].push_back(Seconds(start));
    }
  }
  for (std::size_t i = 0; i < all.size(); ++i) all[i].statement = Median(times[i]);
}

// The paths through erp-host side by side, with the ratio of the largest size to the smallest.
void PrintHostPaths(const std::vector<Figures>& all, int rounds) {
  std::printf("The screens and prints through erp-host (user TESTE; each a whole run of the host: seconds, medians of %d"
              " rounds; in brackets the most it held of its own and its peak resident memory, the database pages it"
              " read included, in MB)\n\n",
              rounds);
  std::printf("%-40s", "orders in the database");
  for (const Figures& f : all) std::printf("%22d", f.orders);
  std::printf("%12s\n", "last/first");
  for (std::size_t p = 0; p < all.front().paths.size(); ++p) {
    std::printf("%-40s", all.front().paths[p].name.c_str());
    for (const Figures& f : all) {
      char cell[64];
      std::snprintf(cell, sizeof cell, "%.3f (%.0f/%.0f)", f.path_seconds[p], f.path_anonymous_mb[p], f.path_peak_mb[p]);
      std::printf("%22s", cell);
    }
    std::printf("%12.2f\n", all.back().path_seconds[p] / all.front().path_seconds[p]);
  }
  std::printf("\n");
}

std::vector<int> Sizes(const std::string& arg) {
  std::vector<int> out;
  std::size_t start = 0;
  while (start < arg.size()) {
    std::size_t end = arg.find(',', start);
    if (end == std::string::npos) end = arg.size();
    out.push_back(std::atoi(arg.substr(start, end - start).c_str()));
    start = end + 1;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes = {10000, 100000, 1000000};
  std::string dir = (std::filesystem::temp_directory_path() / "orv_bench").string();
  int rounds = 5;
  int scale = 1;
  bool host_paths = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--smoke") {
      sizes = {2000, 2500};
      rounds = 1;
      scale = 200;
    } else if (a.rfind("--sizes=", 0) == 0) sizes = Sizes(a.substr(8));
    else if (a.rfind("--dir=", 0) == 0) dir = a.substr(6);
    else if (a == "--plan") g_show_plan = true;
    else if (a == "--no-host") host_paths = false;
    else if (a.rfind("--rounds=", 0) == 0) rounds = std::max(1, std::atoi(a.c_str() + 9));
    else if (a.rfind("--server=", 0) == 0) g_server = a.substr(9);
    else if (a == "--server") {
      const char* uri = std::getenv("ORV_TEST_SERVER");
      if (!uri || !*uri) {
        std::fprintf(stderr, "scale_bench: --server without a URI needs ORV_TEST_SERVER\n");
        return 77;  // skipped
      }
      g_server = uri;
    } else {
      std::fprintf(stderr,
                   "usage: scale_bench [--sizes=10000,100000,1000000] [--dir=DIR] [--rounds=N] [--plan] [--no-host]"
                   " [--smoke] [--server[=URI]]\n");
      return 2;
    }
  }
  std::filesystem::create_directories(dir);
  // On a server the runs of erp-host are TESTE's own logons, as a desk's are.
  if (!g_server.empty()) {
    ::setenv("PGPASSWORD", bench::kServerUserPassword, 1);
    ::setenv("ORV_TORVA_ROLE_PASSWORD", bench::kServerRolePassword, 1);
  }
  const double today = rtl::EncodeDate(2026, 3, 31);  // a Tuesday: "Este Mês" is a whole month

  ui::TApplication app;
  binding::InicializaBiblioteca(app);
  std::vector<Figures> all;
  for (int n : sizes) {
    std::fprintf(stderr, "%d orders...\n", n);
    all.push_back(Measure(app, dir, n, today, rounds));
  }
  TimeWholeSearches(app, all, rounds);
  TimeTodayStatements(all, rounds);
  binding::LibExit();
  if (host_paths) TimeHostPaths(all, rounds);

  std::printf("\nThe order list (%s; user TESTE, company 1; %d orders a day, %d items each, %d for one in fifty;"
              " medians of %d rounds)\n\n",
              g_server.empty() ? "the embedded engine" : "on the PostgreSQL server", bench::kOrdersPerDay,
              bench::kItemsPerOrder, bench::kItemsLargeOrder, rounds);
  std::printf("%-34s", "orders in the database");
  for (const Figures& f : all) std::printf("%14d", f.orders);
  std::printf("\n%-34s", "generated in (s; 0: reused)");
  for (const Figures& f : all) std::printf("%14.1f", f.generated);
  std::printf("\n%-34s", "\"Hoje\": orders listed");
  for (const Figures& f : all) std::printf("%14d", f.listed_today);
  std::printf("\n%-34s", "\"Hoje\": list statement (s)");
  for (const Figures& f : all) std::printf("%14.3f", f.statement);
  std::printf("\n%-34s", "  ratio to the first size");
  for (const Figures& f : all) std::printf("%14.2f", f.statement / all.front().statement);
  std::printf("\n%-34s", "\"Hoje\": open, search, close (s)");
  for (const Figures& f : all) std::printf("%14.3f", f.search);
  std::printf("\n%-34s", "  ratio to the first size");
  for (const Figures& f : all) std::printf("%14.2f", f.search / all.front().search);
  std::printf("\n%-34s", "\"Este Mês\": orders listed");
  for (const Figures& f : all) std::printf("%14d", f.listed_month);
  std::printf("\n%-34s", "\"Este Mês\": search (s)");
  for (const Figures& f : all) std::printf("%14.3f", f.month_search);
  std::printf("\n%-34s", "  of which the list statement (s)");
  for (const Figures& f : all) std::printf("%14.3f", f.month_statement);
  std::printf("\n%-34s", "\"Este Mês\": peak memory (MB)");
  for (const Figures& f : all) std::printf("%14.1f", f.month_peak_mb);
  std::printf("\n%-34s", "\"Este Mês\": kept per order (KB)");
  for (const Figures& f : all) std::printf("%14.2f", f.month_kb_per_order);
  std::printf("\n%-34s", "the grid draws 506 rows (ms)");
  for (const Figures& f : all) std::printf("%14.1f", f.render_506 * 1000);
  std::printf("\n%-34s", "a year: orders listed");
  for (const Figures& f : all) std::printf("%14d", f.listed_year);
  std::printf("\n%-34s", "a year: search (s)");
  for (const Figures& f : all) std::printf("%14.3f", f.year_search);
  std::printf("\n%-34s", "a year: peak memory (MB)");
  for (const Figures& f : all) std::printf("%14.1f", f.year_peak_mb);
  std::printf("\n%-34s", "  to the month's");
  for (const Figures& f : all) std::printf("%14.2f", f.month_peak_mb > 0 ? f.year_peak_mb / f.month_peak_mb : 0);
  std::printf("\n\n");

  if (host_paths) PrintHostPaths(all, rounds);

  if (g_server.empty()) bench::PrintEngineRatios(rounds, scale);
  return 0;
}
