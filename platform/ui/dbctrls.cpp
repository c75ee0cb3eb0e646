/*
 * Connects visual controls to fields and records of a dataset. Each control holds a data link. For
 * the field controls, a data change reported through the link runs ShowField, and a user action
 * travels the other way: check that the field can be modified, put the record into edit, then
 * write the field. The reading_ flag in some of them keeps these two directions from feeding each
 * other. The navigator and the control grid work on the dataset itself, moving its cursor or
 * changing its state. The functions in the input namespace act as a user would, checking that an
 * action is possible before passing it on.
 */
#include "platform/ui/dbctrls.h"

#include <algorithm>

#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/input.h"

namespace orv::ui {

namespace {

// True when the component being removed is the source this binding uses. The source is cast to
// TComponent first so that both pointers are compared as the same type.
bool Unbinds(const TDBBinding& binding, const TComponent* component, TOperation operation) {
  return operation == opRemove && static_cast<const TComponent*>(binding.DataSource()) == component;
}

// Moves the free notification from the old source to the new one.
void Rebind(TComponent& control, data::TDataLink& link, data::TDataSource* source) {
  // The old source is read from the link, so this has to come before SetDataSource replaces it.
  // Either source may be null.
  if (link.DataSource()) control.RemoveFreeNotification(link.DataSource());
  link.SetDataSource(source);
  if (source) control.FreeNotification(source);
}

}  // namespace

// ---- TFieldDataLink -------------------------------------------------------------------------

data::TField* TFieldDataLink::Field() const {
  // The field is looked up by name on each call and no pointer is kept, so closing or reopening
  // the dataset leaves nothing stale here. The result is null without a dataset, on a closed one,
  // or with an empty name.
  data::TDataSet* ds = DataSet();
  return ds && ds->Active() && !FieldName.empty() ? ds->FindField(FieldName) : nullptr;
}

bool TFieldDataLink::CanModify() const {
  // A non-null field implies that DataSet() is non-null too, so the last operand may dereference
  // it. Callers rely on the same point: once this returns true, there is a field to write.
  const data::TField* f = Field();
  return f && !f->ReadOnly && DataSet()->CanModify();
}

// A null argument stands for the whole record and always counts as a change. Otherwise only the
// linked field does, so a write to another column does not redraw this control.
void TFieldDataLink::RecordChanged(data::TField* field) {
  if (field == nullptr || field == Field()) Changed();
}

// ---- TDBText --------------------------------------------------------------------------------

TDBText::TDBText(TComponent* owner) : TLabel(owner) {
  // The label keeps its size as the text changes from record to record.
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
  // The link is cleared directly, not through Rebind, because the source is going away and needs
  // no further notification calls.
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
  // Toggle sets reading_ while it writes the field. Taking the new state here at that moment would
  // let the base Toggle move the box a second time.
  if (reading_) return;
  const data::TField* f = Field();
  TCheckBoxState state = cbUnchecked;
  // Null is shown as grayed, while a missing field is shown as unchecked.
  if (f && f->IsNull()) {
    state = cbGrayed;
  } else if (f) {
    // A boolean field is read directly. For other types the text is compared with ValueChecked,
    // and whatever differs from it counts as unchecked, not just ValueUnchecked.
    const bool checked = f->DataType() == data::ftBoolean ? f->AsBoolean() : rtl::SameText(f->AsString(), ValueChecked);
    state = checked ? cbChecked : cbUnchecked;
  }
  // SetState runs OnClick on a change; showing the field is no click.
  TNotifyEvent click = std::move(OnClick);
  SetState(state);
  OnClick = std::move(click);
}

void TDBCheckBox::Toggle() {
  // CanModify comes before Edit so that a field that cannot be written does not put the record
  // into edit. A refused toggle leaves both box and field as they were.
  if (ReadOnly || !link_.CanModify() || !link_.Edit()) return;
  // The field takes the new state first, so that OnClick reads it there.
  const bool marca = State() != cbChecked && !(State() == cbUnchecked && AllowGrayed);
  // Not tested for null: CanModify has just found the field.
  data::TField* f = Field();
  reading_ = true;
  try {
    if (f->DataType() == data::ftBoolean)
      f->SetAsBoolean(marca);
    else
      f->SetAsString(marca ? ValueChecked : ValueUnchecked);
  } catch (...) {
    reading_ = false;
    // Passed on before the base Toggle runs, so a value the field rejects does not move the box.
    throw;
  }
  reading_ = false;
  TCheckBox::Toggle();
}

// ---- TDBRadioGroup -------------------------------------------------------------------------

TDBRadioGroup::TDBRadioGroup(TComponent* owner) : TRadioGroup(owner) {
  link_.OnDataChange = [this] { ShowField(); };
}

void TDBRadioGroup::SetDataSource(data::TDataSource* source) {
  Rebind(*this, link_, source);
  ShowField();
}

void TDBRadioGroup::SetDataField(const std::string& name) {
  link_.FieldName = name;
  ShowField();
}

void TDBRadioGroup::Notification(TComponent* component, TOperation operation) {
  TRadioGroup::Notification(component, operation);
  if (Unbinds(*this, component, operation)) link_.SetDataSource(nullptr);
}

// Gives the stored value of an item. Values may be shorter than Items, and the captions then fill
// in: with Items x, y and Values A, item 0 gives A and item 1 gives y. An index outside Items,
// such as -1 for no choice, gives an empty string.
std::string TDBRadioGroup::ValueOf(int index) const {
  if (index < 0 || index >= Items.Count()) return {};
  return index < Values.Count() ? Values[index] : Items[index];
}

std::string TDBRadioGroup::Value() const { return ValueOf(ItemIndex()); }

void TDBRadioGroup::ShowField() {
  const data::TField* f = Field();
  // Stays -1, no item selected, when there is no field, when it is null, or when its text matches
  // no item.
  int index = -1;
  if (f && !f->IsNull()) {
    const std::string v = f->AsString();
    for (int i = 0; i < Items.Count(); ++i)
      if (ValueOf(i) == v) {
        index = i;
        // With duplicate values the first item wins.
        break;
      }
  }
  // Click returns at once while this is set, so selecting the item that matches the field is not
  // taken for a user's choice and written back.
  reading_ = true;
  SetItemIndex(index);
  reading_ = false;
}

// Writes the chosen item's value to the field, then lets the base class report the click. If the
// field already holds that value, the record is not put into edit.
void TDBRadioGroup::Click() {
  if (reading_) return;
  data::TField* f = Field();
  // Taken before Edit, since a change reported by Edit runs ShowField, which moves the selection
  // back to the field's old value.
  const std::string chosen = Value();
  if (f == nullptr || f->AsString() != chosen) {
    if (ReadOnly || !link_.CanModify() || !link_.Edit()) {
      // The user's choice is already visible at this point, so a refusal has to put the field's
      // own item back.
      ShowField();
      return;
    }
    reading_ = true;
    try {
      Field()->SetAsString(chosen);
    } catch (...) {
      reading_ = false;
      // The field did not take the value, so the group returns to what the field holds before the
      // error goes on to the caller.
      ShowField();
      throw;
    }
    reading_ = false;
  }
  TRadioGroup::Click();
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
  // During the write in Change the text is left alone. Change shows the field itself once the
  // write is over.
  if (reading_) return;
  const data::TField* f = Field();
  // Uses Text, not DisplayText, because Change hands the same string back through SetText.
  SetText(f ? f->Text() : std::string());
}

void TDBComboBox::DefaultKeyPress(char32_t key) {
  // The key is dropped before the base class sees it, so a field that cannot be modified does not
  // get its shown text altered by typing.
  if (ReadOnly || !link_.CanModify()) return;
  TComboBox::DefaultKeyPress(key);
}

void TDBComboBox::Change() {
  if (!reading_) {
    // Taken before the record goes into edit: that change shows the field's old value again.
    const std::string chosen = Text();
    if (ReadOnly || !link_.CanModify() || !link_.Edit()) {
      ShowField();  // the choice is refused
      return;
    }
    reading_ = true;
    try {
      Field()->SetText(chosen);
    } catch (...) {
      reading_ = false;
      ShowField();
      throw;
    }
    reading_ = false;
    // Shows the text as the field now gives it, which may differ from what was typed or chosen.
    ShowField();
  }
  TComboBox::Change();
}

// ---- TDBLookupComboBox ----------------------------------------------------------------------

namespace {

// Takes the first of several names separated by semicolons: "NAME;CITY" gives "NAME". Without a
// semicolon, find returns npos and substr returns the whole string.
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

// Without a field the key is left alone, so a combo that is not bound keeps the value set through
// SetKeyValue or UserSelect.
void TDBLookupComboBox::ShowField() {
  if (const data::TField* f = Field()) {
    key_value_ = f->Value();
    LocateKey();
  }
}

void TDBLookupComboBox::SetKeyValue(const rtl::Variant& value) {
  key_value_ = value;
  LocateKey();
}

void TDBLookupComboBox::LocateKey() {
  data::TDataSet* list = list_link_.DataSet();
  if (!list || !list->Active() || KeyField.empty() || key_value_.IsNull() || key_value_.IsEmpty()) return;
  // The list's cursor moves only in browse state, so a list record being edited or inserted is not
  // left because of a change of key here. The key itself is already stored.
  if (list->State() == data::dsBrowse) list->Locate(KeyField, key_value_);
}

// Finds the position of the first list row with this key, or -1. Positions count rows in
// ForEachRecord order, as in ListItems and UserSelect, so an index from one can be used in the
// others.
int TDBLookupComboBox::IndexOfKey(const rtl::Variant& key) const {
  data::TDataSet* list = list_link_.DataSet();
  if (!list || !list->Active() || KeyField.empty()) return -1;
  const data::TField& k = list->FieldByName(KeyField);
  const std::string wanted = rtl::VarToStr(key);
  int found = -1;
  int i = 0;
  list->ForEachRecord([&] {
    // The reference k yields the value of whichever row is being visited. Keys are compared as
    // text, so a number 5 matches the string "5". Null keys are skipped, or they could match an
    // empty search key.
    if (found < 0 && !k.IsNull() && k.AsString() == wanted) found = i;
    ++i;
  });
  return found;
}

std::string TDBLookupComboBox::Text() const {
  data::TDataSet* list = list_link_.DataSet();
  if (!list || !list->Active() || key_value_.IsNull() || key_value_.IsEmpty()) return {};
  return rtl::VarToStr(list->Lookup(KeyField, key_value_, FirstName(ListField)));
}

std::vector<std::string> TDBLookupComboBox::ListItems() const {
  std::vector<std::string> items;
  data::TDataSet* list = list_link_.DataSet();
  if (!list || !list->Active()) return items;
  const data::TField& shown = list->FieldByName(FirstName(ListField));
  list->ForEachRecord([&] { items.push_back(shown.DisplayText()); });
  return items;
}

// Takes the row at this position as the user's choice: the key goes into the combo, then into the
// bound field, and the events follow. An unbound combo skips the field and just keeps the key.
void TDBLookupComboBox::UserSelect(int index) {
  data::TDataSet* list = list_link_.DataSet();
  if (ReadOnly || !list || !list->Active() || index < 0) return;
  const bool bound = DataSource() != nullptr && !DataField().empty();
  // Edit comes before the key is stored, because a change it reports runs ShowField, which sets
  // key_value_ back to the field's old value.
  if (bound && (!link_.CanModify() || !link_.Edit())) return;
  const data::TField& key = list->FieldByName(KeyField);
  rtl::Variant chosen;
  bool found = false;
  int i = 0;
  list->ForEachRecord([&] {
    // The walk visits each row to the end; the counter lets exactly one of them through. The value
    // is copied out here because the field reads another row afterwards.
    if (i++ == index) {
      chosen = key.Value();
      found = true;
    }
  });
  if (!found) return;
  key_value_ = chosen;
  LocateKey();
  if (bound) Field()->SetValue(chosen);
  // Handlers run last, when key, list position and field already agree on the new choice.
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
  // A null field, an empty one and a missing one all end as an empty string, which Describe shows
  // as "(none)".
  picture_ = f && !f->IsNull() ? f->AsString() : std::string();
}

void TDBImage::Describe(TextView& view) const {
  TWinControl::Describe(view);
  view.value = picture_.empty() ? "(none)" : std::to_string(picture_.size()) + " bytes";
}

// ---- TDBNavigator ---------------------------------------------------------------------------

namespace {

const char* ButtonName(TNavigateBtn b) {
  // Indexed by the enum's value, so the names must stay in the order of TNavigateBtn, starting at
  // zero. A new button needs an entry here and in kButtons.
  static const char* const names[] = {"First", "Prior", "Next", "Last",   "Insert",
                                      "Delete", "Edit", "Post", "Cancel", "Refresh"};
  return names[static_cast<int>(b)];
}

// The order in which Describe lists the buttons and NavigateBtnByName searches them.
constexpr TNavigateBtn kButtons[] = {nbFirst, nbPrior, nbNext, nbLast,   nbInsert,
                                     nbDelete, nbEdit, nbPost, nbCancel, nbRefresh};

}  // namespace

std::optional<TNavigateBtn> NavigateBtnByName(std::string_view name) {
  for (TNavigateBtn b : kButtons)
    if (rtl::SameText(ButtonName(b), name)) return b;
  return std::nullopt;
}

TDBNavigator::TDBNavigator(TComponent* owner) : TWinControl(owner) {}

void TDBNavigator::SetDataSource(data::TDataSource* source) { Rebind(*this, link_, source); }

void TDBNavigator::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && static_cast<TComponent*>(link_.DataSource()) == component) link_.SetDataSource(nullptr);
}

