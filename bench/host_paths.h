#pragma once
// The order screens and the prints as the ERP reaches them: each path is one run of the built
// erp-host on a generated order database (bench/order_data.h), with a script of the user's
// actions or the certificate screen's print, timed from start to exit. A path that changes
// the database (the order closed when it is left, an item changed) is put back before its
// next run, untimed, so that every run meets the same rows.

#include <functional>
#include <string>
#include <vector>

#include "platform/db/session.h"

namespace orv::bench {

// One run of erp-host: its wall time, its peak resident memory (the database's mapped pages
// it read included) and the most it held of its own (anonymous memory: the heap), its exit
// status and what it printed.
struct HostRun {
  double seconds = 0;
  double peak_mb = 0;
  double anonymous_mb = 0;
  int status = -1;
  std::string output;
};

// Runs erp-host (ORV_BENCH_ERP_HOST) with the arguments.
HostRun RunHost(const std::vector<std::string>& args);

struct HostPath {
  std::string name;
  std::vector<std::string> args;            // of erp-host
  std::string expected;                     // a line the run prints when it went the whole way
  std::function<void(db::Session&)> reset;  // what puts the database back (may be empty)
};

// The ids, comma-separated, of the `count` newest orders of the database of `orders` orders
// that have certificate rows (invoiced, of company 1).
std::string CertifiedOrders(int orders, int count);

// The paths on the database `db` of `orders` orders up to day `today` (its session `s`, for
// the ids), their scripts written under `scripts`:
//   open an order by number (ten items), the order detail with 20 items, its item form, saving
//   it after an item changed, the certificate of 1 and of 50 orders, the order list of today,
//   of the last 31 days and of a year, the search of a client with three orders in that year.
std::vector<HostPath> HostPaths(const std::string& db, const std::string& scripts, int orders, double today);

}  // namespace orv::bench
