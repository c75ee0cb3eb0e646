#pragma once
// The reference ERP database that the system runs against: the schema of the TORVA schemas
// (the DDL files under schema/, built into the program), the package routines and the logon
// check registered on every connection, the accounts, and the demo data (demo/demo.sql).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/session.h"

struct sqlite3;

namespace orv::erp {

// From now on every connection the process opens (the host's, and any a library's own engine
// opens) gets ORV_LOGON and the package routines. Idempotent.
void InstallDatabaseSide();

// The same for one connection that is already open.
void RegisterDatabaseSide(sqlite3* db);

// Creates the reference database in the file `path` (":memory:" for a private one; a file must
// not exist or be empty): the accounts table with the schema owner's account TORVA (no
// password), the application role TORVA_USER with `role_password` (empty: no session can
// enable it with SET ROLE), every schema object and, with `demo`, the demo accounts and rows.
// `fill`, when given, runs on the owner's session inside the build's transaction, before it
// commits (what it writes is part of the build). Returns the schema owner's session on it.
// Throws DbError, naming the script and statement that failed.
// On a server the accounts are the cluster's login roles: a name the cluster already has and
// this database has not is refused (ORA-01920) unless `accounts` takes it in (its password
// then the one the build gives, on every database that has it; accounts.h).
using FillDatabase = std::function<void(db::Session& owner)>;
enum class ClusterAccounts { Refuse, TakeIn };
std::unique_ptr<db::Session> CreateDatabase(const std::string& path, bool demo, std::string_view role_password = {},
                                            const FillDatabase& fill = {},
                                            ClusterAccounts accounts = ClusterAccounts::Refuse);

// The same, all or nothing: the database is built under a temporary name in the same folder
// and appears at `path` only when whole, never over a file that is there. An interrupted build
// leaves nothing at `path`; the next build removes what an interrupted one left.
void CreateDatabaseFile(const std::string& path, bool demo, std::string_view role_password,
                        const FillDatabase& fill = {}, ClusterAccounts accounts = ClusterAccounts::Refuse);

// Gives the query planner the statistics of every table and index as they are now: after
// the database is created and after a bulk load, so that plans follow the data's shape (a
// company's lots share one SIF; an order has many items); sessions keep them up as tables grow.
void Analyze(db::Session& owner);

// The statements of a script, each without its ending ';'. Statements end with ';' outside
// quotes and comments; text after the last ';' that is only blanks and comments is dropped.
std::vector<std::string> SplitScript(std::string_view text);

// Runs a script on the owner's session. `CREATE USER name IDENTIFIED BY password` lines
// create accounts (CreateAccount); everything else goes through the engine.
void RunScript(db::Session& owner, std::string_view name, std::string_view text);

}  // namespace orv::erp
