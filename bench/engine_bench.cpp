// The engine's overhead: each hot path of bench/engine_pairs.h as a pair of Google benchmarks,
// and a 1,000-row fetch through a Session against the same translated SQL on the raw
// connection. Prints the ratio of each pair after the run, from the medians when run with
// repetitions (goals: lookup and fetch at most 1.10, a block at most 2 times its statement):
//   engine_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

#include "bench/engine_pairs.h"
#include "bench/ratio_reporter.h"
#include "platform/db/sqlite_backend.h"

namespace {

using orv::bench::Pairs;

constexpr const char* kFetch = "SELECT SEQUENCIAL_PEDIDO, SITUACAO, VALOR, DATA FROM TORVA_VEN.PEDIDO";
constexpr const char* kRawFetch =
    "SELECT SEQUENCIAL_PEDIDO, SITUACAO, VALOR, DATA FROM \"TORVA_VEN.PEDIDO\" AS \"PEDIDO\"";

Pairs& P() {
  static Pairs pairs;
  return pairs;
}

void EngineLookup(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(P().Lookup());
}
void RawLookup(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(P().RawLookup());
}
void Block(benchmark::State& state) {
  for (auto _ : state) P().Block();
}
void Plain(benchmark::State& state) {
  for (auto _ : state) P().Plain();
}
void RoutineCall(benchmark::State& state) {
  for (auto _ : state) P().Routine();
}
void RoutineStatement(benchmark::State& state) {
  for (auto _ : state) P().Statement();
}
void Round(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(P().Round());
}
void NoRound(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(P().NoRound());
}

void EngineFetch(benchmark::State& state) {
  orv::db::Session& s = *P().s;
  for (auto _ : state) {
    auto cur = s.Query(kFetch);
    while (cur->Next()) {
      benchmark::DoNotOptimize(cur->GetInteger(0));
      benchmark::DoNotOptimize(cur->GetText(1));
      benchmark::DoNotOptimize(cur->GetDouble(2));
      benchmark::DoNotOptimize(cur->GetDouble(3));
    }
  }
}

void RawFetch(benchmark::State& state) {
  sqlite3* db = orv::db::SqliteConnection(*P().s);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v3(db, kRawFetch, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
  for (auto _ : state) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
      benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
      benchmark::DoNotOptimize(sqlite3_column_double(st, 2));
      benchmark::DoNotOptimize(sqlite3_column_double(st, 3));
    }
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

// Rows as Values: what a caller that wants whole values pays.
void EngineFetchValues(benchmark::State& state) {
  orv::db::Session& s = *P().s;
  for (auto _ : state) {
    auto cur = s.Query(kFetch);
    while (cur->Next())
      for (int i = 0; i < 4; ++i) benchmark::DoNotOptimize(cur->Get(i));
  }
}

BENCHMARK(EngineLookup);
BENCHMARK(RawLookup);
BENCHMARK(Block);
BENCHMARK(Plain);
BENCHMARK(RoutineCall);
BENCHMARK(RoutineStatement);
BENCHMARK(Round);
BENCHMARK(NoRound);
BENCHMARK(EngineFetch);
BENCHMARK(RawFetch);
BENCHMARK(EngineFetchValues);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  P();  // the rows exist before anything is timed
  orv::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("Lookup: engine / raw SQLite", "EngineLookup", "RawLookup");
  reporter.PrintRatio("Fetch: engine / raw SQLite", "EngineFetch", "RawFetch");
  reporter.PrintRatio("PL/SQL block / the statement plain", "Block", "Plain");
  reporter.PrintRatio("Routine from SQL / its statement plain", "RoutineCall", "RoutineStatement");
  reporter.PrintRatio("Sum of ROUND(x, 2) / the sum without it", "Round", "NoRound");
  benchmark::Shutdown();
  return 0;
}
