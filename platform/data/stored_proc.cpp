#include "platform/data/stored_proc.h"

#include "platform/db/lexer.h"
#include "platform/db/routines.h"
#include "platform/rtl/format.h"

namespace orv::data {

namespace {

TFieldType TypeOfDeclared(const std::string& declared) {
  const std::string t = db::UpperAscii(declared);
  if (t.rfind("DATE", 0) == 0 || t.rfind("TIMESTAMP", 0) == 0) return ftDateTime;
  if (t.find("CHAR") != std::string::npos) return ftString;
  if (t.find("CLOB") != std::string::npos) return ftMemo;
  if (t.find("BLOB") != std::string::npos || t.rfind("RAW", 0) == 0) return ftBlob;
  if (t == "BOOLEAN") return ftBoolean;
  return ftFloat;
}

TParamType TypeOfMode(db::ParamDir mode) {
  switch (mode) {
    case db::ParamDir::In:
      return ptInput;
    case db::ParamDir::Out:
      return ptOutput;
    case db::ParamDir::InOut:
      return ptInputOutput;
  }
  return ptInput;
}

}  // namespace

TStoredProc::~TStoredProc() { CloseQuietly(); }

void TStoredProc::SetStoredProcName(std::string name) {
  name_ = std::move(name);
  prepared_ = false;
  params_.Clear();
}

void TStoredProc::Prepare() {
  TDatabase& database = OpenDatabase();
  const auto signature =
      CallEngine([&] { return database.Engine().DescribeRoutine(db::UpperAscii(rtl::Trim(name_))); });
  if (signature) {
    TParams described;
    if (signature->is_function)
      described.CreateParam(TypeOfDeclared(signature->return_type), "Result", ptResult);
    for (const db::RoutineParam& p : signature->params)
      described.CreateParam(TypeOfDeclared(p.type), p.name, TypeOfMode(p.mode));
    described.AssignValues(params_);
    params_ = described;
  }
  prepared_ = true;
}

void TStoredProc::ExecProc() {
  if (!prepared_) Prepare();
  TDatabase& database = OpenDatabase();
  std::string call;
  std::string result;
  for (const auto& p : params_) {
    if (p->ParamType == ptResult) {
      result = ":" + p->Name + " := ";
      continue;
    }
    call += (call.empty() ? "" : ", ") + p->Name + " => :" + p->Name;
  }
  const std::string block =
      "BEGIN " + result + rtl::Trim(name_) + (call.empty() ? "" : "(" + call + ")") + "; END;";
  db::Params binds = params_.ToEngine();
  CallEngine([&] { database.EngineFor(block).Execute(block, binds); });
  params_.ReadBack(binds);
}

void TStoredProc::InternalOpen() { DatabaseError("Cannot open a stored procedure; use ExecProc", Name()); }

}  // namespace orv::data
