#pragma once
// Data-aware controls: edits, memo, label, check box, combo boxes, date edit, image and the
// navigator, each bound to one field (DataField) of the dataset behind a data source.
//
// Reading: a control shows its field's value whenever the dataset opens, moves or changes the
// field (an edit shows DisplayText, or Text while it has the focus). Writing: what the user
// types is kept in the control and written into the field with Text (SetText) when the
// control loses the focus and when the dataset posts; a value that does not convert throws
// from there and the focus stays. The user's first change puts the dataset into edit state
// (the source's AutoEdit); a control whose field cannot be changed (no open dataset, a
// dataset that cannot be modified, a read-only field or control) refuses the user's changes.
// Check boxes, combo boxes and lookup combos write their field as soon as the user chooses.
//
// The data source is an observer: freeing it unbinds the control.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/rtl/variant.h"
#include "platform/ui/edits.h"
#include "platform/ui/stdctrls.h"

namespace orv::ui {

// The link of a control to one field. The control gets DataChanged whenever it must show the
// field again and UpdateData when it must write its pending value.
class TFieldDataLink : public data::TDataLink {
 public:
  std::string FieldName;
  // The field of the open dataset named FieldName, or null.
  data::TField* Field() const;
  // The field exists and may be changed (dataset CanModify, field not read-only).
  bool CanModify() const;
  std::function<void()> OnDataChange;
  std::function<void()> OnUpdateData;

 protected:
  void ActiveChanged() override { Changed(); }
  void LayoutChanged() override { Changed(); }
  void RecordChanged(data::TField* field) override;
  void UpdateData() override {
    if (OnUpdateData) OnUpdateData();
  }

 private:
  void Changed() {
    if (OnDataChange) OnDataChange();
  }
};

// What every data-aware control adds: DataSource and DataField. The host control calls Bind
// once with itself, so that the source going unbinds it.
class TDBBinding {
 public:
  data::TDataSource* DataSource() const { return link_.DataSource(); }
  const std::string& DataField() const { return link_.FieldName; }
  data::TField* Field() const { return link_.Field(); }
  TFieldDataLink& DataLink() { return link_; }

 protected:
  TFieldDataLink link_;
};

// The shared text binding of TDBEdit, TDBMemo and TDBDateEdit over their edit base.
template <class Base>
class TDBTextEdit : public Base, public TDBBinding {
 public:
  explicit TDBTextEdit(TComponent* owner) : Base(owner) {
    link_.OnDataChange = [this] { ShowField(); };
    link_.OnUpdateData = [this] { WriteField(); };
  }
  void SetDataSource(data::TDataSource* source) {
    if (DataSource()) this->RemoveFreeNotification(DataSource());
    link_.SetDataSource(source);
    if (source) this->FreeNotification(source);
    ShowField();
  }
  void SetDataField(const std::string& name) {
    link_.FieldName = name;
    ShowField();
  }
  // Shows the field again, dropping what the user typed.
  void Reset() { ShowField(); }

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    Base::Notification(component, operation);
    if (operation == opRemove && static_cast<TComponent*>(DataSource()) == component) link_.SetDataSource(nullptr);
  }
  bool EditCanModify() override { return !this->ReadOnly && link_.CanModify() && link_.Edit(); }
  void DoEnter() override {
    if (!this->Modified) ShowField();
    Base::DoEnter();
  }
  bool DoExit() override {
    WriteField();
    if (!this->Modified) ShowField();
    return Base::DoExit();
  }

 private:
  void ShowField() {
    const data::TField* f = link_.Active() ? Field() : nullptr;
    reading_ = true;
    this->SetText(f ? (this->Focused() ? f->Text() : f->DisplayText()) : std::string());
    reading_ = false;
  }
  void WriteField() {
    if (reading_ || !this->Modified) return;
    data::TField* f = Field();
    if (!f || !link_.Editing()) return;
    reading_ = true;
    try {
      f->SetText(this->Text());
    } catch (...) {
      reading_ = false;
      throw;
    }
    reading_ = false;
    this->Modified = false;
  }
  bool reading_ = false;
};

class TDBEdit : public TDBTextEdit<TCustomEdit> {
 public:
  using TDBTextEdit::TDBTextEdit;
};

// Enter breaks the line in the text as in any memo; the field gets the lines joined with
// CR LF.
class TDBMemo : public TDBTextEdit<TMemo> {
 public:
  using TDBTextEdit::TDBTextEdit;
};

// The field's text typed in the short date format.
class TDBDateEdit : public TDBTextEdit<TDateEdit> {
 public:
  using TDBTextEdit::TDBTextEdit;
};

