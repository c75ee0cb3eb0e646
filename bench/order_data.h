#pragma once
// Order databases of a real company's size for the benchmarks: the order fixture's reference
// rows (companies, users and rights, price tables, categories, ...) and, written by bulk SQL
// straight into SQLite, `orders` orders of 500 a day up to `today` with ten items each, their
// clients and products, outgoing invoices with their electronic documents, load lists,
// containers (export orders), distribution rows (platform orders), refactured-order bulletins
// and price releases awaiting approval.

#include <memory>
#include <string>

#include "platform/db/session.h"

namespace orv::bench {

constexpr int kOrdersPerDay = 500;
constexpr int kItemsPerOrder = 10;

// The database in `path` (created, or reused when an earlier run generated the same size and
// version there), opened as the schema owner. `today` is a day number; its orders are the
// newest. Sets `generated_seconds` to the time generating took (0 when reused).
std::unique_ptr<db::Session> OrderDatabase(const std::string& path, int orders, double today,
                                           double& generated_seconds);

}  // namespace orv::bench
