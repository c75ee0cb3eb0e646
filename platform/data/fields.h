#pragma once
// Fields of a dataset (TField and its typed kinds) and the field definitions a dataset is
// opened with (TFieldDef). A field reads and writes the dataset's active record: the current
// row in browse state, the edit buffer in edit and insert state. A field belongs to one
// dataset, which owns it: data fields of a query are made when it opens and freed when it
// closes; fields added by code before opening (calculated, lookup, or data fields with own
// settings) stay until the dataset goes.
//
// Reading a field gives Null (0, "" and false through the As... readers) when the dataset is
// closed or has no current record. Writing needs edit or insert state (calculated fields:
// inside OnCalcFields) and raises rtl::EDatabaseError "Dataset not in edit or insert mode"
// otherwise. Assigning the empty text through AsString or Text clears a field.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/data_types.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"

namespace orv::data {

class TDataSet;

enum class TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };
using enum TFieldKind;

class TField;
using TFieldNotifyEvent = std::function<void(TField& Sender)>;
using TFieldGetTextEvent = std::function<void(TField& Sender, std::string& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField& Sender, const std::string& Text)>;

class TField {
 public:
  virtual ~TField();
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  // Set before the dataset opens; FieldName binds a data field to the result column of that
  // name (without regard to case).
  std::string FieldName;
  TFieldKind FieldKind = fkData;
  // Characters of a text field (0: any length), bytes of others; data fields of a query take
  // the column's declared size.
  int Size = 0;
  bool ReadOnly = false;
  // Post refuses a record whose required field is Null: "Field '<name>' must have a value".
  bool Required = false;
  bool Visible = true;
  int DisplayWidth = 0;
  // Numeric fields: a FormatFloat mask; date-time fields: a FormatDateTime format. Other
  // kinds ignore them. DisplayText uses DisplayFormat; Text uses EditFormat when set. A
  // change while the dataset is open refreshes the controls that show the field.
  const std::string& DisplayFormat() const { return display_format_; }
  void SetDisplayFormat(std::string format);
  const std::string& EditFormat() const { return edit_format_; }
  void SetEditFormat(std::string format);
  std::string EditMask;  // kept for the edit controls; the field itself does not apply it
  int Tag = 0;

  // Lookup fields: the value is LookupResultField of the row of LookupDataSet whose
  // LookupKeyFields equal this dataset's KeyFields (names separated by ';').
  TDataSet* LookupDataSet = nullptr;
  std::string KeyFields;
  std::string LookupKeyFields;
  std::string LookupResultField;

  // OnValidate runs while a new value is being written (the field already reads the new
  // value); a throw keeps the old value. OnChange runs after the value was written.
  TFieldNotifyEvent OnValidate;
  TFieldNotifyEvent OnChange;
  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;

  // The label shown for the field: FieldName until one is set.
  const std::string& DisplayLabel() const { return display_label_.empty() ? FieldName : display_label_; }
  void SetDisplayLabel(std::string label) { display_label_ = std::move(label); }

  TFieldType DataType() const { return type_; }
  TDataSet* DataSet() const { return dataset_; }
  // 1-based column of a data field in the dataset's result; 0 for other kinds.
  int FieldNo() const { return field_no_; }
  // Position in the dataset's Fields.
  int Index() const;
  bool Calculated() const { return FieldKind == fkCalculated || FieldKind == fkInternalCalc; }
  bool Lookup() const { return FieldKind == fkLookup; }
  bool IsBlob() const { return IsBlobType(type_); }
  // Not read-only, a data field (or calculated inside OnCalcFields), and the dataset can be
  // modified.
  bool CanModify() const;

  // The value held (Null when there is none). The reference stays valid until the record or
  // the dataset changes; copy it to keep it.
  const rtl::Variant& Value() const;
  // Throws rtl::EVariantTypeCastError when the value does not convert to the field's kind.
  void SetValue(const rtl::Variant& value);
  bool IsNull() const;
  void Clear() { SetValue(rtl::Variant::Null()); }
  // The value before the record's pending change: in edit state the stored record's value,
  // with cached updates the value as read from the database until the updates are committed;
  // Null in insert state.
  rtl::Variant OldValue() const;
  // The value now (the edit buffer in edit and insert state).
  rtl::Variant NewValue() const { return Value(); }
  // Written since the record entered edit or insert state (reset by Post and Cancel).
  bool Modified() const { return modified_; }