// A label showing its field's DisplayText as Caption.
class TDBText : public TLabel, public TDBBinding {
 public:
  explicit TDBText(TComponent* owner);
  void SetDataSource(data::TDataSource* source);
  void SetDataField(const std::string& name);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void ShowField();
};

// Checked exactly when the field's text equals ValueChecked (without regard to case; a
// Boolean field: when true); grayed for Null. The user's toggle writes ValueChecked or
// ValueUnchecked (a Boolean field: true or false) at once, before OnClick runs.
class TDBCheckBox : public TCheckBox, public TDBBinding {
 public:
  explicit TDBCheckBox(TComponent* owner);
  std::string ValueChecked = "True";
  std::string ValueUnchecked = "False";
  bool ReadOnly = false;
  void SetDataSource(data::TDataSource* source);
  void SetDataField(const std::string& name);

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void Toggle() override;

 private:
  void ShowField();
  bool reading_ = false;
};

// A radio group whose choice is its field's: button i stands for Values[i] (its caption, Items[i],
// when Values has no entry for it); a field value no button stands for shows no choice.
// Showing the field runs no OnClick; the user's choice writes the field (the dataset put into
// edit state) before OnClick runs, and is refused (the choice stays as it was) when the field
// cannot be changed.
class TDBRadioGroup : public TRadioGroup, public TDBBinding {
 public:
  explicit TDBRadioGroup(TComponent* owner);
  rtl::TStringList Values;
  bool ReadOnly = false;
  void SetDataSource(data::TDataSource* source);
  void SetDataField(const std::string& name);
  // The value the current choice stands for; empty without a choice.
  std::string Value() const;
  void Click() override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::string ValueOf(int index) const;
  void ShowField();
  bool reading_ = false;
};

// A combo box whose text is its field's. The user's choice (or typing) writes the field
// before OnChange runs, so the handler sees the new value in the dataset.
class TDBComboBox : public TComboBox, public TDBBinding {
 public:
  explicit TDBComboBox(TComponent* owner);
  bool ReadOnly = false;
  void SetDataSource(data::TDataSource* source);
  void SetDataField(const std::string& name);

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void Change() override;
  void DefaultKeyPress(char32_t key) override;

 private:
  void ShowField();
  bool reading_ = false;
};

// A choice among the rows of a list dataset (ListSource): the key (KeyField) is the value,
// the text shown is ListField of the row with that key. With DataSource and DataField set,
// KeyValue follows that field and the user's choice writes it; without, KeyValue stands alone.
// Whenever KeyValue changes (by code, the field or the user) the list dataset moves to the
// row with that key, when it has one, so handlers read the chosen row there.
class TDBLookupComboBox : public TWinControl, public TDBBinding {
 public:
  explicit TDBLookupComboBox(TComponent* owner);
  std::string KeyField;
  // The first of the ';'-separated names is the one shown.
  std::string ListField;
  bool ReadOnly = false;

  void SetDataSource(data::TDataSource* source);
  void SetDataField(const std::string& name);
  data::TDataSource* ListSource() const { return list_link_.DataSource(); }
  void SetListSource(data::TDataSource* source);

  const rtl::Variant& KeyValue() const { return key_value_; }
  // By code: no handler of the control runs and the field is not written.
  void SetKeyValue(const rtl::Variant& value);
  // ListField of the row whose key is KeyValue; empty when none.
  std::string Text() const;
  // The list as shown: ListField of every row of the list dataset.
  std::vector<std::string> ListItems() const;
  // The list row (index into ListItems) whose key is key, or -1.
  int IndexOfKey(const rtl::Variant& key) const;

  // The user chooses row index of the list: KeyValue takes its key, the field (when bound)
  // is written, then OnClick and OnCloseUp run. Nothing when the choice is refused (read-only,
  // the field cannot be changed) or index is out of the list.
  void UserSelect(int index);
  TNotifyEvent OnCloseUp;

  void Describe(TextView& view) const override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void ShowField();
  void LocateKey();
  data::TDataLink list_link_;
  rtl::Variant key_value_;
};

// A picture kept in a BLOB field. No pixels are decoded: the control holds the field's bytes.
class TDBImage : public TWinControl, public TDBBinding {
 public:
  explicit TDBImage(TComponent* owner);
  bool Stretch = false;
  bool Center = true;
  void SetDataSource(data::TDataSource* source);
  void SetDataField(const std::string& name);
  // The bytes of the field's value; empty for none.
  const std::string& Picture() const { return picture_; }
  void Describe(TextView& view) const override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void ShowField();
  std::string picture_;
};

