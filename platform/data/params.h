#pragma once
// Parameters of a statement (TParam, TParams): the bind variables of a query's SQL, of an
// update object's statements and of a stored procedure, each with a name, a data type, a
// direction and a value. Names compare without regard to case; a name that occurs several
// times in a statement is one parameter.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/data_types.h"
#include "platform/db/params.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"

namespace orv::data {

class TField;

enum class TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };
using enum TParamType;

class TParam {
 public:
  TParam() = default;
  TParam(std::string name, TFieldType type, TParamType param_type)
      : Name(std::move(name)), DataType(type), ParamType(param_type) {}

  std::string Name;  // as written in the statement, without the colon ("1" for :1)
  // How the value is bound: a text for ftString (the engine converts it where the column is
  // a number or a date, as Oracle does), a number for ftFloat and ftInteger, a day number for
  // ftDate and ftDateTime, bytes for ftBlob. ftUnknown binds by the value's own kind.
  TFieldType DataType = ftUnknown;
  TParamType ParamType = ptUnknown;
  // True once code gave the parameter a value (or cleared it). A detail query takes the
  // values of parameters that are not bound from its master's fields of the same name.
  bool Bound = false;

  const rtl::Variant& Value() const { return value_; }
  // Sets the value; the data type follows the value's kind while it is ftUnknown.
  void SetValue(const rtl::Variant& value);
  bool IsNull() const { return value_.IsNull() || value_.IsEmpty(); }
  // Null value, type kept.
  void Clear();

  // Readers give 0, "" or false for a Null value. Each writer also sets the data type.
  std::string AsString() const;
  void SetAsString(std::string_view value);
  double AsFloat() const;
  void SetAsFloat(double value);
  int AsInteger() const;
  void SetAsInteger(int value);
  void SetAsSmallInt(int value);
  rtl::TDateTime AsDateTime() const;
  void SetAsDateTime(rtl::TDateTime value);
  rtl::TDateTime AsDate() const { return AsDateTime(); }
  void SetAsDate(rtl::TDateTime value);
  bool AsBoolean() const;
  void SetAsBoolean(bool value);
  rtl::Currency AsCurrency() const;
  void SetAsCurrency(rtl::Currency value);
  std::string AsMemo() const { return AsString(); }
  void SetAsMemo(std::string_view value);
  std::string AsBlob() const { return AsString(); }
  void SetAsBlob(std::string_view bytes);
  // The stream's bytes from its start, bound as `blob_type` (ftBlob, ftOraBlob, ftMemo, ...).
  void LoadFromStream(rtl::TStream& stream, TFieldType blob_type);

  // The field's type and value (AssignField) or the field's type with another value.
  void AssignField(const TField& field);
  void AssignFieldValue(const TField& field, const rtl::Variant& value);
  // Name, type, direction, value and Bound of the other parameter.
  void Assign(const TParam& other);

  // The value as the engine binds it (see DataType).
  db::Value EngineValue() const { return ToEngine(value_, DataType); }

 private:
  rtl::Variant value_ = rtl::Variant::Null();
};

class TParams {
 public:
  TParams() = default;
  TParams(const TParams& other) { Assign(other); }
  TParams& operator=(const TParams& other) {
    if (this != &other) Assign(other);
    return *this;
  }

  int Count() const { return static_cast<int>(items_.size()); }
  // Position i (0-based); throws rtl::EListError "List index out of bounds (<i>)".
  TParam& Items(int index) const;
  TParam& operator[](int index) const { return Items(index); }
  // Throws rtl::EDatabaseError "Parameter '<name>' not found".
  TParam& ParamByName(std::string_view name) const;
  TParam* FindParam(std::string_view name) const;
  TParam& CreateParam(TFieldType type, std::string name, TParamType param_type);
  void Clear() { items_.clear(); }
  // Copies of every parameter of the other list.
  void Assign(const TParams& other);
  // For each parameter, the value, type and Bound of the other list's parameter of the same
  // name (others keep theirs).
  void AssignValues(const TParams& other);

  // Replaces the list by the bind variables of the statement in order of first occurrence
  // (texts, comments and PL/SQL's := are not binds), keeping the values of parameters that
  // were already there under the same name.
  void ParseSQL(std::string_view sql);
  // The bind names of a statement, as ParseSQL finds them.
  static std::vector<std::string> BindNames(std::string_view sql);

  // The list as engine binds; ptOutput and ptResult bind as OUT, ptInputOutput as IN OUT.
  db::Params ToEngine() const;
  // Takes back the values of OUT and IN OUT parameters after a block ran.
  void ReadBack(const db::Params& binds);

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<TParam>> items_;  // stable addresses: callers keep references
};

}  // namespace orv::data