  std::string AsString() const { return GetAsString(); }
  void SetAsString(std::string_view value) { SetAsStringImpl(value); }
  double AsFloat() const { return GetAsFloat(); }
  void SetAsFloat(double value) { SetAsFloatImpl(value); }
  int AsInteger() const { return GetAsInteger(); }
  void SetAsInteger(int value) { SetAsIntegerImpl(value); }
  std::int64_t AsLargeInt() const { return GetAsLargeInt(); }
  void SetAsLargeInt(std::int64_t value) { SetValue(rtl::Variant(static_cast<long long>(value))); }
  rtl::TDateTime AsDateTime() const { return GetAsDateTime(); }
  void SetAsDateTime(rtl::TDateTime value) { SetAsDateTimeImpl(value); }
  bool AsBoolean() const { return GetAsBoolean(); }
  void SetAsBoolean(bool value) { SetAsBooleanImpl(value); }
  rtl::Currency AsCurrency() const { return GetAsCurrency(); }
  void SetAsCurrency(rtl::Currency value) { SetValue(rtl::Variant(value)); }
  rtl::Variant AsVariant() const { return Value(); }
  void SetAsVariant(const rtl::Variant& value) { SetValue(value); }

  // The text for editing and for display (OnGetText first, then the formats); SetText runs
  // OnSetText when bound, else SetAsString.
  std::string Text() const;
  void SetText(std::string_view text);
  std::string DisplayText() const;

 protected:
  TField(TFieldType type, int size);

  // The stored form of an assigned value (Null and Empty are Null).
  virtual rtl::Variant Coerce(const rtl::Variant& value) const;
  virtual std::string GetAsString() const;
  virtual void SetAsStringImpl(std::string_view value);
  virtual double GetAsFloat() const;
  virtual void SetAsFloatImpl(double value) { SetValue(rtl::Variant(value)); }
  virtual int GetAsInteger() const;
  virtual void SetAsIntegerImpl(int value) { SetValue(rtl::Variant(value)); }
  virtual std::int64_t GetAsLargeInt() const;
  virtual rtl::TDateTime GetAsDateTime() const;
  virtual void SetAsDateTimeImpl(rtl::TDateTime value) { SetValue(rtl::Variant::FromDateTime(value)); }
  virtual bool GetAsBoolean() const;
  virtual void SetAsBooleanImpl(bool value) { SetValue(rtl::Variant(value)); }
  virtual rtl::Currency GetAsCurrency() const;
  // The text without OnGetText: display or edit form.
  virtual std::string GetText(bool display) const { return GetAsString(); }

  const rtl::Variant& Stored() const;

 private:
  friend class TDataSet;
  TDataSet* dataset_ = nullptr;
  TFieldType type_;
  int slot_ = -1;  // index in the dataset's record values
  int field_no_ = 0;
  bool dynamic_ = false;     // made by Open, freed by Close
  std::uint64_t order_ = 0;  // when it was added (persistent fields keep that order)
  bool modified_ = false;
  std::string display_label_;
  std::string display_format_;
  std::string edit_format_;
};

class TStringField : public TField {
 public:
  explicit TStringField(int size = 20) : TField(ftString, size) {}

 protected:
  TStringField(TFieldType type, int size) : TField(type, size) {}
  rtl::Variant Coerce(const rtl::Variant& value) const override;
  std::string GetAsString() const override;
  void SetAsStringImpl(std::string_view value) override;
  double GetAsFloat() const override;
  void SetAsFloatImpl(double value) override;
  int GetAsInteger() const override;
  void SetAsIntegerImpl(int value) override;
  std::int64_t GetAsLargeInt() const override;
  rtl::TDateTime GetAsDateTime() const override;
  void SetAsDateTimeImpl(rtl::TDateTime value) override;
  bool GetAsBoolean() const override;
  void SetAsBooleanImpl(bool value) override;
};

class TFixedCharField : public TStringField {
 public:
  explicit TFixedCharField(int size = 20) : TStringField(ftFixedChar, size) {}
};

// Numbers; DisplayFormat and EditFormat are FormatFloat masks.
class TNumericField : public TField {
 protected:
  using TField::TField;
  void SetAsStringImpl(std::string_view value) override;
  std::string GetText(bool display) const override;
  // The text without a format.
  virtual std::string PlainText(bool display) const { return GetAsString(); }
};

class TIntegerField : public TNumericField {
 public:
  TIntegerField() : TNumericField(ftInteger, 0) {}

 protected:
  TIntegerField(TFieldType type, int size) : TNumericField(type, size) {}
  rtl::Variant Coerce(const rtl::Variant& value) const override;
};
class TSmallintField : public TIntegerField {
 public:
  TSmallintField() : TIntegerField(ftSmallint, 0) {}

