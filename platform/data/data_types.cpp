#include "platform/data/data_types.h"

#include <cmath>
#include <limits>

#include "platform/rtl/format.h"

namespace orv::data {

const char* FieldTypeName(TFieldType type) {
  switch (type) {
    case ftUnknown:
      return "Unknown";
    case ftString:
      return "String";
    case ftSmallint:
      return "SmallInt";
    case ftInteger:
      return "Integer";
    case ftWord:
      return "Word";
    case ftBoolean:
      return "Boolean";
    case ftFloat:
      return "Float";
    case ftCurrency:
      return "Currency";
    case ftBCD:
      return "BCD";
    case ftDate:
      return "Date";
    case ftTime:
      return "Time";
    case ftDateTime:
      return "DateTime";
    case ftAutoInc:
      return "AutoInc";
    case ftBlob:
      return "Blob";
    case ftMemo:
      return "Memo";
    case ftGraphic:
      return "Graphic";
    case ftFixedChar:
      return "FixedChar";
    case ftWideString:
      return "WideString";
    case ftLargeint:
      return "LargeInt";
    case ftOraBlob:
      return "OraBlob";
    case ftOraClob:
      return "OraClob";
  }
  return "Unknown";
}

bool IsBlobType(TFieldType t) {
  return t == ftBlob || t == ftMemo || t == ftGraphic || t == ftOraBlob || t == ftOraClob;
}
bool IsTextType(TFieldType t) {
  return t == ftString || t == ftFixedChar || t == ftWideString || t == ftMemo || t == ftOraClob;
}
bool IsIntegerType(TFieldType t) {
  return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftLargeint;
}
bool IsFloatType(TFieldType t) { return t == ftFloat || t == ftCurrency || t == ftBCD; }
bool IsDateType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }

namespace {

db::BlobData BytesOf(const rtl::Variant& v) {
  const std::string text = v.IsStr() ? v.StringRef() : rtl::VarToStr(v);
  return db::BlobData(text.begin(), text.end());
}

rtl::Variant IntegerVariant(std::int64_t i, TFieldType type) {
  if (type == ftSmallint && i >= INT16_MIN && i <= INT16_MAX)
    return rtl::Variant::FromSmallInt(static_cast<std::int16_t>(i));
  if (type != ftLargeint && i >= INT32_MIN && i <= INT32_MAX) return rtl::Variant(static_cast<int>(i));
  return rtl::Variant(static_cast<long long>(i));
}

}  // namespace

db::Value ToEngine(const rtl::Variant& v, TFieldType type) {
  if (v.IsNull() || v.IsEmpty()) return db::Value::Null();
  if (type == ftUnknown) type = FieldTypeOf(v);
  switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftOraClob:
      return db::Value::Text(v.IsStr() ? v.StringRef() : rtl::VarToStr(v));
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
      return db::Value::Integer(v.AsInt64());
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      return db::Value::Float(v.AsDouble());
    case ftDate:
    case ftTime:
    case ftDateTime:
      return db::Value::Date(v.AsDateTime());
    case ftBoolean:
      return db::Value::Integer(v.AsBoolean() ? 1 : 0);
    case ftBlob:
    case ftGraphic:
    case ftOraBlob:
      return db::Value::Bytes(BytesOf(v));
    case ftUnknown:
      break;
  }
  return db::Value::Null();
}

rtl::Variant FromEngine(const db::Value& v, TFieldType type) {
  switch (v.kind()) {
    case db::Value::Kind::Null:
      return rtl::Variant::Null();
    case db::Value::Kind::Integer: {
      const std::int64_t i = v.as_integer();
      if (IsIntegerType(type)) return IntegerVariant(i, type);
      if (type == ftBoolean) return rtl::Variant(i != 0);
      if (IsDateType(type)) return rtl::Variant::FromDateTime(static_cast<double>(i));
      if (IsTextType(type)) return rtl::Variant(db::NumberToText(static_cast<double>(i)));
      return rtl::Variant(static_cast<double>(i));
    }
    case db::Value::Kind::Float: {
      const double d = v.as_double();
      if (IsIntegerType(type) && std::isfinite(d)) return IntegerVariant(rtl::Variant(d).AsInt64(), type);
      if (type == ftBoolean) return rtl::Variant(d != 0);
      if (IsDateType(type)) return rtl::Variant::FromDateTime(d);
      if (IsTextType(type)) return rtl::Variant(db::NumberToText(d));
      return rtl::Variant(d);
    }
    case db::Value::Kind::Text:
      return rtl::Variant(v.text_view());
    case db::Value::Kind::Date:
      return rtl::Variant::FromDateTime(v.as_date());
    case db::Value::Kind::Blob: {
      const db::BlobData& b = v.as_blob();
      return rtl::Variant(std::string(b.begin(), b.end()));
    }
  }
  return rtl::Variant::Null();
}

TFieldType FieldTypeOf(const rtl::Variant& v) {
  switch (v.Type()) {
    case rtl::varEmpty:
    case rtl::varNull:
      return ftUnknown;
    case rtl::varSmallInt:
      return ftSmallint;
    case rtl::varInteger:
    case rtl::varShortInt:
    case rtl::varByte:
      return ftInteger;
    case rtl::varWord:
      return ftWord;
    case rtl::varLongWord:
    case rtl::varInt64:
      return ftLargeint;
    case rtl::varSingle:
    case rtl::varDouble:
      return ftFloat;
    case rtl::varCurrency:
      return ftCurrency;
    case rtl::varDate:
      return ftDateTime;
    case rtl::varBoolean:
      return ftBoolean;
    case rtl::varString:
      return ftString;
  }
  return ftUnknown;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;
    if (x >= 0x80 || y >= 0x80) return rtl::AnsiSameText(a, b);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::vector<std::string> SplitFieldNames(std::string_view names) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= names.size()) {
    std::size_t end = names.find(';', start);
    if (end == std::string_view::npos) end = names.size();
    std::string name = rtl::Trim(names.substr(start, end - start));
    if (!name.empty()) out.push_back(std::move(name));
    start = end + 1;
  }
  return out;
}

void CheckListIndex(int index, int count) {
  if (index < 0 || index >= count)
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void DatabaseError(const std::string& message, std::string_view component) {
  if (component.empty()) throw rtl::EDatabaseError(message);
  throw rtl::EDatabaseError(std::string(component) + ": " + message);
}

}  // namespace orv::data