enum class TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
using enum TNavigateBtn;
using TButtonSet = EnumSet<TNavigateBtn>;
using TNavClickEvent = std::function<void(TObject* Sender, TNavigateBtn Button)>;
// The button named so ("First", "Prior", "Next", "Last", "Insert", "Delete", "Edit", "Post",
// "Cancel", "Refresh"; without regard to case), or none.
std::optional<TNavigateBtn> NavigateBtnByName(std::string_view name);

// Buttons acting on the dataset of its source. A button is enabled as the dataset's state
// allows (moving needs rows and browse state, post and cancel need edit or insert state, ...).
class TDBNavigator : public TWinControl {
 public:
  explicit TDBNavigator(TComponent* owner);
  TButtonSet VisibleButtons{nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete,
                            nbEdit,  nbPost,  nbCancel, nbRefresh};
  // Delete asks "Delete record?" (confirmation, OK/Cancel) first.
  bool ConfirmDelete = true;
  data::TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(data::TDataSource* source);

  bool ButtonEnabled(TNavigateBtn button) const;
  // Runs BeforeAction (which may abort), the button's action, then OnClick. A hidden or
  // disabled button does nothing. Refresh closes and reopens the dataset at the same row.
  void BtnClick(TNavigateBtn button);
  TNavClickEvent BeforeAction;
  TNavClickEvent OnClick;

  void Describe(TextView& view) const override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  // A click on a button leaves the focus where it is (the navigator takes it only as a tab
  // stop), so a pending edit is written by the dataset's post, not by an exit.
  bool FocusOnClick() const override { return TabStop; }

 private:
  data::TDataLink link_;
};

// A grid of panels, one per visible record of its source's dataset, RowCount of them in view.
// The controls put into the grid (its children, at any depth) are the panel's template: they
// are the controls of the current record's panel, bound to the same source, and edit the
// current record as anywhere else; the other panels show the template's fields for their own
// record. The panels in view scroll as little as keeps the current record in view; a record
// being inserted takes the panel after the last. Up, Down, PgUp and PgDn move the dataset.
class TDBCtrlGrid : public TWinControl {
 public:
  explicit TDBCtrlGrid(TComponent* owner);
  ~TDBCtrlGrid() override;
  data::TDataSource* DataSource() const;
  void SetDataSource(data::TDataSource* source);
  int RowCount = 3;  // panels in view (at least one shows)

  // The current record's panel among those in view; -1 without an open dataset with records.
  int PanelIndex() const;
  // Moves the dataset (posting a pending record first) to the record of that panel in view;
  // a panel without record: nothing.
  void SetPanelIndex(int index);
  // The record (position among the dataset's visible rows, from 0) of the first panel in view.
  int TopRecord() const;

  // The template's data-aware controls, which each panel repeats.
  std::vector<const TControl*> TemplateControls() const;
  // The panels in view, top to bottom, each with the texts of the template's controls (the
  // current one's as its controls show them, what is typed included). An inserted record's
  // panel comes last.
  struct Panel {
    bool Current = false;
    std::vector<std::string> Texts;
  };
  std::vector<Panel> Panels() const;
  // One line per panel in view with the template's texts ("> " marks the current one; its
  // edits show what is typed); the template's controls follow as the grid's children.
  void Describe(TextView& view) const override;

 protected:
  void DefaultKeyDown(Word key, TShiftState shift) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  class Link;
  // The panels' records: how many, and the current one's position (-1: none).
  std::pair<int, int> Records() const;
  int Top(int count, int current) const;
  void Scrolled();
  std::unique_ptr<Link> link_;
  int top_ = 0;
};

namespace input {
// The user chooses a row of a lookup combo's list by its position, its list text (without
// regard to case) or its key (TDBLookupComboBox::UserSelect). Throws FrontEndError when no row
// matches, and as every action when the user cannot reach the control.
void SelectItem(TDBLookupComboBox& combo, int index);
void SelectText(TDBLookupComboBox& combo, std::string_view text);
void SelectKey(TDBLookupComboBox& combo, const rtl::Variant& key);
// The user presses a navigator button (BtnClick); refused for a hidden or disabled one.
void ClickButton(TDBNavigator& navigator, TNavigateBtn button);
// The user clicks a panel of a control grid outside its controls: the grid takes the focus
// (the focused control's exit writes its text), then the dataset moves there. Refused for a
// panel without record.
void ClickPanel(TDBCtrlGrid& grid, int panelIndex);
}  // namespace input

}  // namespace orv::ui