// Decides from the dataset's present state, with nothing cached. Moving needs a row and no pending
// edit, and stops at the matching end. Post and Cancel are the reverse and need an edit or insert
// in progress. Insert and Delete remain available during one.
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
      // Declining leaves without OnClick, although BeforeAction has already run. A handler for
      // BeforeAction therefore cannot assume that the action follows.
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
      // Closing loses the position, so the record number is taken first and set again after Open.
      // It is a position and not a key: if rows were added or removed meanwhile, it may be another
      // record.
      const int rec = ds.RecNo();
      ds.Close();
      ds.Open();
      ds.SetRecNo(rec);
      break;
    }
  }
  if (OnClick) OnClick(this, button);
}

// Adds one line with the visible buttons, the disabled ones in parentheses. An open, empty dataset
// that can be modified, in browse state, gives "(First) (Prior) (Next) (Last) Insert (Delete)
// (Edit) (Post) (Cancel) Refresh".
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

// ---- TDBCtrlGrid ----------------------------------------------------------------------------

class TDBCtrlGrid::Link : public data::TDataLink {
 public:
  explicit Link(TDBCtrlGrid& grid) : grid_(grid) {}

 protected:
  void ActiveChanged() override { grid_.Scrolled(); }
  void EditingChanged() override { grid_.Scrolled(); }
  void DataSetChanged() override { grid_.Scrolled(); }
  void DataSetScrolled(int) override { grid_.Scrolled(); }

