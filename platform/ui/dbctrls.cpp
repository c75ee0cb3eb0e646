#include "platform/ui/dbctrls.h"

#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"

namespace orv::ui {

namespace {

bool Unbinds(const TDBBinding& binding, const TComponent* component, TOperation operation) {
  return operation == opRemove && static_cast<const TComponent*>(binding.DataSource()) == component;
}

// Moves the free notification from the old source to the new one.
void Rebind(TComponent& control, data::TDataLink& link, data::TDataSource* source) {
  if (link.DataSource()) control.RemoveFreeNotification(link.DataSource());
  link.SetDataSource(source);
  if (source) control.FreeNotification(source);
}

}  // namespace

// ---- TFieldDataLink -------------------------------------------------------------------------

data::TField* TFieldDataLink::Field() const {
  data::TDataSet* ds = DataSet();
  return ds && ds->Active() && !FieldName.empty() ? ds->FindField(FieldName) : nullptr;
}

bool TFieldDataLink::CanModify() const {
  const data::TField* f = Field();
  return f && !f->ReadOnly && DataSet()->CanModify();
}

void TFieldDataLink::RecordChanged(data::TField* field) {
  if (field == nullptr || field == Field()) Changed();
}

// ---- TDBText --------------------------------------------------------------------------------

TDBText::TDBText(TComponent* owner) : TLabel(owner) {
  AutoSize = false;
  link_.OnDataChange = [this] { ShowField(); };
}

void TDBText::SetDataSource(data::TDataSource* source) {
  Rebind(*this, link_, source);
  ShowField();
}

void TDBText::SetDataField(const std::string& name) {
  link_.FieldName = name;
  ShowField();
}

void TDBText::Notification(TComponent* component, TOperation operation) {
  TLabel::Notification(component, operation);
  if (Unbinds(*this, component, operation)) link_.SetDataSource(nullptr);
}

void TDBText::ShowField() {
  const data::TField* f = Field();
  Caption = f ? f->DisplayText() : std::string();
}

// ---- TDBCheckBox ----------------------------------------------------------------------------

TDBCheckBox::TDBCheckBox(TComponent* owner) : TCheckBox(owner) {
  link_.OnDataChange = [this] { ShowField(); };
}

void TDBCheckBox::SetDataSource(data::TDataSource* source) {
  Rebind(*this, link_, source);
  ShowField();
}

void TDBCheckBox::SetDataField(const std::string& name) {
  link_.FieldName = name;
  ShowField();
}

void TDBCheckBox::Notification(TComponent* component, TOperation operation) {
  TCheckBox::Notification(component, operation);
  if (Unbinds(*this, component, operation)) link_.SetDataSource(nullptr);
}

void TDBCheckBox::ShowField() {
  if (reading_) return;
  const data::TField* f = Field();
  TCheckBoxState state = cbUnchecked;
  if (f && f->IsNull()) {
    state = cbGrayed;
  } else if (f) {
    const bool checked = f->DataType() == data::ftBoolean ? f->AsBoolean() : rtl::SameText(f->AsString(), ValueChecked);
    state = checked ? cbChecked : cbUnchecked;
  }
  // SetState runs OnClick on a change; showing the field is no click.
  TNotifyEvent click = std::move(OnClick);
  SetState(state);
  OnClick = std::move(click);
}

void TDBCheckBox::Toggle() {
  if (ReadOnly || !link_.CanModify() || !link_.Edit()) return;
  TCheckBox::Toggle();
  data::TField* f = Field();
  reading_ = true;
  try {
    if (f->DataType() == data::ftBoolean)
      f->SetAsBoolean(Checked());
    else
      f->SetAsString(Checked() ? ValueChecked : ValueUnchecked);
  } catch (...) {
    reading_ = false;
    throw;
  }
  reading_ = false;
}

// ---- TDBComboBox ----------------------------------------------------------------------------

TDBComboBox::TDBComboBox(TComponent* owner) : TComboBox(owner) {
  link_.OnDataChange = [this] { ShowField(); };
}

void TDBComboBox::SetDataSource(data::TDataSource* source) {
  Rebind(*this, link_, source);
  ShowField();
}

void TDBComboBox::SetDataField(const std::string& name) {
  link_.FieldName = name;
  ShowField();
}

void TDBComboBox::Notification(TComponent* component, TOperation operation) {
  TComboBox::Notification(component, operation);
  if (Unbinds(*this, component, operation)) link_.SetDataSource(nullptr);
}

void TDBComboBox::ShowField() {
  if (reading_) return;
  const data::TField* f = Field();
  SetText(f ? f->Text() : std::string());
}

void TDBComboBox::DefaultKeyPress(char32_t key) {
  if (ReadOnly || !link_.CanModify()) return;
  TComboBox::DefaultKeyPress(key);
}

void TDBComboBox::Change() {
  if (!reading_) {
    if (ReadOnly || !link_.CanModify() || !link_.Edit()) {
      ShowField();  // the choice is refused
      return;
    }
    reading_ = true;
    try {
      Field()->SetText(Text());
    } catch (...) {
      reading_ = false;
      ShowField();
      throw;
    }
    reading_ = false;
  }
  TComboBox::Change();
}

// ---- TDBLookupComboBox ----------------------------------------------------------------------

namespace {

std::string FirstName(const std::string& names) { return names.substr(0, names.find(';')); }

}  // namespace

TDBLookupComboBox::TDBLookupComboBox(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  Color = clWindow;
  link_.OnDataChange = [this] { ShowField(); };
}

void TDBLookupComboBox::SetDataSource(data::TDataSource* source) {
  Rebind(*this, link_, source);
  ShowField();
}

void TDBLookupComboBox::SetDataField(const std::string& name) {
  link_.FieldName = name;
  ShowField();
}

void TDBLookupComboBox::SetListSource(data::TDataSource* source) { Rebind(*this, list_link_, source); }

void TDBLookupComboBox::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (Unbinds(*this, component, operation)) link_.SetDataSource(nullptr);
  if (operation == opRemove && static_cast<TComponent*>(list_link_.DataSource()) == component)
    list_link_.SetDataSource(nullptr);
}

