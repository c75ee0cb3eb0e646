#pragma once
// Order databases of a real company's shape and size for the benchmarks and the plan test: the
// order fixtures' reference rows (companies, users and rights, price tables, categories, the
// order detail's terms, ...) and, written by bulk SQL straight into SQLite, `orders` orders of
// 500 a day up to `today` with ten items each (twenty for one in fifty), fifty orders a
// client, their products with prices, materials and lines, outgoing invoices with their
// electronic documents and products, load lists, containers (export orders), distribution rows
// (platform orders), refactured-order bulletins, price releases awaiting approval, return
// invoices, a production lot (a box on a pallet) for every shipped item, all of a company's
// lots under its plant's one SIF, and the certificate rows of one invoiced order in four. The
// planner's statistics are taken after the load (erp::Analyze).

#include <memory>
#include <string>

#include "platform/db/session.h"

namespace orv::bench {

constexpr int kOrdersPerDay = 500;
constexpr int kItemsPerOrder = 10;
// One order in fifty (order i with i % 50 == 4) has twenty items; those of the last three days
// that are not cancelled or invoiced are open (not closed).
constexpr int kItemsLargeOrder = 20;
// The SIF of each company's plant: every production lot of a company has it.
constexpr const char* kSifEmpresa1 = "1234";
constexpr const char* kSifEmpresa2 = "5678";
// A client with three orders of company 1, of 1, 5 and 15 days before today (the ones the
// database is old enough for).
constexpr int kClienteOcasional = 999;

// The database in `path` (created, or reused when an earlier run generated the same size and
// version there), opened as the schema owner. `today` is a day number; its orders are the
// newest. Sets `generated_seconds` to the time generating took (0 when reused).
std::unique_ptr<db::Session> OrderDatabase(const std::string& path, int orders, double today,
                                           double& generated_seconds);

// The same database on a PostgreSQL server: a database of the cluster whose superuser's URI is
// `server`, copied from the file `path` as erp-host copy copies (and checked the same way) the
// first time, and again whenever the file changes; the copies of older files go. Its user TESTE
// logs on with kServerUserPassword, the application role's password kServerRolePassword (what
// a run of erp-host on it needs in PGPASSWORD and ORV_TORVA_ROLE_PASSWORD). Returns its URI and
// sets `copied_seconds` (0 when reused).
inline constexpr const char* kServerUserPassword = "teste-do-bench";
inline constexpr const char* kServerRolePassword = "papel-do-bench";
std::string OrderDatabaseOnServer(const std::string& path, const std::string& server, int orders,
                                  double& copied_seconds);

}  // namespace orv::bench