 private:
  TDBCtrlGrid& grid_;
};

TDBCtrlGrid::TDBCtrlGrid(TComponent* owner) : TWinControl(owner), link_(std::make_unique<Link>(*this)) {
  TabStop = true;
}

// Defined here because destroying the unique_ptr needs the complete Link type, which only this
// file has.
TDBCtrlGrid::~TDBCtrlGrid() = default;

data::TDataSource* TDBCtrlGrid::DataSource() const { return link_->DataSource(); }

void TDBCtrlGrid::SetDataSource(data::TDataSource* source) {
  Rebind(*this, *link_, source);
  Scrolled();
}

void TDBCtrlGrid::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && static_cast<TComponent*>(link_->DataSource()) == component) {
    link_->SetDataSource(nullptr);
    top_ = 0;
  }
}

// Returns the number of records to show and the zero-based current one, or -1 for none. Record 3
// of 5 gives {5, 2}. A pending insert counts as one more record at the end, so with 5 stored it
// gives {6, 5}.
std::pair<int, int> TDBCtrlGrid::Records() const {
  data::TDataSet* ds = link_->DataSet();
  if (!ds || !ds->Active()) return {0, -1};
  const int rows = ds->RecordCount();
  if (ds->State() == data::dsInsert) return {rows + 1, rows};
  return {rows, rows > 0 ? ds->RecNo() - 1 : -1};
}

