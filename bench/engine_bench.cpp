// The engine's overhead over raw SQLite: a typical parameterised query and a 1,000-row fetch,
// each through a Session and as the same already-translated SQL on the raw connection. Prints
// the ratio of each pair after the run (goal: at most 1.10 with the statement cache warm).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/ratio_reporter.h"
#include "platform/db/session.h"

namespace {

using orv::db::Params;
using orv::db::Session;
using orv::db::Value;

constexpr const char* kLookup =
    "SELECT P.SEQUENCIAL_PEDIDO, P.SITUACAO, P.VALOR, P.DATA FROM TORVA_VEN.PEDIDO P "
    "WHERE P.SEQUENCIAL_PEDIDO = :ID AND P.SITUACAO = :SIT";
constexpr const char* kRawLookup =
    "SELECT \"P\".SEQUENCIAL_PEDIDO, \"P\".SITUACAO, \"P\".VALOR, \"P\".DATA FROM \"TORVA_VEN.PEDIDO\" AS \"P\" "
    "WHERE \"P\".SEQUENCIAL_PEDIDO = ORV_AS_NUMBER(?1) AND \"P\".SITUACAO = ?2";
constexpr const char* kFetch = "SELECT SEQUENCIAL_PEDIDO, SITUACAO, VALOR, DATA FROM TORVA_VEN.PEDIDO";
constexpr const char* kRawFetch =
    "SELECT SEQUENCIAL_PEDIDO, SITUACAO, VALOR, DATA FROM \"TORVA_VEN.PEDIDO\" AS \"PEDIDO\"";

Session& Db() {
  static std::unique_ptr<Session> s = [] {
    auto session = Session::OpenOwner(":memory:");
    session->Execute(
        "CREATE TABLE TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER PRIMARY KEY, SITUACAO VARCHAR2(1), "
        "VALOR NUMBER(12,2), DATA DATE)");
    session->StartTransaction();
    for (int i = 1; i <= 1000; ++i) {
      Params p{{"ID", Value::Integer(i)}, {"V", Value::Float(i * 1.5)}};
      session->Execute(
          "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SITUACAO, VALOR, DATA) VALUES (:ID, 'A', :V, SYSDATE)", p);
    }
    session->Commit();
    return session;
  }();
  return *s;
}

void EngineLookup(benchmark::State& state) {
  Session& s = Db();
  Params p{{"ID", Value::Integer(500)}, {"SIT", Value::Text("A")}};
  for (auto _ : state) {
    auto cur = s.Query(kLookup, p);
    while (cur->Next()) benchmark::DoNotOptimize(cur->Get(2));
  }
}

void RawLookup(benchmark::State& state) {
  sqlite3* db = Db().handle();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v3(db, kRawLookup, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
  for (auto _ : state) {
    sqlite3_bind_int64(st, 1, 500);
    sqlite3_bind_text(st, 2, "A", 1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_double(st, 2));
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

void EngineFetch(benchmark::State& state) {
  Session& s = Db();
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
  sqlite3* db = Db().handle();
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
  Session& s = Db();
  for (auto _ : state) {
    auto cur = s.Query(kFetch);
    while (cur->Next())
      for (int i = 0; i < 4; ++i) benchmark::DoNotOptimize(cur->Get(i));
  }
}

BENCHMARK(EngineLookup);
BENCHMARK(RawLookup);
BENCHMARK(EngineFetch);
BENCHMARK(RawFetch);
BENCHMARK(EngineFetchValues);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  orv::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("Lookup: engine / raw SQLite", "EngineLookup", "RawLookup");
  reporter.PrintRatio("Fetch: engine / raw SQLite", "EngineFetch", "RawFetch");
  benchmark::Shutdown();
  return 0;
}
