// The order list's "Este Mês" on a database of a real company's size, in a window (the windowed
// front end, the person's acts as Qt test events on the widgets) against the same under the
// script front end (the acts on the model): the search's time until the window shows the
// listed month, and the heap it takes at its highest. Not a test: it prints figures.
//   window_bench [--size=1000000] [--dir=DIR] [--rounds=N] [--smoke]
// The database is scale_bench's (the same generator reuses it in DIR, /tmp/orv_bench by default).

#include <sqlite3.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/heap_count.h"
#include "bench/order_data.h"
#include "binding/U_Biblioteca.h"
#include "erp/database/accounts.h"
#include "orders/U_DigitacaoPedido.h"
#include "platform/qt/front_end.h"
#include "platform/qt/widget_acts.h"
#include "platform/qt/window.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/user_acts.h"

namespace {

using namespace orv;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Round {
  double seconds = 0;
  double peak_mb = 0;
  int listed = 0;
};

// One search of "Este Mês" by acts (the model's or the window's), after a warm "Hoje".
Round Search(ui::TApplication& app, ui::UserActs& acts, qt::QtFrontEnd* janelas) {
  orders::TF_DigitacaoPedido* lista = nullptr;
  app.CreateForm(lista);
  lista->Show();
  if (janelas != nullptr) janelas->Pull();
  acts.SelectText(*lista->ComboPeriodo, "Hoje");
  acts.Click(*lista->B_Localiza);
  lista->MainTable->Close();
  Round r;
  const long long before = bench::g_heap.load();
  bench::g_peak = before;
  sqlite3_memory_highwater(1);
  const long long sqlite_before = sqlite3_memory_used();
  const auto start = Clock::now();
  acts.SelectText(*lista->ComboPeriodo, "Este Mês");
  acts.Click(*lista->B_Localiza);
  if (janelas != nullptr) {
    // Until the window has drawn the listed month.
    janelas->Pull();
    if (qt::FormWindow* w = janelas->WindowOf(*lista)) w->repaint();
    QApplication::processEvents();
  }
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.peak_mb = static_cast<double>(bench::g_peak.load() - before + (sqlite3_memory_highwater(0) - sqlite_before)) /
              (1024.0 * 1024.0);
  r.listed = lista->MainTable->RecordCount();
  lista->Free();
  app.ProcessMessages();
  if (janelas != nullptr) janelas->Pull();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int size = 1000000, rounds = 5;
  std::string dir = (std::filesystem::temp_directory_path() / "orv_bench").string();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--smoke") {
      size = 600;
      rounds = 1;
    } else if (a.rfind("--size=", 0) == 0) size = std::atoi(a.c_str() + 7);
    else if (a.rfind("--dir=", 0) == 0) dir = a.substr(6);
    else if (a.rfind("--rounds=", 0) == 0) rounds = std::max(1, std::atoi(a.c_str() + 9));
    else {
      std::fprintf(stderr, "usage: window_bench [--size=N] [--dir=DIR] [--rounds=N] [--smoke]\n");
      return 2;
    }
  }
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication qapp(argc, argv);
  std::filesystem::create_directories(dir);
  const double today = rtl::EncodeDate(2026, 3, 31);
  ui::TApplication app;
  binding::InicializaBiblioteca(app);
  double generated = 0;
  auto host = bench::OrderDatabase(dir + "/pedidos_" + std::to_string(size) + ".db", size, today, generated);
  erp::SetSessionUser(*host, "TESTE");
  host->SetClockOffset(today + 0.5 - rtl::Now());
  binding::DBSync(host->handle());
  std::vector<double> head_t, head_m, win_t, win_m;
  int listed = 0;
  {
    qt::QtFrontEnd janelas(app, nullptr);
    qt::WidgetActs widgets(janelas);
    ui::UserActs model;
    for (int r = 0; r < rounds; ++r) {
      // The two take turns, so that the machine's load falls on both alike.
      const Round h = Search(app, model, nullptr);
      const Round w = Search(app, widgets, &janelas);
      head_t.push_back(h.seconds);
      head_m.push_back(h.peak_mb);
      win_t.push_back(w.seconds);
      win_m.push_back(w.peak_mb);
      listed = w.listed;
      if (h.listed != w.listed) std::fprintf(stderr, "the two listed %d and %d orders\n", h.listed, w.listed);
    }
  }
  binding::LibExit();
  std::printf("\"Este Mês\" on %d orders (%d listed; medians of %d rounds)\n\n", size, listed, rounds);
  std::printf("%-28s %10s %10s %8s\n", "", "script", "window", "ratio");
  std::printf("%-28s %10.3f %10.3f %8.2f\n", "search until shown (s)", Median(head_t), Median(win_t),
              Median(head_t) > 0 ? Median(win_t) / Median(head_t) : 0);
  std::printf("%-28s %10.1f %10.1f %8.2f\n", "peak heap (MB)", Median(head_m), Median(win_m),
              Median(head_m) > 0 ? Median(win_m) / Median(head_m) : 0);
  return 0;
}
