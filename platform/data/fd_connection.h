#pragma once
// The second data-access layer's names, as the payment-link client and one search dialog use
// them: a connection (TFDConnection) and its queries (TFDQuery). They are this layer's
// database object and query; what differs:
//
// - The connection's parameters are "Database" (the database file), "User_Name" and
//   "Password"; it connects through the same account check, in auto-commit.
// - A query is bound to its connection directly (SetConnection), not by alias.
// - A query writes its own changes when it has no update object: INSERT of the fields that
//   have a value, UPDATE of the fields whose value changed, DELETE, each on the update table
//   (UpdateOptions.UpdateTableName, else the first table after FROM) and only for fields that
//   are columns of it; rows are found by UpdateOptions.KeyFields ("A;B") at their old
//   values, or without key fields by every non-BLOB column's old value. Without cached
//   updates Post and Delete write at once.
// - ApplyUpdates(max_errors) reports a failure as a count instead of raising it: it returns
//   the number of records that failed (it stops at the first), keeps them pending, and
//   leaves the database's message in UpdateError().

#include <string>
#include <string_view>
#include <vector>

#include "platform/data/database.h"
#include "platform/data/query.h"

namespace orv::data {

class TFDConnection : public TDatabase {
 public:
  explicit TFDConnection(rtl::TComponent* owner = nullptr) : TDatabase(owner) {}
  explicit TFDConnection(TDBSession* session) : TDatabase(session) {}
  // Kept for the module descriptions: connections never drop here, and auto-commit is how
  // an own connection works.
  bool AutoReconnect = false;

 protected:
  std::string ConnectParam(std::string_view name) const override;
};

struct TFDUpdateOptions {
  std::string UpdateTableName;
  std::string KeyFields;
};

class TFDQuery : public TQuery {
 public:
  explicit TFDQuery(rtl::TComponent* owner = nullptr) : TQuery(owner) {}
  explicit TFDQuery(TDBSession* session) : TQuery(session) {}
  ~TFDQuery() override;

  TFDConnection* Connection() const;
  void SetConnection(TFDConnection* connection);
  TFDUpdateOptions UpdateOptions;

  bool CanModify() const override { return true; }
  using TDataSet::ApplyUpdates;
  int ApplyUpdates(int max_errors);
  const std::string& UpdateError() const { return update_error_; }

 protected:
  void InternalClose() override;
  void ApplyRecord(TUpdateKind kind) override;
  bool AppliesOnPost() const override { return true; }

 private:
  std::string UpdateTable() const;
  const std::vector<std::string>& TableColumns(const std::string& table);

  std::vector<std::string> columns_;  // of the update table, read once per opening
  std::string update_error_;
};

}  // namespace orv::data
