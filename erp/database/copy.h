#pragma once
// Moving a reference database from the embedded engine to a PostgreSQL server.

#include <ostream>
#include <string>
#include <string_view>

#include "erp/database/database.h"

namespace orv::erp {

// Builds the reference database on the server's fresh database `target` (a libpq URI), as
// init builds one without the demo, and fills it from the embedded database `source`: every
// table's rows, each sequence where it stood (its next number the one the source would draw),
// the accounts with their numbers (as login roles without a password: the password hashes of
// the embedded engine cannot become the server's, so each account needs `erp-host user`; an
// account the cluster has already is refused unless `accounts` takes it in, with the password
// it has), the
// application role with `role_password`. Then counts each table's rows and sums each of its
// columns on both sides (numbers, dates as day numbers, texts by their length in characters)
// and writes one line per table to `out`: "TABLE\tROWS\tok", or "TABLE\tROWS\tdiffers: ...".
// All in one transaction: the target keeps the copy only when every table agrees. Throws
// DbError (and the target keeps nothing) when a table differs, when a table, column or
// sequence of the source has no place in the target, or when a value does not fit.
void CopyDatabase(const std::string& source, const std::string& target, std::string_view role_password,
                  std::ostream& out, ClusterAccounts accounts = ClusterAccounts::Refuse);

}  // namespace orv::erp
