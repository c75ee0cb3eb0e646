#pragma once
// TQuery: an Oracle SQL statement (or PL/SQL block) as lines, with its parameters, run on a
// database object. Open fetches every row of a SELECT into the dataset; ExecSQL runs any
// other statement or block and reads OUT binds back into the parameters.
//
// Changing the SQL closes the query and rebuilds the parameter list from the new text,
// keeping the values of parameters that keep their name.
//
// Field types of the result: NUMBER columns are ftFloat (whatever their scale), DATE columns
// ftDateTime, VARCHAR2 and CHAR ftString with their declared size, CLOB and LONG ftMemo, BLOB
// ftBlob; an expression without a declared type takes the kind of its first non-Null value
// (ftString when there is none).
//
// A query can be edited with cached updates on, or when it has an update object (which then
// runs on each Post and Delete). A query over an always-empty statement with an update object
// whose statements are only comments is an in-memory table of that layout.
//
// Master and detail: with DataSource set, parameters that code has not bound take the values
// of the master's current fields of the same name each time the query opens, and the query
// reopens whenever the master moves to another record.

#include <memory>
#include <string>
#include <string_view>

#include "platform/data/data_source.h"
#include "platform/data/database.h"
#include "platform/data/params.h"
#include "platform/rtl/strings.h"

namespace orv::data {

class TUpdateSQL;

class TQuery : public TDBDataSet {
 public:
  explicit TQuery(rtl::TComponent* owner = nullptr);
  // An unowned query on that session (a query made for one statement).
  explicit TQuery(TDBSession* session);
  ~TQuery() override;

  rtl::TStringList& SQL() { return sql_; }
  const rtl::TStringList& SQL() const { return sql_; }
  TParams& Params() { return params_; }
  int ParamCount() const { return params_.Count(); }
  // Throws rtl::EDatabaseError "Parameter '<name>' not found".
  TParam& ParamByName(std::string_view name) { return params_.ParamByName(name); }

  // Connects the database; the engine translates each distinct text once and keeps it.
  void Prepare();
  void UnPrepare() { prepared_ = false; }
  bool Prepared() const { return prepared_; }
  // Runs the statement (on a closed query). Throws "No SQL statement available" for an
  // empty text, the database's error otherwise.
  void ExecSQL();
  // Rows the last ExecSQL of a DML statement touched.
  int RowsAffected() const { return rows_affected_; }

  TUpdateSQL* UpdateObject() const { return update_object_; }
  // The update object writes the query's records; it and the query unhook from each other
  // when either goes.
  void SetUpdateObject(TUpdateSQL* update);

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* master);

  bool RequestLive = false;     // kept for the form descriptions; editing needs the above
  bool UniDirectional = false;  // kept; every row is fetched

  bool CanModify() const override;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  void InternalOpen() override;
  void ApplyRecord(TUpdateKind kind) override;
  bool AppliesOnPost() const override { return update_object_ != nullptr; }

 private:
  friend class TUpdateSQL;
  class MasterLink;
  void QueryChanged();
  void SetParamsFromMaster();
  void RefreshParams();
  std::string StatementText() const;

  rtl::TStringList sql_;
  TParams params_;
  bool prepared_ = false;
  int rows_affected_ = 0;
  TUpdateSQL* update_object_ = nullptr;
  std::unique_ptr<MasterLink> master_;
};

}  // namespace orv::data
