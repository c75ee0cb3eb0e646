#pragma once
// Data types of fields and parameters, and the one place where values cross between this
// layer (rtl::Variant) and the engine (db::Value). Engine failures reach the system's code
// as rtl::EDatabaseError carrying the engine's Oracle text ("ORA-20001: ...").

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "platform/db/value.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"

namespace orv::data {

enum class TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftOraBlob,
  ftOraClob,
};
using enum TFieldType;

// The type's name as the class library writes it ("String", "Float", "DateTime", ...).
const char* FieldTypeName(TFieldType type);
bool IsBlobType(TFieldType type);     // Blob, Memo, Graphic, OraBlob, OraClob
bool IsTextType(TFieldType type);     // String, FixedChar, WideString, Memo, OraClob
bool IsIntegerType(TFieldType type);  // Smallint, Integer, Word, AutoInc, Largeint
bool IsFloatType(TFieldType type);    // Float, Currency, BCD
bool IsDateType(TFieldType type);     // Date, Time, DateTime

// The value as the engine binds it for a column or parameter of `type`: texts as texts (any
// other kind written as VarToStr writes it), numbers, dates as day numbers, Booleans as 1 or
// 0, BLOBs as their bytes. Null and Empty are Null. ftUnknown goes by the variant's own kind.
// Throws rtl::EVariantTypeCastError when the value does not convert (a text that is no
// number for a numeric type).
db::Value ToEngine(const rtl::Variant& value, TFieldType type);
// The engine's value as a field or parameter of `type` holds it (BLOB bytes as a String
// variant). Kinds that do not fit the type are kept as they came.
rtl::Variant FromEngine(const db::Value& value, TFieldType type);
// The type a variant's kind maps to (a parameter's type when its value is set untyped).
TFieldType FieldTypeOf(const rtl::Variant& value);

// Names of fields, parameters and databases compare without regard to ASCII case (and, for
// accented letters, as AnsiSameText does).
bool SameName(std::string_view a, std::string_view b);

// The names of a list such as "A;B" (blanks around each removed, empty ones dropped).
std::vector<std::string> SplitFieldNames(std::string_view names);

// Throws rtl::EListError "List index out of bounds (<index>)" unless 0 <= index < count.
void CheckListIndex(int index, int count);

// Raises rtl::EDatabaseError with the message prefixed by the component's name and ": " when
// the name is not empty, as the class library's DatabaseError does.
[[noreturn]] void DatabaseError(const std::string& message, std::string_view component = {});

// Runs an engine call; a db::DbError leaves it as rtl::EDatabaseError with the same Oracle
// text and code.
template <class F>
decltype(auto) CallEngine(F&& f) {
  try {
    return std::forward<F>(f)();
  } catch (const db::DbError& e) {
    throw rtl::EDatabaseError(e.what(), e.code());
  }
}

}  // namespace orv::data