// Moves the stored top just far enough to show the current record. With RowCount 3, 10 records and
// top 0, current 4 gives 4 - 3 + 1 = 2, so records 2 to 4 show. The clamp then avoids blank panels
// at the end: a top of 9 becomes 7. A RowCount below 1 counts as 1.
int TDBCtrlGrid::Top(int count, int current) const {
  const int shown = std::max(1, RowCount);
  int top = top_;
  if (current >= 0 && current < top) top = current;
  if (current >= top + shown) top = current - shown + 1;
  return std::clamp(top, 0, std::max(0, count - shown));
}

void TDBCtrlGrid::Scrolled() {
  const auto [count, current] = Records();
  top_ = Top(count, current);
}

// Computes the top again without storing it, so the answer fits the dataset as it is now, even if
// top_ was set for another count.
int TDBCtrlGrid::TopRecord() const {
  const auto [count, current] = Records();
  return Top(count, current);
}

int TDBCtrlGrid::PanelIndex() const {
  const auto [count, current] = Records();
  return current < 0 ? -1 : current - Top(count, current);
}

void TDBCtrlGrid::SetPanelIndex(int index) {
  data::TDataSet* ds = link_->DataSet();
  const auto [count, current] = Records();
  int record = Top(count, current) + index;
  // Choosing the current record's own panel ends here, so it does not finish a pending edit or
  // insert.
  if (!ds || index < 0 || index >= std::max(1, RowCount) || record >= count || record == current) return;
  const bool inserting = ds->State() == data::dsInsert;
  const int before = ds->RecordCount();
  // Ends a pending edit or insert before moving, which can change the record count. Hence the
  // count and the state were read first, to compare afterwards.
  ds->CheckBrowseMode();
  // A posted insert stands where it went, before or after the panel's record.
  if (inserting && ds->RecordCount() > before && ds->RecNo() - 1 <= record) ++record;
  // SetRecNo counts from 1, the grid from 0.
  if (record < ds->RecordCount()) ds->SetRecNo(record + 1);
}

