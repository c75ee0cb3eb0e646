#pragma once
// The database object (TDatabase), the registry that datasets find it in by its alias
// (TDBSession), and the base of the datasets that run on a database (TDBDataSet).
//
// A library creates one TDBSession and its TDatabase objects register in it; a dataset names
// its database by DatabaseName, looked up without regard to case ("Data_Base" and
// "data_base" are one database). A dataset may also be bound to a database object directly
// (SetDatabase), as the second data-access layer's queries are bound to their connection.
//
// Connections: a database object either borrows an open engine connection (SetHandle: the
// host's, attached without the after-connect event; detaching leaves it open) or opens one of
// its own with its parameters "SERVER NAME" (the database file), "USER NAME" and "PASSWORD",
// which the database side checks ("ORA-01017: invalid username/password; logon denied"). It
// connects on its own when Connected is set or when one of its datasets opens while it is
// neither attached nor connected, and then runs AfterConnect; a failure of AfterConnect undoes
// the connection. Its own connection works in auto-commit outside explicit transactions.
//
// Sessions, database objects and datasets are components. Which session a database object
// registers in, and which one a dataset looks its alias up in: the one given (constructor or
// SetSession), else the nearest owner (the owner, its owner, ...) that is a TDBSession or owns
// one directly. A database object takes the session when it is created (Create) or set; a
// dataset looks each time it opens.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/data/params.h"
#include "platform/db/session.h"
#include "platform/rtl/component.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/transactions.h"

namespace orv::data {

class TDatabase;
class TDBDataSet;

// The databases of one library by alias (the library creates one and hands it to its
// database objects and datasets). A database object unregisters when it goes; datasets must
// not outlive the session they were given.
class TDBSession : public rtl::TComponent {
 public:
  explicit TDBSession(rtl::TComponent* owner = nullptr) : rtl::TComponent(owner) {}
  ~TDBSession() override;

  // The session of component by the rule of the file comment (component itself, then its
  // owners, each being a session or owning one directly), or null.
  static TDBSession* Of(const rtl::TComponent* component);

  // The database whose DatabaseName is `name` without regard to case, or null.
  TDatabase* FindDatabase(std::string_view name) const;
  int DatabaseCount() const { return static_cast<int>(databases_.size()); }
  TDatabase& Databases(int index) const;

 private:
  friend class TDatabase;
  std::vector<TDatabase*> databases_;
};

using TDatabaseNotifyEvent = std::function<void(TDatabase& Sender)>;

// A connection of the library: it counts among the connections that may not hold a transaction
// while the program waits for its user (platform/rtl/transactions.h).
class TDatabase : public rtl::TComponent, public rtl::TTransactionHolder {
 public:
  // Registers in the owner's session (see the file comment) once created.
  explicit TDatabase(rtl::TComponent* owner = nullptr);
  // An unowned database object registered in session.
  explicit TDatabase(TDBSession* session);
  ~TDatabase() override;

  std::string DatabaseName;  // the alias datasets use
  std::string AliasName;
  std::string DriverName;
  std::string SessionName;
  bool LoginPrompt = false;  // no prompt is ever shown; kept for the form descriptions
  bool KeepConnection = true;

  TDBSession* Session() const { return session_; }
  // Moves the registration to session (null: none).
  void SetSession(TDBSession* session);

  // The parameter list ("NAME=value" lines). It changes only while not connected: SetParams
  // throws "Cannot perform this operation on an open database" otherwise.
  const rtl::TStringList& Params() const { return params_; }
  void SetParams(const rtl::TStringList& params);
  // Sets (or, with an empty value, removes) one parameter; the same rule as SetParams.
  void SetParamValue(std::string_view name, std::string_view value);

  bool Connected() const { return engine_ != nullptr; }
  // Connected = true opens the own connection (see the file comment); false closes it.
  void SetConnected(bool connected) { connected ? Open() : Close(); }
  void Open();
  // Closes the datasets, then drops the connection: an own one is closed (an open
  // transaction rolled back), a borrowed one is left open. Nothing when not connected.
  void Close();
  // The engine connection in use, or null.
  db::Handle* Handle() const;
  // Closes first when connected; then attaches to the open connection (no events), or stays
  // closed for null. Throws rtl::EDatabaseError for a connection the engine did not open.
  void SetHandle(db::Handle* handle);
  // Attached to a borrowed connection (not an own one).
  bool Attached() const { return engine_ && !engine_->owns_connection(); }

