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
//     statement once per row.
// Times are medians of rounds, in microseconds per unit of work. Not a test: run it by hand.
//
//   server_bench [--server=URI] [--rounds=N] [--smoke]
//   (URI: the cluster's superuser; ORV_TEST_SERVER without it; --smoke runs each once)
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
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
  } catch (const std::exception& e) {
    std::fprintf(stderr, "server_bench: %s\n", e.what());
    status = 1;
  }
  Exec(admin, "DROP DATABASE IF EXISTS \"" + name + "\" WITH (FORCE)");
  PQfinish(admin);
  return status;
}