void TDBCtrlGrid::DefaultKeyDown(Word key, TShiftState shift) {
  data::TDataSet* ds = link_->DataSet();
  const int page = std::max(1, RowCount);
  // With a shift key held, these keys go to the base class like the rest. A page is as many
  // records as there are panels.
  if (ds && ds->Active() && shift.Empty()) {
    switch (key) {
      case VK_DOWN: ds->Next(); return;
      case VK_UP: ds->Prior(); return;
      case VK_NEXT: ds->MoveBy(page); return;
      case VK_PRIOR: ds->MoveBy(-page); return;
      default: break;
    }
  }
  TWinControl::DefaultKeyDown(key, shift);
}

namespace {

// Collects bound controls at every depth, a container before its children. The order sets the
// order of the texts in a panel. Controls without a field name are left out, but their children
// are still searched.
void Template(const TWinControl& container, std::vector<const TControl*>& out) {
  for (int i = 0; i < container.ControlCount(); ++i) {
    const TControl* c = container.Controls(i);
    if (auto* bound = dynamic_cast<const TDBBinding*>(c); bound && !bound->DataField().empty()) out.push_back(c);
    if (auto* inner = dynamic_cast<const TWinControl*>(c)) Template(*inner, out);
  }
}

// What the current panel's control shows now (an edit: what is typed).
std::string LiveText(const TControl& control) {
  if (auto* edit = dynamic_cast<const TCustomEdit*>(&control)) return edit->Text();
  if (auto* combo = dynamic_cast<const TComboBox*>(&control)) return combo->Text();
  // Only for controls found by Template: a reference cast throws std::bad_cast if the control is
  // no TDBBinding.
  const data::TField* f = dynamic_cast<const TDBBinding&>(control).Field();
  return f ? f->DisplayText() : std::string();
}

// Texts Smith and 12 give "> | Smith | 12 |" for the current panel; others start with two spaces,
// which keeps the columns in line.
std::string PanelLine(bool current, const std::vector<std::string>& texts) {
  std::string line = current ? "> |" : "  |";
  for (const std::string& t : texts) line += " " + t + " |";
  return line;
}

}  // namespace

std::vector<const TControl*> TDBCtrlGrid::TemplateControls() const {
  std::vector<const TControl*> controls;
  Template(*this, controls);
  return controls;
}

