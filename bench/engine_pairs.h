#pragma once
// The engine's hot paths as pairs of runs that do the same work, each pair measured against
// its baseline: a PL/SQL block against the same statement sent plain, a routine called from
// SQL against the statement it runs sent plain, ROUND(x, 2) of doubles against the same sum
// without ROUND, and the warm-cache lookup against the same translated SQL on the raw
// connection. engine_bench runs them as Google benchmarks; scale_bench prints their medians.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/routines.h"
#include "platform/db/sqlite_backend.h"
#include "platform/db/session.h"

namespace orv::bench {

constexpr int kPairRows = 1000;

constexpr const char* kLookup =
    "SELECT P.SEQUENCIAL_PEDIDO, P.SITUACAO, P.VALOR, P.DATA FROM TORVA_VEN.PEDIDO P "
    "WHERE P.SEQUENCIAL_PEDIDO = :ID AND P.SITUACAO = :SIT";
constexpr const char* kRawLookup =
    "SELECT \"P\".SEQUENCIAL_PEDIDO, \"P\".SITUACAO, \"P\".VALOR, \"P\".DATA FROM \"TORVA_VEN.PEDIDO\" AS \"P\" "
    "WHERE \"P\".SEQUENCIAL_PEDIDO = ORV_AS_NUMBER(?1) AND \"P\".SITUACAO = ?2";
constexpr const char* kUpdate = "UPDATE TORVA_VEN.PEDIDO SET VALOR = :V WHERE SEQUENCIAL_PEDIDO = :ID";
constexpr const char* kBlock = "BEGIN UPDATE TORVA_VEN.PEDIDO SET VALOR = :V WHERE SEQUENCIAL_PEDIDO = :ID; END;";
constexpr const char* kSituacao = "SELECT SITUACAO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :ID";
constexpr const char* kRoutineCall = "SELECT TORVA_VEN.PKG_BENCH.SITUACAO(:ID) FROM DUAL";
constexpr const char* kRound = "SELECT SUM(ROUND(VALOR * 1.005, 2)) FROM TORVA_VEN.PEDIDO";
constexpr const char* kNoRound = "SELECT SUM(VALOR * 1.005) FROM TORVA_VEN.PEDIDO";

inline std::unique_ptr<db::Session> PairsDatabase() {
  auto s = db::Session::OpenOwner(":memory:");
  s->Execute(
      "CREATE TABLE TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER PRIMARY KEY, SITUACAO VARCHAR2(1), "
      "VALOR NUMBER(12,2), DATA DATE)");
  s->StartTransaction();
  for (int i = 1; i <= kPairRows; ++i) {
    db::Params p{{"ID", db::Value::Integer(i)}, {"V", db::Value::Float(i * 1.5 + 0.005)}};
    s->Execute("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SITUACAO, VALOR, DATA) VALUES (:ID, 'A', :V, SYSDATE)",
               p);
  }
  s->Commit();
  db::Routine situacao;
  situacao.signature = {"TORVA_VEN.PKG_BENCH.SITUACAO", true, "VARCHAR2", {{"P_ID", db::ParamDir::In, "NUMBER", false, {}}}};
  situacao.body = [](db::RoutineCall& c) {
    db::Params p{{"ID", c.args[0]}};
    if (auto v = c.session.QueryValue(kSituacao, p, db::Origin::Nested)) c.result = *v;
  };
  db::RegisterRoutines(db::SqliteConnection(*s), {situacao}, {});
  return s;
}

// One run of each side of each pair.
struct Pairs {
  std::unique_ptr<db::Session> s = PairsDatabase();
  sqlite3_stmt* raw_lookup = nullptr;
  int id = 0;
  const db::Params lookup_binds{{"ID", db::Value::Integer(500)}, {"SIT", db::Value::Text("A")}};

