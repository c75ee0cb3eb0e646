#pragma once
// The save transaction of every save path: one guard, one rule.
//
//   Transaction t(db);   // starts a transaction when none is open, else joins the open one
//   ...writes...
//   t.Commit();          // commits what the guard started
//
// Any way out of the scope without Commit rolls back what the guard started (an exception on
// its way out keeps going; a failing rollback is swallowed so that it cannot hide it). Joining
// a caller's open transaction leaves it to the caller: Commit does nothing and a failure rolls
// nothing back, so the caller's own guard decides for the whole.
//
// Joined::EndedWithSave is the record form's protocol instead: the save ends whatever
// transaction is open, the caller's work included (commit on Commit, roll back on failure).
//
// Lock::AtFirstWrite (a TDatabase only) takes the write lock at the transaction's first
// statement that writes instead of at its start: the reads before it, a save's checks that may
// ask the user, hold nothing.
//
// Works on anything with InTransaction, StartTransaction, Commit and Rollback: a TDatabase
// (Transaction) or an engine session (BasicTransaction<db::Session>).

namespace orv::data {

class TDatabase;

enum class Joined {
  LeftToCaller,   // the caller's open transaction is the caller's to end
  EndedWithSave,  // the save commits or rolls back whatever is open
};

enum class Lock {
  AtStart,       // the write lock when the transaction starts
  AtFirstWrite,  // the write lock when its first statement that writes runs
};

template <class Db>
class BasicTransaction {
 public:
  explicit BasicTransaction(Db& db, Joined joined = Joined::LeftToCaller)
      : db_(db), started_(!db.InTransaction()), ends_(started_ || joined == Joined::EndedWithSave) {
    if (started_) db_.StartTransaction();
  }
  BasicTransaction(Db& db, Joined joined, Lock lock)
      : db_(db), started_(!db.InTransaction()), ends_(started_ || joined == Joined::EndedWithSave) {
    if (!started_) return;
    if (lock == Lock::AtFirstWrite) {
      db_.StartTransactionAtFirstWrite();
    } else {
      db_.StartTransaction();
    }
  }
  ~BasicTransaction() { Rollback(); }
  BasicTransaction(const BasicTransaction&) = delete;
  BasicTransaction& operator=(const BasicTransaction&) = delete;

  // Commits when this guard ends the transaction (see the file comment); afterwards the guard
  // does nothing more. A failing commit throws and the destructor rolls back.
  void Commit() {
    if (ends_ && db_.InTransaction()) db_.Commit();
    done_ = true;
  }
  // Rolls back now what the end of the scope would (for failure paths that must undo the
  // database before their own clean-up); never throws. Afterwards the guard does nothing more.
  void Rollback() noexcept {
    if (done_) return;
    done_ = true;
    if (!ends_) return;
    try {
      if (db_.InTransaction()) db_.Rollback();
    } catch (...) {
      // The failure that brought us here is the one to report.
    }
  }
  // True when this guard started the transaction (false: it joined the caller's).
  bool Started() const { return started_; }

 private:
  Db& db_;
  const bool started_;
  const bool ends_;
  bool done_ = false;
};

using Transaction = BasicTransaction<TDatabase>;

}  // namespace orv::data