// Builds the texts of the visible panels. There is just one set of controls, so the current
// record's panel is read from them, and the other panels are read from the dataset's fields while
// it walks the rows.
std::vector<TDBCtrlGrid::Panel> TDBCtrlGrid::Panels() const {
  std::vector<Panel> panels;
  data::TDataSet* ds = link_->DataSet();
  if (!ds || !ds->Active()) return panels;
  const std::vector<const TControl*> controls = TemplateControls();
  const auto [count, current] = Records();
  const int top = Top(count, current);
  const int last = std::min(count, top + std::max(1, RowCount));
  std::vector<data::TField*> fields;
  for (const TControl* c : controls)
    fields.push_back(ds->FindField(dynamic_cast<const TDBBinding&>(*c).DataField()));
  const auto texts = [&](bool live) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < controls.size(); ++i)
      out.push_back(live ? LiveText(*controls[i]) : fields[i] ? fields[i]->DisplayText() : std::string());
    return out;
  };
  int record = 0;
  ds->ForEachRecord([&] {
    if (record >= top && record < last) panels.push_back({record == current, texts(record == current)});
    ++record;
  });
  // The row being inserted is numbered after the stored ones, so the walk does not reach that
  // number and its panel is added here. With 2 stored records and RowCount 3, it is the third
  // panel.
  if (ds->State() == data::dsInsert && current >= top && current < last) panels.push_back({true, texts(true)});
  return panels;
}

void TDBCtrlGrid::Describe(TextView& view) const {
  TWinControl::Describe(view);
  for (const Panel& p : Panels()) view.lines.push_back(PanelLine(p.Current, p.Texts));
}

namespace input {

void SelectItem(TDBLookupComboBox& combo, int index) {
  // UserSelect ignores an index outside the list without a word, so it is reported here first.
  if (index < 0 || index >= static_cast<int>(combo.ListItems().size()))
    Refuse("choose item " + std::to_string(index) + " in", combo, "no such item");
  ActOn(combo, "choose in", [&] { combo.UserSelect(index); });
}

void SelectText(TDBLookupComboBox& combo, std::string_view text) {
  const std::vector<std::string> items = combo.ListItems();
  // If several rows show the same text, the first is chosen. SelectKey can tell such rows apart.
  auto at = std::find_if(items.begin(), items.end(), [&](const std::string& i) { return rtl::AnsiSameText(i, text); });
  if (at == items.end()) Refuse("choose \"" + std::string(text) + "\" in", combo, "no such item");
  SelectItem(combo, static_cast<int>(at - items.begin()));
}

void SelectKey(TDBLookupComboBox& combo, const rtl::Variant& key) {
  const int index = combo.IndexOfKey(key);
  if (index < 0) Refuse("choose the key " + rtl::VarToStr(key) + " in", combo, "no such row");
  SelectItem(combo, index);
}

void ClickButton(TDBNavigator& navigator, TNavigateBtn button) {
  const std::string what = std::string("click ") + ButtonName(button) + " of";
  // BtnClick makes the same two tests but simply returns. Here each has its own reason to report.
  if (!navigator.VisibleButtons.Contains(button)) Refuse(what, navigator, "the button is hidden");
  if (!navigator.ButtonEnabled(button)) Refuse(what, navigator, "the button is disabled");
  ActOn(navigator, what, [&] { navigator.BtnClick(button); });
}

void ClickPanel(TDBCtrlGrid& grid, int panelIndex) {
  const auto what = "click panel " + std::to_string(panelIndex) + " of";
  const int shown = std::max(1, grid.RowCount);
  data::TDataSet* ds = grid.DataSource() ? grid.DataSource()->DataSet() : nullptr;
  const int records = ds && ds->Active() ? ds->RecordCount() : 0;
  // A panel can lie within RowCount and still be blank: with 2 records, RowCount 3 and top 0,
  // panel 2 gives 0 + 2 >= 2 and is refused.
  if (panelIndex < 0 || panelIndex >= shown || grid.TopRecord() + panelIndex >= records)
    Refuse(what, grid, "the panel shows no record");
  ActOn(grid, what, [&] { grid.SetPanelIndex(panelIndex); });
}

}  // namespace input

}  // namespace orv::ui
