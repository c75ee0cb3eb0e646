#pragma once
// Statement failures made on purpose, so that a test can prove a save path writes nothing when
// any of its statements fails. The targets and counters live on the connection (registered by
// the engine copy that opened it), so a library's own engine copy sees what the test armed.
//
// Off costs one read of a connection setting per statement and no SQL: while a test has
// injection on, the connection's trigger-depth limit carries kArmedMark (a depth no statement
// of the system comes near), which every copy reads through the SQLite API. Only then does a
// copy ask the connection, through SQL, whether the statement about to run must fail.
//
// The Session interface is in session.h (CountStatements, FailStatement, FailOnTable,
// FailOnText, StatementCount, ClearFailures); these are the engine's hooks.

#include <cstdint>
#include <string>
#include <vector>
#include <string_view>

struct sqlite3;

namespace orv::db {

enum class Origin;

inline constexpr int kArmedMark = 997;

// The targets and counters of one connection, whichever backend keeps them.
class FailureTargets {
 public:
  bool on() const { return on_; }
  // On, counters at zero, nothing armed.
  void Start();
  // kind 'N' the nth counted statement from now (among all statements when `all`), 'T' a
  // table, 'X' a text; `error` "ORA-nnnnn: text".
  void Arm(char kind, std::int64_t n, bool all, const std::string& what, const std::string& error);
  std::int64_t Count(bool all) const { return all ? all_ : client_; }
  void Clear();
  // Counts a statement about to run; the error of the first target it meets (then spent), or
  // "". `translated` is the database's text of it (empty for a block).
  std::string Check(std::string_view oracle_text, const std::string& translated, bool client);

 private:
  struct Target {
    char kind = 'N';
    bool all = false;
    std::int64_t at = 0;
    std::string what;  // upper case
    std::string error;
  };
  bool on_ = false;
  std::int64_t client_ = 0, all_ = 0;
  std::vector<Target> targets_;
};

// Registers the ORV_FAIL_* functions and their state on a connection the engine opens.
void RegisterFailureInjection(sqlite3* db);

// True while a test has injection on for `db` (no SQL).
bool FailuresArmed(sqlite3* db);

// Called only when armed, just before a statement or block runs: counts it and throws the
// injected DbError when an armed target matches. `translated` is the SQLite text (empty for a
// block).
void ThrowIfInjected(sqlite3* db, std::string_view oracle_text, const std::string& translated, Origin origin);

// The Session's interface on a SQLite connection: on with the counters at zero; a target armed
// (kind 'N' the nth counted statement, among all when `all`; 'T' a table; 'X' a text; `error`
// "ORA-nnnnn: text"); the count; off.
void StartFailureCount(sqlite3* db);
void ArmFailure(sqlite3* db, char kind, std::int64_t n, bool all, const std::string& what, const std::string& error);
std::int64_t FailureCount(sqlite3* db, bool all);
void ClearFailures(sqlite3* db);

}  // namespace orv::db
