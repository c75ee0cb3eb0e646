// The data-access layer's overhead over the engine: opening a 10,000-row query and walking it
// reading every column, through a TQuery and through the engine's own cursor (values taken
// out as Value, as the layer hands out values it holds; and the typed reads, which copy
// nothing). Prints the ratios after the run, from the medians when run with repetitions
// (goal: layer / EngineOpenWalk at most 1.5). Run:
//   data_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/ratio_reporter.h"
#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/db/session.h"
#include "platform/rtl/component.h"

namespace {

using orv::db::Params;
using orv::db::Session;
using orv::db::Value;

constexpr const char* kFetch =
    "SELECT SEQUENCIAL_PEDIDO, SITUACAO, OBSERVACAO, VALOR, DATA FROM TORVA_VEN.PEDIDO ORDER BY "
    "SEQUENCIAL_PEDIDO";
constexpr int kRows = 10000;

Session& Db() {
  static std::unique_ptr<Session> s = [] {
    auto session = Session::OpenOwner(":memory:");
    session->Execute(
        "CREATE TABLE TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER PRIMARY KEY, SITUACAO VARCHAR2(1), "
        "OBSERVACAO VARCHAR2(100), VALOR NUMBER(12,2), DATA DATE)");
    session->StartTransaction();
    for (int i = 1; i <= kRows; ++i) {
      Params p{{"ID", Value::Integer(i)},
               {"V", Value::Float(i * 1.5)},
               {"O", Value::Text("Pedido de teste numero " + std::to_string(i))}};
      session->Execute(
          "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SITUACAO, OBSERVACAO, VALOR, DATA) "
          "VALUES (:ID, 'A', :O, :V, SYSDATE)",
          p);
    }
    session->Commit();
    return session;
  }();
  return *s;
}

void EngineOpenWalk(benchmark::State& state) {
  Session& s = Db();
  for (auto _ : state) {
    auto cur = s.Query(kFetch);
    while (cur->Next())
      for (int i = 0; i < 5; ++i) benchmark::DoNotOptimize(cur->Get(i));
  }
}

// The engine's typed reads: nothing is copied out of the cursor (texts stay views).
void EngineOpenWalkTyped(benchmark::State& state) {
  Session& s = Db();
  for (auto _ : state) {
    auto cur = s.Query(kFetch);
    while (cur->Next()) {
      benchmark::DoNotOptimize(cur->GetInteger(0));
      benchmark::DoNotOptimize(cur->GetText(1));
      benchmark::DoNotOptimize(cur->GetText(2));
      benchmark::DoNotOptimize(cur->GetDouble(3));
      benchmark::DoNotOptimize(cur->GetDouble(4));
    }
  }
}

void LayerOpenWalk(benchmark::State& state) {
  auto module = orv::rtl::CreateUnowned<orv::rtl::TComponent>();
  orv::rtl::Create<orv::data::TDBSession>(module.get(), "Session");
  auto& database = *orv::rtl::Create<orv::data::TDatabase>(module.get(), "Database1");
  database.DatabaseName = "Data_Base";
  database.SetHandle(Db().handle());
  auto& q = *orv::rtl::Create<orv::data::TQuery>(module.get(), "Q");
  q.DatabaseName = "Data_Base";
  q.SQL().Add(kFetch);
  for (auto _ : state) {
    q.Open();
    orv::data::TField* f[5];
    for (int i = 0; i < 5; ++i) f[i] = &q.Fields(i);
    for (q.First(); !q.Eof(); q.Next())
      for (orv::data::TField* field : f) benchmark::DoNotOptimize(field->Value());
    q.Close();
  }
}

BENCHMARK(EngineOpenWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineOpenWalkTyped)->Unit(benchmark::kMillisecond);
BENCHMARK(LayerOpenWalk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Db();  // the rows exist before anything is timed
  orv::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* engine : {"EngineOpenWalk", "EngineOpenWalkTyped"})
    reporter.PrintRatio("Open and walk " + std::to_string(kRows) + " rows: layer / " + engine, "LayerOpenWalk", engine);
  benchmark::Shutdown();
  return 0;
}