  Pairs() {
    sqlite3_prepare_v3(db::SqliteConnection(*s), kRawLookup, -1, SQLITE_PREPARE_PERSISTENT, &raw_lookup, nullptr);
    s->StartTransaction();  // the writes of the block pair, undone at the end
  }
  ~Pairs() {
    s->Rollback();
    sqlite3_finalize(raw_lookup);
  }
  Pairs(const Pairs&) = delete;
  Pairs& operator=(const Pairs&) = delete;

  int NextId() { return id = id % kPairRows + 1; }

  void Plain() {
    db::Params p{{"V", db::Value::Float(2.5)}, {"ID", db::Value::Integer(NextId())}};
    s->Execute(kUpdate, p);
  }
  void Block() {
    db::Params p{{"V", db::Value::Float(2.5)}, {"ID", db::Value::Integer(NextId())}};
    s->Execute(kBlock, p);
  }
  void Statement() {
    db::Params p{{"ID", db::Value::Integer(NextId())}};
    auto cur = s->Query(kSituacao, p);
    while (cur->Next()) {
    }
  }
  void Routine() {
    db::Params p{{"ID", db::Value::Integer(NextId())}};
    auto cur = s->Query(kRoutineCall, p);
    while (cur->Next()) {
    }
  }
  double Round() {
    auto cur = s->Query(kRound);
    return cur->Next() ? cur->GetDouble(0) : 0;
  }
  double NoRound() {
    auto cur = s->Query(kNoRound);
    return cur->Next() ? cur->GetDouble(0) : 0;
  }
  double Lookup() {
    auto cur = s->Query(kLookup, lookup_binds);
    double v = 0;
    while (cur->Next()) v += cur->GetDouble(2);
    return v;
  }
  double RawLookup() {
    double v = 0;
    sqlite3_bind_int64(raw_lookup, 1, 500);
    sqlite3_bind_text(raw_lookup, 2, "A", 1, SQLITE_TRANSIENT);
    while (sqlite3_step(raw_lookup) == SQLITE_ROW) v += sqlite3_column_double(raw_lookup, 2);
    sqlite3_reset(raw_lookup);
    return v;
  }
};

// Median time per run of `f` over `rounds` rounds of `runs` runs each, in nanoseconds.
template <class F>
double MedianNanos(int rounds, int runs, F&& f) {
  std::vector<double> t;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f();
    t.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / runs);
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// `scale` divides the runs of each round (a smoke run).
inline void PrintEngineRatios(int rounds, int scale = 1) {
  Pairs pairs;
  rounds = std::max(rounds, 5);
  struct Row {
    const char* label;
    double a, b;
  };
  // Interleaved rounds, so that a busy moment of the machine hits both sides alike.
  auto pair = [&](const char* label, int runs, auto&& a, auto&& b) {
    runs = std::max(1, runs / scale);
    std::vector<double> ta, tb;
    for (int r = 0; r < rounds; ++r) {
      ta.push_back(MedianNanos(1, runs, a));
      tb.push_back(MedianNanos(1, runs, b));
    }
    std::sort(ta.begin(), ta.end());
    std::sort(tb.begin(), tb.end());
    return Row{label, ta[ta.size() / 2], tb[tb.size() / 2]};
  };
  const Row rows[] = {
      pair("PL/SQL block / the statement plain", 20000, [&] { pairs.Block(); }, [&] { pairs.Plain(); }),
      pair("routine from SQL / its statement plain", 20000, [&] { pairs.Routine(); }, [&] { pairs.Statement(); }),
      pair("sum of ROUND(x, 2) / the sum without it", 200, [&] { pairs.Round(); }, [&] { pairs.NoRound(); }),
      pair("warm lookup / raw SQLite", 50000, [&] { pairs.Lookup(); }, [&] { pairs.RawLookup(); }),
  };
  std::printf("The engine's hot paths (medians of %d rounds)\n\n", rounds);
  for (const Row& r : rows)
    std::printf("%-42s %10.0f ns / %8.0f ns = %5.2f\n", r.label, r.a, r.b, r.b > 0 ? r.a / r.b : 0);
}

}  // namespace orv::bench
