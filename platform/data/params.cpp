#include "platform/data/params.h"

#include "platform/data/fields.h"
#include "platform/db/lexer.h"
#include "platform/rtl/exceptions.h"

namespace orv::data {

void TParam::SetValue(const rtl::Variant& value) {
  value_ = value.IsEmpty() ? rtl::Variant::Null() : value;
  if (DataType == ftUnknown) DataType = FieldTypeOf(value_);
  Bound = true;
}

void TParam::Clear() {
  value_ = rtl::Variant::Null();
  Bound = true;
}

std::string TParam::AsString() const { return rtl::VarToStr(value_); }
double TParam::AsFloat() const { return IsNull() ? 0 : value_.AsDouble(); }
int TParam::AsInteger() const { return IsNull() ? 0 : value_.AsInteger(); }
rtl::TDateTime TParam::AsDateTime() const { return IsNull() ? 0 : value_.AsDateTime(); }
bool TParam::AsBoolean() const { return IsNull() ? false : value_.AsBoolean(); }
rtl::Currency TParam::AsCurrency() const { return IsNull() ? rtl::Currency{} : value_.AsCurrency(); }

void TParam::SetAsString(std::string_view value) {
  DataType = ftString;
  SetValue(rtl::Variant(value));
}
void TParam::SetAsFloat(double value) {
  DataType = ftFloat;
  SetValue(rtl::Variant(value));
}
void TParam::SetAsInteger(int value) {
  DataType = ftInteger;
  SetValue(rtl::Variant(value));
}
void TParam::SetAsSmallInt(int value) {
  DataType = ftSmallint;
  SetValue(rtl::Variant::FromSmallInt(static_cast<std::int16_t>(value)));
}
void TParam::SetAsDateTime(rtl::TDateTime value) {
  DataType = ftDateTime;
  SetValue(rtl::Variant::FromDateTime(value));
}
void TParam::SetAsDate(rtl::TDateTime value) {
  DataType = ftDate;
  SetValue(rtl::Variant::FromDateTime(value));
}
void TParam::SetAsBoolean(bool value) {
  DataType = ftBoolean;
  SetValue(rtl::Variant(value));
}
void TParam::SetAsCurrency(rtl::Currency value) {
  DataType = ftCurrency;
  SetValue(rtl::Variant(value));
}
void TParam::SetAsMemo(std::string_view value) {
  DataType = ftMemo;
  SetValue(rtl::Variant(value));
}
void TParam::SetAsBlob(std::string_view bytes) {
  DataType = ftBlob;
  SetValue(rtl::Variant(bytes));
}

void TParam::LoadFromStream(rtl::TStream& stream, TFieldType blob_type) {
  rtl::TMemoryStream copy;
  stream.SetPosition(0);
  copy.CopyFrom(stream, stream.Size());
  DataType = blob_type;
  SetValue(rtl::Variant(copy.Bytes()));
}

void TParam::AssignField(const TField& field) { AssignFieldValue(field, field.Value()); }

void TParam::AssignFieldValue(const TField& field, const rtl::Variant& value) {
  DataType = field.DataType();
  SetValue(value);
}

void TParam::Assign(const TParam& other) {
  Name = other.Name;
  DataType = other.DataType;
  ParamType = other.ParamType;
  Bound = other.Bound;
  value_ = other.value_;
}

TParam& TParams::Items(int index) const {
  CheckListIndex(index, Count());
  return *items_[static_cast<std::size_t>(index)];
}

TParam* TParams::FindParam(std::string_view name) const {
  for (const auto& p : items_)
    if (SameName(p->Name, name)) return p.get();
  return nullptr;
}

TParam& TParams::ParamByName(std::string_view name) const {
  TParam* p = FindParam(name);
  if (!p) DatabaseError("Parameter '" + std::string(name) + "' not found");
  return *p;
}

TParam& TParams::CreateParam(TFieldType type, std::string name, TParamType param_type) {
  items_.push_back(std::make_unique<TParam>(std::move(name), type, param_type));
  return *items_.back();
}

void TParams::Assign(const TParams& other) {
  std::vector<std::unique_ptr<TParam>> copy;
  copy.reserve(other.items_.size());
  for (const auto& p : other.items_) {
    copy.push_back(std::make_unique<TParam>());
    copy.back()->Assign(*p);
  }
  items_ = std::move(copy);
}

void TParams::AssignValues(const TParams& other) {
  for (const auto& p : items_) {
    if (const TParam* o = other.FindParam(p->Name)) {
      std::string name = p->Name;
      p->Assign(*o);
      p->Name = std::move(name);
    }
  }
}

std::vector<std::string> TParams::BindNames(std::string_view sql) {
  std::vector<std::string> names;
  for (const db::Token& t : db::Tokenize(sql)) {
    if (t.kind != db::Tok::Bind) continue;
    // The name as written: the tokenizer upper-cases unquoted names.
    std::string name = t.quoted_bind ? t.text : std::string(sql.substr(t.begin + 1, t.end - t.begin - 1));
    bool seen = false;
    for (const std::string& n : names)
      if (SameName(n, name)) seen = true;
    if (!seen) names.push_back(std::move(name));
  }
  return names;
}

void TParams::ParseSQL(std::string_view sql) {
  std::vector<std::unique_ptr<TParam>> fresh;
  for (std::string& name : BindNames(sql)) {
    auto p = std::make_unique<TParam>();
    if (const TParam* old = FindParam(name)) p->Assign(*old);
    p->Name = std::move(name);
    fresh.push_back(std::move(p));
  }
  items_ = std::move(fresh);
}

db::Params TParams::ToEngine() const {
  db::Params out;
  for (const auto& p : items_) {
    db::ParamDir dir = db::ParamDir::In;
    if (p->ParamType == ptOutput || p->ParamType == ptResult) dir = db::ParamDir::Out;
    if (p->ParamType == ptInputOutput) dir = db::ParamDir::InOut;
    out.Set(p->Name, p->EngineValue(), dir);
  }
  return out;
}

void TParams::ReadBack(const db::Params& binds) {
  for (const auto& p : items_) {
    if (p->ParamType != ptOutput && p->ParamType != ptInputOutput && p->ParamType != ptResult) continue;
    const db::Param* b = binds.Find(p->Name);
    if (!b) continue;
    p->SetValue(FromEngine(b->value, p->DataType));
  }
}

}  // namespace orv::data