void TDBLookupComboBox::ShowField() {
  if (const data::TField* f = Field()) key_value_ = f->Value();
}

void TDBLookupComboBox::SetKeyValue(const rtl::Variant& value) {
  key_value_ = value;
  PositionList();
}

void TDBLookupComboBox::PositionList() {
  data::TDataSet* list = list_link_.DataSet();
  if (!list || !list->Active() || KeyField.empty() || key_value_.IsNull() || key_value_.IsEmpty()) return;
  list->Locate(KeyField, key_value_);
}

std::string TDBLookupComboBox::Text() const {
  data::TDataSet* list = list_link_.DataSet();
  if (!list || !list->Active() || key_value_.IsNull() || key_value_.IsEmpty()) return {};
  return list->Lookup(KeyField, key_value_, FirstName(ListField)).AsString();
}

std::vector<std::string> TDBLookupComboBox::ListItems() const {
  std::vector<std::string> items;
  data::TDataSet* list = list_link_.DataSet();
  if (!list || !list->Active()) return items;
  const data::TField& shown = list->FieldByName(FirstName(ListField));
  list->ForEachRecord([&] { items.push_back(shown.DisplayText()); });
  return items;
}

void TDBLookupComboBox::UserSelect(int index) {
  data::TDataSet* list = list_link_.DataSet();
  if (ReadOnly || !list || !list->Active() || index < 0) return;
  const bool bound = DataSource() != nullptr && !DataField().empty();
  if (bound && (!link_.CanModify() || !link_.Edit())) return;
  const data::TField& key = list->FieldByName(KeyField);
  rtl::Variant chosen;
  bool found = false;
  int i = 0;
  list->ForEachRecord([&] {
    if (i++ == index) {
      chosen = key.Value();
      found = true;
    }
  });
  if (!found) return;
  key_value_ = chosen;
  PositionList();
  if (bound) Field()->SetValue(chosen);
  Click();
  if (OnCloseUp) OnCloseUp(this);
}

void TDBLookupComboBox::Describe(TextView& view) const {
  TWinControl::Describe(view);
  view.value = Text();
}