 protected:
  rtl::Variant Coerce(const rtl::Variant& value) const override;
};
class TWordField : public TIntegerField {
 public:
  TWordField() : TIntegerField(ftWord, 0) {}
};
class TAutoIncField : public TIntegerField {
 public:
  TAutoIncField() : TIntegerField(ftAutoInc, 0) {}
};
class TLargeintField : public TNumericField {
 public:
  TLargeintField() : TNumericField(ftLargeint, 0) {}

 protected:
  rtl::Variant Coerce(const rtl::Variant& value) const override;
};

class TFloatField : public TNumericField {
 public:
  TFloatField() : TNumericField(ftFloat, 0) {}
  int Precision = 15;     // significant digits of the unformatted text
  bool Currency = false;  // unformatted text as money (the settings' currency format)

 protected:
  TFloatField(TFieldType type, int size) : TNumericField(type, size) {}
  rtl::Variant Coerce(const rtl::Variant& value) const override;
  std::string PlainText(bool display) const override;
};
class TCurrencyField : public TFloatField {
 public:
  TCurrencyField() : TFloatField(ftCurrency, 0) { Currency = true; }
};
// Fixed-point numbers with four decimals, held as rtl::Currency.
class TBCDField : public TNumericField {
 public:
  explicit TBCDField(int size = 4) : TNumericField(ftBCD, size) {}
  bool Currency = false;

 protected:
  rtl::Variant Coerce(const rtl::Variant& value) const override;
  std::string GetAsString() const override;
  std::string PlainText(bool display) const override;
};

class TBooleanField : public TField {
 public:
  TBooleanField() : TField(ftBoolean, 0) {}
  // "text for true;text for false" used by AsString and accepted by SetAsString.
  std::string DisplayValues = "True;False";

 protected:
  rtl::Variant Coerce(const rtl::Variant& value) const override;
  std::string GetAsString() const override;
  void SetAsStringImpl(std::string_view value) override;
};

// Dates and times; DisplayFormat is a FormatDateTime format.
class TDateTimeField : public TField {
 public:
  TDateTimeField() : TField(ftDateTime, 0) {}

 protected:
  TDateTimeField(TFieldType type, int size) : TField(type, size) {}
  rtl::Variant Coerce(const rtl::Variant& value) const override;
  std::string GetAsString() const override;
  void SetAsStringImpl(std::string_view value) override;
  double GetAsFloat() const override;
  std::string GetText(bool display) const override;
};
class TDateField : public TDateTimeField {
 public:
  TDateField() : TDateTimeField(ftDate, 0) {}

 protected:
  std::string GetAsString() const override;
  void SetAsStringImpl(std::string_view value) override;
};
class TTimeField : public TDateTimeField {
 public:
  TTimeField() : TDateTimeField(ftTime, 0) {}

 protected:
  std::string GetAsString() const override;
  void SetAsStringImpl(std::string_view value) override;
};

// BLOB contents as bytes (AsString gives them unchanged).
class TBlobField : public TField {
 public:
  TBlobField() : TField(ftBlob, 0) {}

  int BlobSize() const;
  // Writes the contents (nothing for Null) at the stream's position.
  void SaveToStream(rtl::TStream& stream) const;
  // The stream's contents from its start become the value (empty: Null).
  void LoadFromStream(rtl::TStream& stream);
  void SaveToFile(const std::string& path) const;
  void LoadFromFile(const std::string& path);

 protected:
  explicit TBlobField(TFieldType type) : TField(type, 0) {}
  rtl::Variant Coerce(const rtl::Variant& value) const override;
  std::string GetText(bool display) const override;
};
class TMemoField : public TBlobField {
 public:
  TMemoField() : TBlobField(ftMemo) {}
};
class TGraphicField : public TBlobField {
 public:
  TGraphicField() : TBlobField(ftGraphic) {}
};

// A new field of the class the type stands for (TStringField for ftString, ...).
std::unique_ptr<TField> CreateField(TFieldType type, int size = 0);

struct TFieldDef {
  std::string Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  bool Required = false;
};

class TFieldDefs {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Throws rtl::EListError for an index out of range.
  const TFieldDef& Items(int index) const;
  const TFieldDef& operator[](int index) const { return Items(index); }
  TFieldDef& Add(std::string name, TFieldType type, int size = 0, bool required = false);
  // Position of the definition of that name (without regard to case), or -1.
  int IndexOf(std::string_view name) const;
  void Clear() { items_.clear(); }
  // For the dataset that fills the definitions while opening.
  TFieldDef& Mutable(int index) { return items_.at(static_cast<std::size_t>(index)); }

 private:
  std::vector<TFieldDef> items_;
};

}  // namespace orv::data
