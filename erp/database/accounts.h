#pragma once
// Database accounts: user names with salted password hashes (PBKDF2-HMAC-SHA256 through
// OpenSSL's libcrypto), kept in the table ORV_ACCOUNT of the database. A password is never
// stored, logged or compared as text; hashes are compared in constant time.

#include <cstdint>
#include <string_view>

#include "platform/db/session.h"

struct sqlite3;

namespace orv::erp {

// Work factor of new password hashes; each account keeps its own, so it can be raised later.
inline constexpr int kPasswordIterations = 600000;

// Creates the accounts and roles tables when they are missing.
void CreateAccountTable(db::Session& owner);

// Creates the account `user` (folded to upper case; letters, digits, '_', '$', '#', at most 30,
// starting with a letter) or, when it exists, gives it a new password. An empty password makes
// an account that can never log on with a password (the trusted host may still act as it).
// Returns the account's id, which the session reports as UID. Throws DbError.
std::int64_t CreateAccount(db::Session& owner, std::string_view user, std::string_view password,
                           int iterations = kPasswordIterations);

// On a server, from now on CreateAccount on this session takes in an account the cluster
// already has and this database has not (another database's, with the password it has there
// unless the call gives one); without this such a name is refused with ORA-01920. Nothing on
// the embedded engine, whose accounts are its file's own.
void TakeInClusterAccounts(db::Session& owner);

// Creates the application role `role` or gives it a new password. An empty password makes a
// role no session can enable with SET ROLE (the trusted host's sessions have it all the same).
void CreateRole(db::Session& owner, std::string_view role, std::string_view password,
                int iterations = kPasswordIterations);

// Makes `user` the session's user (USER and UID) without a password. For the trusted host only;
// throws DbError ORA-01918 when there is no such account. With `role` the session has the
// application role enabled, as the host enables it on its own session; without it the session
// has only what a user's own logon has until it sends SET ROLE.
void SetSessionUser(db::Session& session, std::string_view user, bool role = true);

// Registers on the connection, as the engine's private functions (never reachable from a
// client's SQL):
//   ORV_LOGON(user, password)     1 and the session's USER and UID set when the password
//                                 matches the account's, else 0;
//   ORV_SET_ROLE(role, password)  enables the role (ORA-01924 unknown, ORA-01979 wrong password);
//   ORV_CREATE_USER(user, password)  a new account (ORA-01920 when the name is taken).
void RegisterLogon(sqlite3* db);

}  // namespace orv::erp