// ---- TDBImage -------------------------------------------------------------------------------

TDBImage::TDBImage(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  link_.OnDataChange = [this] { ShowField(); };
}

void TDBImage::SetDataSource(data::TDataSource* source) {
  Rebind(*this, link_, source);
  ShowField();
}

void TDBImage::SetDataField(const std::string& name) {
  link_.FieldName = name;
  ShowField();
}

void TDBImage::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (Unbinds(*this, component, operation)) link_.SetDataSource(nullptr);
}

void TDBImage::ShowField() {
  const data::TField* f = Field();
  picture_ = f && !f->IsNull() ? f->AsString() : std::string();
}

void TDBImage::Describe(TextView& view) const {
  TWinControl::Describe(view);
  view.value = picture_.empty() ? "(none)" : std::to_string(picture_.size()) + " bytes";
}

// ---- TDBNavigator ---------------------------------------------------------------------------

namespace {

const char* ButtonName(TNavigateBtn b) {
  static const char* const names[] = {"First", "Prior", "Next", "Last",   "Insert",
                                      "Delete", "Edit", "Post", "Cancel", "Refresh"};
  return names[static_cast<int>(b)];
}

constexpr TNavigateBtn kButtons[] = {nbFirst, nbPrior, nbNext, nbLast,   nbInsert,
                                     nbDelete, nbEdit, nbPost, nbCancel, nbRefresh};

}  // namespace

TDBNavigator::TDBNavigator(TComponent* owner) : TWinControl(owner) {}

void TDBNavigator::SetDataSource(data::TDataSource* source) { Rebind(*this, link_, source); }

void TDBNavigator::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && static_cast<TComponent*>(link_.DataSource()) == component) link_.SetDataSource(nullptr);
}

bool TDBNavigator::ButtonEnabled(TNavigateBtn button) const {
  data::TDataSet* ds = link_.DataSet();
  if (!Enabled() || !ds || !ds->Active()) return false;
  const bool editing = ds->State() == data::dsEdit || ds->State() == data::dsInsert;
  const bool rows = !ds->IsEmpty();
  switch (button) {
    case nbFirst:
    case nbPrior:
      return rows && !editing && !ds->Bof();
    case nbNext:
    case nbLast:
      return rows && !editing && !ds->Eof();
    case nbInsert:
      return ds->CanModify();
    case nbDelete:
      return rows && ds->CanModify();
    case nbEdit:
      return rows && !editing && ds->CanModify();
    case nbPost:
    case nbCancel:
      return editing;
    case nbRefresh:
      return !editing;
  }
  return false;
}

void TDBNavigator::BtnClick(TNavigateBtn button) {
  if (!VisibleButtons.Contains(button) || !ButtonEnabled(button)) return;
  if (BeforeAction) BeforeAction(this, button);
  data::TDataSet& ds = *link_.DataSet();
  switch (button) {
    case nbFirst:
      ds.First();
      break;
    case nbPrior:
      ds.Prior();
      break;
    case nbNext:
      ds.Next();
      break;
    case nbLast:
      ds.Last();
      break;
    case nbInsert:
      ds.Insert();
      break;
    case nbDelete:
      if (ConfirmDelete && MessageDlg("Delete record?", TMsgDlgType::mtConfirmation, mbOKCancel) != mrOk) return;
      ds.Delete();
      break;
    case nbEdit:
      ds.Edit();
      break;
    case nbPost:
      ds.Post();
      break;
    case nbCancel:
      ds.Cancel();
      break;
    case nbRefresh: {
      const int rec = ds.RecNo();
      ds.Close();
      ds.Open();
      ds.SetRecNo(rec);
      break;
    }
  }
  if (OnClick) OnClick(this, button);
}

void TDBNavigator::Describe(TextView& view) const {
  TWinControl::Describe(view);
  std::string line;
  for (TNavigateBtn b : kButtons) {
    if (!VisibleButtons.Contains(b)) continue;
    if (!line.empty()) line += ' ';
    line += ButtonEnabled(b) ? std::string(ButtonName(b)) : "(" + std::string(ButtonName(b)) + ")";
  }
  view.lines.push_back(line);
}

}  // namespace orv::ui