  // Transactions of the connection. InTransaction is false when not connected; the others
  // throw "Cannot perform this operation on a closed database" then. StartTransaction with
  // a transaction open throws; Commit and Rollback without one do nothing.
  bool InTransaction() const;
  // The write lock of a transaction is held (see StartTransactionAtFirstWrite).
  bool TransactionOpen() const override;
  std::string HolderName() const override;
  void StartTransaction();
  // A transaction whose write lock is taken only when its first statement that writes runs
  // (db::Session::MayWrite); the statements before it run as a reader's. For a save whose
  // checks read, and may ask the user, before it writes. InTransaction is true from here on,
  // TransactionOpen only from that first write.
  void StartTransactionAtFirstWrite();
  void Commit();
  void Rollback();
  // Starts a transaction (or joins the open one, which it then ends too), applies the cached
  // updates of each dataset, commits and marks them committed; on failure rolls back and
  // re-raises (the caches stay pending).
  void ApplyUpdates(const std::vector<TDataSet*>& datasets);

  // Runs one statement or block on the connection (connecting when needed); OUT binds are
  // read back into params. Returns the rows a DML statement touched.
  int Execute(std::string_view sql, TParams* params = nullptr);

  // The open datasets that run on this database.
  int DataSetCount() const;
  TDBDataSet& DataSets(int index) const;
  void CloseDataSets();

  TDatabaseNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

  // The engine session; throws "Cannot perform this operation on a closed database" when not
  // connected. For the datasets of this layer.
  db::Session& Engine() const;
  // The engine session to run sql on: a transaction waiting for its first write takes its
  // write lock first when sql may write. For the datasets of this layer.
  db::Session& EngineFor(std::string_view sql);

 protected:
  void AfterConstruction() override;
  // The value of one of the own connection's parameters by its name here ("SERVER NAME",
  // "USER NAME", "PASSWORD"); a connection with other parameter names maps them.
  virtual std::string ConnectParam(std::string_view name) const { return params_.Values(name); }
  void CheckInactive() const;

 private:
  friend class TDBSession;
  friend class TDBDataSet;
  void CheckActive() const;

  TDBSession* session_;
  rtl::TStringList params_;
  std::unique_ptr<db::Session> engine_;
  bool lock_pending_ = false;  // a transaction started, its write lock taken at the first write
  std::vector<TDBDataSet*> users_;  // datasets bound to this database
};

// A dataset that runs on a database object.
class TDBDataSet : public TDataSet {
 public:
  explicit TDBDataSet(rtl::TComponent* owner = nullptr) : TDataSet(owner), session_(nullptr) {}
  explicit TDBDataSet(TDBSession* session) : session_(session) {}
  ~TDBDataSet() override;

  // The alias of the database, resolved in the session each time the dataset opens or runs
  // a statement (unless a database object was set directly).
  std::string DatabaseName;
  // The session given, else the owners' (see the file comment).
  TDBSession* Session() const { return session_ ? session_ : TDBSession::Of(this); }
  void SetSession(TDBSession* session) { session_ = session; }

  // The database object in use: the one set directly, or the last one DatabaseName found.
  TDatabase* Database() const { return database_; }
  // Binds the dataset to a database object regardless of DatabaseName (null unbinds).
  void SetDatabase(TDatabase* database);

 protected:
  // The database for DatabaseName (or the one set), connected: an unattached, unconnected
  // database connects itself. Throws "Unknown database: <name>" when nothing matches.
  TDatabase& OpenDatabase();
  db::Session& Engine() { return OpenDatabase().Engine(); }
  db::Session& EngineFor(std::string_view sql) { return OpenDatabase().EngineFor(sql); }

 private:
  friend class TDatabase;
  void Bind(TDatabase* database);

  TDBSession* session_;
  TDatabase* database_ = nullptr;
  bool direct_ = false;
};

}  // namespace orv::data
