#pragma once
// TStoredProc: a package procedure or function of the database, called by name with its
// parameters in, out and in out. The routine belongs to the database side; the engine runs
// the call as an anonymous block on the procedure's database.

#include <string>
#include <string_view>

#include "platform/data/database.h"
#include "platform/data/params.h"

namespace orv::data {

class TStoredProc : public TDBDataSet {
 public:
  explicit TStoredProc(rtl::TComponent* owner = nullptr) : TDBDataSet(owner) {}
  explicit TStoredProc(TDBSession* session) : TDBDataSet(session) {}
  ~TStoredProc() override;

  const std::string& StoredProcName() const { return name_; }
  // A new name unprepares the procedure and empties the parameter list.
  void SetStoredProcName(std::string name);

  TParams& Params() { return params_; }
  int ParamCount() const { return params_.Count(); }
  TParam& ParamByName(std::string_view name) { return params_.ParamByName(name); }

  // Describes the routine on the database: one parameter per declared argument, in declared
  // order, with the declared name, type (NUMBER ftFloat, VARCHAR2 ftString, DATE ftDateTime,
  // BLOB ftBlob, CLOB ftMemo, BOOLEAN ftBoolean) and direction; a function's value comes
  // first as the ptResult parameter "Result". Values already set under the same names are
  // kept. A routine the database does not describe keeps the parameters made by code.
  void Prepare();
  void UnPrepare() { prepared_ = false; }
  bool Prepared() const { return prepared_; }
  // Calls the routine (preparing it first when needed) passing every parameter by name;
  // ptOutput, ptInputOutput and ptResult values are read back. Throws rtl::EDatabaseError
  // with the database's error.
  void ExecProc();

 protected:
  // A procedure has no rows to open.
  void InternalOpen() override;

 private:
  std::string name_;
  TParams params_;
  bool prepared_ = false;
};

}  // namespace orv::data
