#include "platform/data/fields.h"

#include "platform/base/utf8.h"
#include "platform/data/dataset.h"
#include "platform/rtl/format.h"
#include "platform/rtl/resource_strings.h"

namespace orv::data {

namespace {

bool IsNullish(const rtl::Variant& v) { return v.IsNull() || v.IsEmpty(); }

// The first `chars` characters of a UTF-8 text.
std::string TruncateChars(std::string text, int chars) {
  if (chars <= 0) return text;
  text.resize(base::utf8::Offset(text, chars));
  return text;
}

}  // namespace

// ---- TField --------------------------------------------------------------------------------

TField::TField(TFieldType type, int size) : Size(size), type_(type) {}
TField::~TField() = default;

int TField::Index() const {
  if (!dataset_) return -1;
  for (int i = 0; i < dataset_->FieldCount(); ++i)
    if (&dataset_->Fields(i) == this) return i;
  return -1;
}

// A format changes what the controls show, not the data: they are told as after a change of
// the rows, so that a format an after-open handler sets reaches the texts already shown.
void TField::SetDisplayFormat(std::string format) {
  if (format == display_format_) return;
  display_format_ = std::move(format);
  if (dataset_ != nullptr && dataset_->Active()) dataset_->DataEvent(deDataSetChange);
}

void TField::SetEditFormat(std::string format) {
  if (format == edit_format_) return;
  edit_format_ = std::move(format);
  if (dataset_ != nullptr && dataset_->Active()) dataset_->DataEvent(deDataSetChange);
}

bool TField::CanModify() const {
  if (ReadOnly || !dataset_) return false;
  if (FieldKind == fkData) return dataset_->CanModify();
  return dataset_->State() == dsCalcFields;
}

namespace {
const rtl::Variant kNull = rtl::Variant::Null();
}  // namespace

const rtl::Variant& TField::Stored() const {
  if (!dataset_ || slot_ < 0) return kNull;
  const rtl::Variant* value = dataset_->ActiveValue(slot_);
  return value ? *value : kNull;
}

const rtl::Variant& TField::Value() const { return Stored(); }

bool TField::IsNull() const { return IsNullish(Stored()); }

void TField::SetValue(const rtl::Variant& value) {
  if (!dataset_) DatabaseError("Field '" + DisplayLabel() + "' has no dataset");
  dataset_->WriteField(*this, Coerce(value));
}

rtl::Variant TField::OldValue() const {
  return dataset_ ? dataset_->ReadOldValue(*this) : rtl::Variant::Null();
}

rtl::Variant TField::Coerce(const rtl::Variant& value) const {
  return IsNullish(value) ? rtl::Variant::Null() : value;
}

std::string TField::GetAsString() const { return rtl::VarToStr(Stored()); }
void TField::SetAsStringImpl(std::string_view value) {
  SetValue(value.empty() ? rtl::Variant::Null() : rtl::Variant(value));
}
double TField::GetAsFloat() const { return IsNull() ? 0 : Stored().AsDouble(); }
int TField::GetAsInteger() const { return IsNull() ? 0 : Stored().AsInteger(); }
std::int64_t TField::GetAsLargeInt() const { return IsNull() ? 0 : Stored().AsInt64(); }
rtl::TDateTime TField::GetAsDateTime() const { return IsNull() ? 0 : Stored().AsDateTime(); }
bool TField::GetAsBoolean() const { return IsNull() ? false : Stored().AsBoolean(); }
rtl::Currency TField::GetAsCurrency() const { return IsNull() ? rtl::Currency{} : Stored().AsCurrency(); }

std::string TField::Text() const {
  if (OnGetText) {
    std::string text;
    OnGetText(const_cast<TField&>(*this), text, false);
    return text;
  }
  return GetText(false);
}

std::string TField::DisplayText() const {
  if (OnGetText) {
    std::string text;
    OnGetText(const_cast<TField&>(*this), text, true);
    return text;
  }
  return GetText(true);
}

void TField::SetText(std::string_view text) {
  if (OnSetText)
    OnSetText(*this, std::string(text));
  else
    SetAsString(text);
}

// ---- text ----------------------------------------------------------------------------------

rtl::Variant TStringField::Coerce(const rtl::Variant& value) const {
  if (IsNullish(value)) return rtl::Variant::Null();
  std::string text = value.IsStr() ? value.StringRef() : rtl::VarToStr(value);
  if (text.empty()) return rtl::Variant::Null();
  return rtl::Variant(TruncateChars(std::move(text), Size));
}

std::string TStringField::GetAsString() const {
  const rtl::Variant& v = Stored();
  return v.IsStr() ? v.StringRef() : rtl::VarToStr(v);
}

void TStringField::SetAsStringImpl(std::string_view value) { SetValue(rtl::Variant(value)); }
double TStringField::GetAsFloat() const { return IsNull() ? 0 : rtl::StrToFloat(GetAsString()); }
void TStringField::SetAsFloatImpl(double value) { SetAsString(rtl::FloatToStr(value)); }
int TStringField::GetAsInteger() const { return IsNull() ? 0 : rtl::StrToInt(GetAsString()); }
void TStringField::SetAsIntegerImpl(int value) { SetAsString(rtl::IntToStr(value)); }
std::int64_t TStringField::GetAsLargeInt() const { return IsNull() ? 0 : rtl::StrToInt64(GetAsString()); }
rtl::TDateTime TStringField::GetAsDateTime() const {
  return IsNull() ? 0 : rtl::StrToDateTime(GetAsString());
}
void TStringField::SetAsDateTimeImpl(rtl::TDateTime value) { SetAsString(rtl::DateTimeToStr(value)); }

bool TStringField::GetAsBoolean() const {
  const std::string s = GetAsString();
  return !s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
}

void TStringField::SetAsBooleanImpl(bool value) { SetAsString(value ? "T" : "F"); }

// ---- numbers -------------------------------------------------------------------------------

void TNumericField::SetAsStringImpl(std::string_view value) {
  const std::string text = rtl::Trim(value);
  if (text.empty()) {
    Clear();
    return;
  }
  if (IsIntegerType(DataType()))
    SetValue(rtl::Variant(static_cast<long long>(rtl::StrToInt64(text))));
  else
    SetValue(rtl::Variant(rtl::StrToFloat(text)));
}

std::string TNumericField::GetText(bool display) const {
  if (IsNull()) return "";
  const std::string& format = (display || EditFormat().empty()) ? DisplayFormat() : EditFormat();
  if (format.empty()) return PlainText(display);
  return rtl::FormatFloat(format, AsFloat());
}

rtl::Variant TIntegerField::Coerce(const rtl::Variant& value) const {
  if (IsNullish(value)) return rtl::Variant::Null();
  return rtl::Variant(value.AsInteger());
}

rtl::Variant TSmallintField::Coerce(const rtl::Variant& value) const {
  if (IsNullish(value)) return rtl::Variant::Null();
  const int v = value.AsInteger();
  if (v < INT16_MIN || v > INT16_MAX)
    DatabaseError(rtl::FormatRes(rtl::ResString::FieldRange, {std::to_string(v), DisplayLabel(), "-32768", "32767"}));
  return rtl::Variant::FromSmallInt(static_cast<std::int16_t>(v));
}

rtl::Variant TLargeintField::Coerce(const rtl::Variant& value) const {
  if (IsNullish(value)) return rtl::Variant::Null();
  return rtl::Variant(static_cast<long long>(value.AsInt64()));
}

rtl::Variant TFloatField::Coerce(const rtl::Variant& value) const {
  if (IsNullish(value)) return rtl::Variant::Null();
  return rtl::Variant(value.AsDouble());
}

std::string TFloatField::PlainText(bool display) const {
  const rtl::FormatSettings& fs = rtl::ProcessFormatSettings();
  if (Currency)
    return rtl::FloatToStrF(AsFloat(), display ? rtl::ffCurrency : rtl::ffFixed, Precision,
                            fs.CurrencyDecimals);
  return rtl::FloatToStrF(AsFloat(), rtl::ffGeneral, Precision, 0);
}

rtl::Variant TBCDField::Coerce(const rtl::Variant& value) const {
  if (IsNullish(value)) return rtl::Variant::Null();
  return rtl::Variant(value.AsCurrency());
}

std::string TBCDField::GetAsString() const { return IsNull() ? "" : rtl::CurrToStr(AsCurrency()); }

std::string TBCDField::PlainText(bool display) const {
  if (Currency)
    return rtl::FloatToStrF(AsFloat(), display ? rtl::ffCurrency : rtl::ffFixed, 15,
                            rtl::ProcessFormatSettings().CurrencyDecimals);
  return GetAsString();
}

// ---- Booleans ------------------------------------------------------------------------------

namespace {

std::string BoolText(const std::string& display_values, bool value) {
  const std::size_t semi = display_values.find(';');
  if (semi == std::string::npos) return value ? display_values : "";
  return value ? display_values.substr(0, semi) : display_values.substr(semi + 1);
}

}  // namespace

rtl::Variant TBooleanField::Coerce(const rtl::Variant& value) const {
  if (IsNullish(value)) return rtl::Variant::Null();
  return rtl::Variant(value.AsBoolean());
}

std::string TBooleanField::GetAsString() const {
  return IsNull() ? "" : BoolText(DisplayValues, AsBoolean());
}

void TBooleanField::SetAsStringImpl(std::string_view value) {
  if (value.empty()) {
    Clear();
    return;
  }
  // A beginning of either text will do, as typed into a grid.
  for (bool b : {false, true}) {
    const std::string text = BoolText(DisplayValues, b);
    if (value.size() <= text.size() &&
        rtl::AnsiSameText(value, std::string_view(text).substr(0, value.size()))) {
      SetAsBoolean(b);
      return;
    }
  }
  DatabaseError(rtl::FormatRes(rtl::ResString::FieldBoolean, {value, DisplayLabel()}));
}

// ---- dates ---------------------------------------------------------------------------------

rtl::Variant TDateTimeField::Coerce(const rtl::Variant& value) const {
  if (IsNullish(value)) return rtl::Variant::Null();
  return rtl::Variant::FromDateTime(value.AsDateTime());
}

std::string TDateTimeField::GetAsString() const { return IsNull() ? "" : rtl::DateTimeToStr(AsDateTime()); }

void TDateTimeField::SetAsStringImpl(std::string_view value) {
  if (rtl::Trim(value).empty())
    Clear();
  else
    SetAsDateTime(rtl::StrToDateTime(value));
}

double TDateTimeField::GetAsFloat() const { return AsDateTime(); }

std::string TDateTimeField::GetText(bool display) const {
  if (IsNull()) return "";
  if (display && !DisplayFormat().empty()) return rtl::FormatDateTime(DisplayFormat(), AsDateTime());
  return GetAsString();
}

std::string TDateField::GetAsString() const { return IsNull() ? "" : rtl::DateToStr(AsDateTime()); }

void TDateField::SetAsStringImpl(std::string_view value) {
  if (rtl::Trim(value).empty())
    Clear();
  else
    SetAsDateTime(rtl::StrToDate(value));
}

std::string TTimeField::GetAsString() const { return IsNull() ? "" : rtl::TimeToStr(AsDateTime()); }

void TTimeField::SetAsStringImpl(std::string_view value) {
  if (rtl::Trim(value).empty())
    Clear();
  else
    SetAsDateTime(rtl::StrToTime(value));
}

// ---- BLOBs ---------------------------------------------------------------------------------

rtl::Variant TBlobField::Coerce(const rtl::Variant& value) const {
  if (IsNullish(value)) return rtl::Variant::Null();
  std::string bytes = value.IsStr() ? value.StringRef() : rtl::VarToStr(value);
  if (bytes.empty()) return rtl::Variant::Null();
  return rtl::Variant(std::move(bytes));
}

std::string TBlobField::GetText(bool) const {
  std::string name = FieldTypeName(DataType());
  if (!IsNull()) name = rtl::UpperCase(name);
  return "(" + name + ")";
}

int TBlobField::BlobSize() const {
  const rtl::Variant& v = Stored();
  return v.IsStr() ? static_cast<int>(v.StringRef().size()) : 0;
}

void TBlobField::SaveToStream(rtl::TStream& stream) const {
  const rtl::Variant& v = Stored();
  if (v.IsStr() && !v.StringRef().empty())
    stream.WriteBuffer(v.StringRef().data(), static_cast<std::int64_t>(v.StringRef().size()));
}

void TBlobField::LoadFromStream(rtl::TStream& stream) {
  rtl::TMemoryStream copy;
  copy.LoadFromStream(stream);
  SetValue(rtl::Variant(copy.Bytes()));
}

void TBlobField::SaveToFile(const std::string& path) const {
  rtl::TMemoryStream bytes;
  SaveToStream(bytes);
  bytes.SaveToFile(path);
}

void TBlobField::LoadFromFile(const std::string& path) {
  rtl::TMemoryStream bytes;
  bytes.LoadFromFile(path);
  SetValue(rtl::Variant(bytes.Bytes()));
}

// ---- factory and definitions ---------------------------------------------------------------

std::unique_ptr<TField> CreateField(TFieldType type, int size) {
  switch (type) {
    case ftString:
    case ftWideString:
    case ftUnknown:
      return std::make_unique<TStringField>(size);
    case ftFixedChar:
      return std::make_unique<TFixedCharField>(size);
    case ftSmallint:
      return std::make_unique<TSmallintField>();
    case ftInteger:
      return std::make_unique<TIntegerField>();
    case ftWord:
      return std::make_unique<TWordField>();
    case ftAutoInc:
      return std::make_unique<TAutoIncField>();
    case ftLargeint:
      return std::make_unique<TLargeintField>();
    case ftBoolean:
      return std::make_unique<TBooleanField>();
    case ftFloat:
      return std::make_unique<TFloatField>();
    case ftCurrency:
      return std::make_unique<TCurrencyField>();
    case ftBCD:
      return std::make_unique<TBCDField>(size > 0 ? size : 4);
    case ftDate:
      return std::make_unique<TDateField>();
    case ftTime:
      return std::make_unique<TTimeField>();
    case ftDateTime:
      return std::make_unique<TDateTimeField>();
    case ftBlob:
    case ftOraBlob:
      return std::make_unique<TBlobField>();
    case ftMemo:
    case ftOraClob:
      return std::make_unique<TMemoField>();
    case ftGraphic:
      return std::make_unique<TGraphicField>();
  }
  return std::make_unique<TStringField>(size);
}

const TFieldDef& TFieldDefs::Items(int index) const {
  CheckListIndex(index, Count());
  return items_[static_cast<std::size_t>(index)];
}

TFieldDef& TFieldDefs::Add(std::string name, TFieldType type, int size, bool required) {
  items_.push_back(TFieldDef{std::move(name), type, size, required});
  return items_.back();
}

int TFieldDefs::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameName(items_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

}  // namespace orv::data
