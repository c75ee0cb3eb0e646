// Typing into the edits: the same text typed at twice the length must take about twice as
// long (a keystroke costs what it types, not the length of what is already there). Prints the
// ratios after the run (goal: about 2 for each pair). Run:
//   ui_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <string>

#include "bench/ratio_reporter.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/input.h"

namespace {

using namespace orv::ui;

// Types n characters of words (in a memo, ten words a line) into a fresh control.
template <class Control>
void Digita(benchmark::State& state, bool linhas) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::string texto;
  for (int palavra = 1; texto.size() < n; ++palavra) texto += linhas && palavra % 10 == 0 ? "abcde\r" : "abcde ";
  texto.resize(n);
  for (auto _ : state) {
    state.PauseTiming();
    TApplication app;
    auto* form = Create<TForm>(&app, "F_Digita");
    auto* edit = Create<Control>(form, "Edit1", form);
    form->Show();
    input::Focus(*edit);
    state.ResumeTiming();
    input::TypeText(*form, texto);
    benchmark::DoNotOptimize(edit->Text().size());
  }
}

void EditTyping(benchmark::State& state) { Digita<TEdit>(state, false); }
void MemoTyping(benchmark::State& state) { Digita<TMemo>(state, true); }

BENCHMARK(EditTyping)->Arg(32000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoTyping)->Arg(32000)->Arg(64000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  orv::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("Edit: 64,000 / 32,000 characters typed", "EditTyping/64000", "EditTyping/32000");
  reporter.PrintRatio("Memo: 64,000 / 32,000 characters typed", "MemoTyping/64000", "MemoTyping/32000");
  benchmark::Shutdown();
  return 0;
}
