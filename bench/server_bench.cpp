// What the PostgreSQL backend's choices cost, measured on a server against the least the same
// work could cost there:
//   - a statement inside a transaction runs under a savepoint of its own, so that a failed
//     statement undoes only itself (Oracle's statement-level rollback): the UPDATE of one row
//     by key through the session, against the same prepared UPDATE through libpq without and
//     with the savepoint pipelined around it (SAVEPOINT, the statement, RELEASE: one round trip);
//   - PL/SQL blocks run in the engine's own interpreter on the client, one round trip per
//     statement, with the same semantics on both backends: a block of one UPDATE against the
//     statement sent plain, and a block whose loop runs 100 UPDATEs against the same loop as a
//     PL/pgSQL DO block (one round trip);
//   - the package routines are PL/pgSQL functions on the server, because SQL calls them per row:
//     a routine called for each of 1000 rows inside one query, against the client sending its
//     statement once per row;
//   - a query's rows come one at a time as the server sends them (libpq's single-row mode), so
//     that the client never holds a large result whole: a result of 100,000 rows (30 MB of
//     text) read whole, row by row, through a server-side cursor 1000 rows a FETCH, and through
//     the session, in time and in the most the client's heap grew while reading; and a query of
//     one row by key the same ways, in microseconds.
// Times are medians of rounds, in microseconds per unit of work. Not a test: run it by hand.
//
//   server_bench [--server=URI] [--rounds=N] [--smoke]
//   (URI: the cluster's superuser; ORV_TEST_SERVER without it; --smoke runs each once)
#include <libpq-fe.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/pg_backend.h"
#include "platform/db/session.h"

namespace {

using namespace orv;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 1000;

// The heap the process holds, libpq's included (glibc's count).
double HeapMb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1 << 20);
}

// Reads a row's cells as a client does.
std::size_t Touch(const PGresult* r, int row) {
  std::size_t n = 0;
  for (int c = 0; c < PQnfields(r); ++c) n += static_cast<std::size_t>(PQgetlength(r, row, c));
  return n;
}

// Drains the results of what was sent on `c`; the rows counted.
void Drain(PGconn* c) {
  while (PGresult* r = PQgetResult(c)) {
    if (PQresultStatus(r) == PGRES_FATAL_ERROR) throw std::runtime_error(PQresultErrorMessage(r));
    PQclear(r);
  }
}

void Exec(PGconn* c, const std::string& sql) {
  PGresult* r = PQexec(c, sql.c_str());
  const ExecStatusType s = PQresultStatus(r);
  const std::string why = PQresultErrorMessage(r);
  PQclear(r);
  if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) throw std::runtime_error(sql.substr(0, 200) + ": " + why);
}

PGconn* Connect(const std::string& uri) {
  PGconn* c = PQconnectdb(uri.c_str());
  if (PQstatus(c) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c));
  return c;
}

// Microseconds per unit: the median over rounds of `units` units of work.
double Median(int rounds, int units, const std::function<void()>& work) {
  std::vector<double> t;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    work();
    t.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / units);
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// The same for several kinds of work, taking turns in each round (so that they compare under
// the same load of the machine).
std::vector<double> Medians(int rounds, int units, const std::vector<std::function<void()>>& works) {
  std::vector<std::vector<double>> t(works.size());
  for (int r = 0; r < rounds; ++r)
    for (std::size_t w = 0; w < works.size(); ++w) {
      const auto start = Clock::now();
      works[w]();
      t[w].push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / units);
    }
  std::vector<double> out;
  for (std::vector<double>& v : t) {
    std::sort(v.begin(), v.end());
    out.push_back(v[v.size() / 2]);
  }
  return out;
}

// The process's CPU time in microseconds: what the client itself spends, whatever the load.
double CpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void Update(PGconn* c, int id, bool savepoint) {
  const std::string v = std::to_string(id * 1.5), k = std::to_string(id);
  const char* values[] = {v.c_str(), k.c_str()};
  if (!savepoint) {
    PGresult* r = PQexecPrepared(c, "upd", 2, values, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) throw std::runtime_error(PQresultErrorMessage(r));
    PQclear(r);
    return;
  }
  PQenterPipelineMode(c);
  PQsendQueryParams(c, "SAVEPOINT S", 0, nullptr, nullptr, nullptr, nullptr, 0);
  PQsendQueryPrepared(c, "upd", 2, values, nullptr, nullptr, 0);
  PQsendQueryParams(c, "RELEASE S", 0, nullptr, nullptr, nullptr, nullptr, 0);
  PQpipelineSync(c);
  for (int q = 0; q < 3; ++q)
    while (PGresult* r = PQgetResult(c)) PQclear(r);
  while (PGresult* r = PQgetResult(c)) {
    const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
    PQclear(r);
    if (sync) break;
  }
  PQexitPipelineMode(c);
}

}  // namespace

int main(int argc, char** argv) {
  std::string server;
  int rounds = 9, units = 2000;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--server=", 0) == 0) server = a.substr(9);
    else if (a.rfind("--rounds=", 0) == 0) rounds = std::max(1, std::atoi(a.c_str() + 9));
    else if (a == "--smoke") rounds = 1, units = 10;
    else {
      std::fprintf(stderr, "usage: server_bench [--server=URI] [--rounds=N] [--smoke]\n");
      return 2;
    }
  }
  if (server.empty() && std::getenv("ORV_TEST_SERVER")) server = std::getenv("ORV_TEST_SERVER");
  if (server.empty()) {
    std::fprintf(stderr, "server_bench: no server (--server=URI or ORV_TEST_SERVER)\n");
    return 77;  // skipped
  }
  const std::string name = "orv_server_bench_" + std::to_string(getpid());
  PGconn* admin = Connect(server);
  Exec(admin, "CREATE DATABASE \"" + name + "\" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'");
  const std::string uri = db::ServerDatabaseUri(server, name);
  int status = 0;
  try {
    auto s = db::Session::OpenOwner(uri, true);
    s->Execute("CREATE TABLE TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER PRIMARY KEY, SITUACAO VARCHAR2(1), "
               "VALOR NUMBER(12,2))");
    s->Execute("BEGIN FOR I IN 1 .. 1000 LOOP INSERT INTO TORVA_VEN.PEDIDO VALUES (I, 'A', I); END LOOP; END;");
    db::RunServerScript(*s,
                        "CREATE FUNCTION \"TORVA_VEN\".\"PKG_BENCH.SITUACAO\"(p_id numeric) RETURNS text LANGUAGE sql "
                        "STABLE AS $$ SELECT \"SITUACAO\"::text FROM \"TORVA_VEN\".\"PEDIDO\" WHERE "
                        "\"SEQUENCIAL_PEDIDO\" = p_id $$; ANALYZE");
    PGconn* raw = Connect(uri);
    Exec(raw, "SET search_path TO \"TORVA_VEN\"");
    PGresult* p = PQprepare(raw, "upd",
                            "UPDATE \"TORVA_VEN\".\"PEDIDO\" SET \"VALOR\" = $1::numeric WHERE \"SEQUENCIAL_PEDIDO\" = "
                            "$2::numeric",
                            2, nullptr);
    PQclear(p);
    PQclear(PQprepare(raw, "sit",
                      "SELECT \"SITUACAO\" FROM \"TORVA_VEN\".\"PEDIDO\" WHERE \"SEQUENCIAL_PEDIDO\" = $1::numeric", 1,
                      nullptr));

    auto session_update = [&](const char* sql) {
      return Median(rounds, units, [&] {
        s->StartTransaction();
        for (int i = 0; i < units; ++i) {
          db::Params b{{"V", db::Value::Float(i * 1.5)}, {"ID", db::Value::Integer(i % kRows + 1)}};
          s->Execute(sql, b);
        }
        s->Commit();
      });
    };
    auto raw_update = [&](bool savepoint) {
      return Median(rounds, units, [&] {
        Exec(raw, "BEGIN");
        for (int i = 0; i < units; ++i) Update(raw, i % kRows + 1, savepoint);
        Exec(raw, "COMMIT");
      });
    };
    const double plain = raw_update(false), with_savepoint = raw_update(true);
    const double session = session_update("UPDATE TORVA_VEN.PEDIDO SET VALOR = :V WHERE SEQUENCIAL_PEDIDO = :ID");
    const double block =
        session_update("BEGIN UPDATE TORVA_VEN.PEDIDO SET VALOR = :V WHERE SEQUENCIAL_PEDIDO = :ID; END;");

    const int loops = std::max(1, units / 100);
    const double client_loop = Median(rounds, loops * 100, [&] {
      s->StartTransaction();
      for (int l = 0; l < loops; ++l)
        s->Execute("BEGIN FOR I IN 1 .. 100 LOOP UPDATE TORVA_VEN.PEDIDO SET VALOR = I * 2 WHERE "
                   "SEQUENCIAL_PEDIDO = I; END LOOP; END;");
      s->Commit();
    });
    const double server_loop = Median(rounds, loops * 100, [&] {
      Exec(raw, "BEGIN");
      for (int l = 0; l < loops; ++l)
        Exec(raw, "DO $$ BEGIN FOR I IN 1 .. 100 LOOP UPDATE \"TORVA_VEN\".\"PEDIDO\" SET \"VALOR\" = I * 2 WHERE "
                  "\"SEQUENCIAL_PEDIDO\" = I; END LOOP; END $$");
      Exec(raw, "COMMIT");
    });

    const double per_row_server = Median(rounds, kRows, [&] {
      auto cur = s->Query("SELECT COUNT(TORVA_VEN.PKG_BENCH.SITUACAO(SEQUENCIAL_PEDIDO)) FROM TORVA_VEN.PEDIDO");
      while (cur->Next()) {
      }
    });
    const double per_row_client = Median(rounds, kRows, [&] {
      for (int i = 1; i <= kRows; ++i) {
        const std::string k = std::to_string(i);
        const char* v[] = {k.c_str()};
        PQclear(PQexecPrepared(raw, "sit", 1, v, nullptr, nullptr, 0));
      }
    });
    // ---- a large result, and a query of one row, read four ways
    const int big = units >= 2000 ? 100000 : 1000;
    std::string columns = "\"ID\"", oracle_columns = "ID";
    std::string ddl = "CREATE TABLE \"TORVA_VEN\".\"LISTA\" (\"ID\" numeric PRIMARY KEY";
    std::string fill = "INSERT INTO \"TORVA_VEN\".\"LISTA\" SELECT g";
    for (int i = 1; i <= 12; ++i) {
      const std::string n = "C" + std::to_string(i);
      ddl += ", \"" + n + "\" " + (i % 3 ? "varchar(30)" : "numeric(12,2)");
      fill += i % 3 ? ", lpad(md5((g * " + std::to_string(i) + ")::text), 30, 'x')" : ", g * 1.25";
      columns += ", \"" + n + "\"";
      oracle_columns += ", " + n;
    }
    db::RunServerScript(*s, ddl + "); " + fill + " FROM generate_series(1, " + std::to_string(big) +
                                ") g; ANALYZE \"TORVA_VEN\".\"LISTA\"");
    const std::string list = "SELECT " + columns + " FROM \"TORVA_VEN\".\"LISTA\" ORDER BY \"ID\"";
    PQclear(PQprepare(raw, "lista", list.c_str(), 0, nullptr));
    std::size_t sink = 0;
    using Each = std::function<void()>;
    const std::vector<std::pair<const char*, std::function<void(const Each&)>>> ways = {
        {"whole (one PGresult)",
         [&](const Each& each) {
           PGresult* r = PQexecPrepared(raw, "lista", 0, nullptr, nullptr, nullptr, 0);
           for (int i = 0; i < PQntuples(r); ++i) sink += Touch(r, i), each();
           PQclear(r);
         }},
        {"row by row (single-row mode)",
         [&](const Each& each) {
           PQsendQueryPrepared(raw, "lista", 0, nullptr, nullptr, nullptr, 0);
           PQsetSingleRowMode(raw);
           while (PGresult* r = PQgetResult(raw)) {
             if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) sink += Touch(r, 0), each();
             PQclear(r);
           }
         }},
        {"server-side cursor, FETCH 1000",
         [&](const Each& each) {
           Exec(raw, "BEGIN");
           Exec(raw, "DECLARE L NO SCROLL CURSOR FOR " + list);
           for (;;) {
             PGresult* r = PQexec(raw, "FETCH 1000 FROM L");
             const int n = PQntuples(r);
             for (int i = 0; i < n; ++i) sink += Touch(r, i), each();
             PQclear(r);
             if (n == 0) break;
           }
           Exec(raw, "CLOSE L");
           Exec(raw, "COMMIT");
         }},
        {"through the session",
         [&](const Each& each) {
           auto cur = s->Query("SELECT " + oracle_columns + " FROM TORVA_VEN.LISTA ORDER BY ID");
           while (cur->Next()) {
             for (int c = 0; c < cur->column_count(); ++c) sink += cur->GetText(c).size();
             each();
           }
         }},
        {"  the same, another statement after its first row (the rest read ahead)",
         [&](const Each& each) {
           auto cur = s->Query("SELECT " + oracle_columns + " FROM TORVA_VEN.LISTA ORDER BY ID");
           for (bool first = true; cur->Next(); first = false) {
             for (int c = 0; c < cur->column_count(); ++c) sink += cur->GetText(c).size();
             if (first) s->QueryValue("SELECT 1 FROM DUAL");
             each();
           }
         }},
    };
    std::vector<std::function<void()>> reads;
    for (const auto& way : ways) reads.push_back([&] { way.second([] {}); });
    std::vector<std::pair<double, double>> large;  // ms, MB
    for (const double us : Medians(rounds, 1, reads)) large.emplace_back(us / 1000, 0);
    for (std::size_t i = 0; i < ways.size(); ++i) {
      malloc_trim(0);
      const double before = HeapMb();
      double most = before;
      ways[i].second([&] { most = std::max(most, HeapMb()); });
      large[i].second = most - before;
    }

    const std::vector<std::pair<const char*, std::function<void(int)>>> small = {
        {"whole (one PGresult)",
         [&](int id) {
           const std::string k = std::to_string(id);
           const char* v[] = {k.c_str()};
           PQclear(PQexecPrepared(raw, "sit", 1, v, nullptr, nullptr, 0));
         }},
        {"row by row (single-row mode)",
         [&](int id) {
           const std::string k = std::to_string(id);
           const char* v[] = {k.c_str()};
           PQsendQueryPrepared(raw, "sit", 1, v, nullptr, nullptr, 0);
           PQsetSingleRowMode(raw);
           Drain(raw);
         }},
        {"server-side cursor (BEGIN, DECLARE, FETCH, CLOSE, COMMIT: one round trip)",
         [&](int id) {
           const std::string k = std::to_string(id);
           const char* v[] = {k.c_str()};
           PQenterPipelineMode(raw);
           PQsendQueryParams(raw, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0);
           PQsendQueryParams(raw,
                             "DECLARE K NO SCROLL CURSOR FOR SELECT \"SITUACAO\" FROM \"TORVA_VEN\".\"PEDIDO\" "
                             "WHERE \"SEQUENCIAL_PEDIDO\" = $1::numeric",
                             1, nullptr, v, nullptr, nullptr, 0);
           PQsendQueryParams(raw, "FETCH 100 FROM K", 0, nullptr, nullptr, nullptr, nullptr, 0);
           PQsendQueryParams(raw, "CLOSE K", 0, nullptr, nullptr, nullptr, nullptr, 0);
           PQsendQueryParams(raw, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0);
           PQpipelineSync(raw);
           for (int q = 0; q < 5; ++q) Drain(raw);
           PGresult* sync = PQgetResult(raw);
           PQclear(sync);
           PQexitPipelineMode(raw);
         }},
        {"through the session",
         [&](int id) {
           db::Params b{{"ID", db::Value::Integer(id)}};
           s->QueryValue("SELECT SITUACAO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :ID", b);
         }},
    };
    std::vector<std::function<void()>> queries;
    for (const auto& one : small)
      queries.push_back([&] {
        for (int i = 0; i < units; ++i) one.second(i % kRows + 1);
      });
    queries.push_back([&] {
      s->StartTransaction();
      for (int i = 0; i < units; ++i) small.back().second(i % kRows + 1);
      s->Commit();
    });
    std::vector<double> small_us = Medians(rounds, units, queries);
    const double small_in_transaction = small_us.back();
    // The client's own CPU for the session's two ways (the round trip's wait left out).
    std::vector<double> small_cpu;
    for (std::size_t q = queries.size() - 2; q < queries.size(); ++q) {
      std::vector<double> t;
      for (int r = 0; r < rounds; ++r) {
        const double start = CpuMicros();
        queries[q]();
        t.push_back((CpuMicros() - start) / units);
      }
      std::sort(t.begin(), t.end());
      small_cpu.push_back(t[t.size() / 2]);
    }
    PQfinish(raw);
    s.reset();

    std::printf("On the server (µs per statement, medians of %d rounds of %d)\n\n", rounds, units);
    std::printf("%-72s%10s%10s\n", "", "µs", "ratio");
    std::printf("%-72s%10.1f%10.2f\n", "UPDATE by key, libpq, in a transaction, no savepoint", plain, 1.0);
    std::printf("%-72s%10.1f%10.2f\n", "  the same under its own savepoint, pipelined (one round trip)", with_savepoint,
                with_savepoint / plain);
    std::printf("%-72s%10.1f%10.2f\n", "  the same through the session (translated, bound, its savepoint)", session,
                session / plain);
    std::printf("%-72s%10.1f%10.2f\n", "  the same as a PL/SQL block of one statement (client interpreter)", block,
                block / plain);
    std::printf("%-72s%10.1f%10.2f\n", "a PL/SQL loop of 100 UPDATEs, client interpreter (per UPDATE)", client_loop,
                1.0);
    std::printf("%-72s%10.1f%10.2f\n", "  the same loop as a PL/pgSQL DO block (per UPDATE)", server_loop,
                server_loop / client_loop);
    std::printf("%-72s%10.1f%10.2f\n", "a routine called per row inside one query, PL/pgSQL (per row)", per_row_server,
                1.0);
    std::printf("%-72s%10.1f%10.2f\n", "  its statement sent by the client once per row (per row)", per_row_client,
                per_row_client / per_row_server);

    std::printf("\nA result of %d rows of 13 columns (ms to read it all; MB the client's heap grew)\n\n", big);
    std::printf("%-72s%10s%10s\n", "", "ms", "MB");
    for (std::size_t i = 0; i < ways.size(); ++i)
      std::printf("%-72s%10.1f%10.1f\n", ways[i].first, large[i].first, large[i].second);
    std::printf("\nA query of one row by key (µs; the session's also in the client's own CPU)\n\n");
    std::printf("%-72s%10s%10s%10s\n", "", "µs", "ratio", "CPU µs");
    for (std::size_t i = 0; i + 1 < small.size(); ++i)
      std::printf("%-72s%10.1f%10.2f\n", small[i].first, small_us[i], small_us[i] / small_us[0]);
    std::printf("%-72s%10.1f%10.2f%10.1f\n", small.back().first, small_us[small.size() - 1],
                small_us[small.size() - 1] / small_us[0], small_cpu[0]);
    std::printf("%-72s%10.1f%10.2f%10.1f\n", "  through the session, in a transaction (its own savepoint)",
                small_in_transaction, small_in_transaction / small_us[0], small_cpu[1]);
    if (sink == 0) std::printf("(nothing read)\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "server_bench: %s\n", e.what());
    status = 1;
  }
  Exec(admin, "DROP DATABASE IF EXISTS \"" + name + "\" WITH (FORCE)");
  PQfinish(admin);
  return status;
}
