#include "platform/ui/testing/scripted_user.h"

#include <gtest/gtest.h>

#include "platform/rtl/format.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/edits.h"
#include "platform/ui/grids.h"
#include "platform/ui/input.h"
#include "platform/ui/menus.h"
#include "platform/ui/render.h"
#include "platform/ui/stdctrls.h"

namespace orv::ui::testing {

namespace {

std::string NameOf(const TComponent& c) { return c.Name().empty() ? "<unnamed>" : c.Name(); }

bool BoxMatches(const BoxMatch& match, const MessageBoxInfo& box) {
  if (match.contains ? box.Text.find(match.text) == std::string::npos : box.Text != match.text) return false;
  if (match.kind && *match.kind != box.Kind) return false;
  if (match.caption && *match.caption != box.Caption) return false;
  if (match.buttons && *match.buttons != box.Buttons) return false;
  return true;
}

}  // namespace

// --- FormUser ----------------------------------------------------------------------------

TComponent* FormUser::Find(std::string_view name) const { return input::FindByName(*form_, name); }

void FormUser::NotFound(std::string_view name, const char* type) const {
  TComponent* found = Find(name);
  std::string why =
      found == nullptr ? "there is no component " + std::string(name)
                       : std::string(name) + " is a " + found->ClassName() + ", not the kind the script uses";
  user_->Fail("On " + NameOf(*form_) + ": " + why + " (" + type + ")\n" + RenderText(*form_));
}

FormUser& FormUser::Act(const std::function<void()>& action) {
  try {
    action();
  } catch (const ScriptFailure&) {
    throw;
  } catch (const FrontEndError& e) {
    user_->Fail(std::string(e.what()) + "\n" + RenderText(*form_));
  }
  return *this;
}

FormUser& FormUser::Click(std::string_view control) {
  auto& c = Get<TControl>(control);
  return Act([&] { input::Click(c); });
}

FormUser& FormUser::DoubleClick(std::string_view control) {
  auto& c = Get<TControl>(control);
  return Act([&] { input::DoubleClick(c); });
}

FormUser& FormUser::Focus(std::string_view control) {
  auto& c = Get<TWinControl>(control);
  return Act([&] { input::Focus(c); });
}

FormUser& FormUser::Type(std::string_view control, std::string_view text) {
  auto& c = Get<TWinControl>(control);
  auto* edit = dynamic_cast<TCustomEdit*>(&c);
  auto* combo = dynamic_cast<TComboBox*>(&c);
  if (edit == nullptr && (combo == nullptr || combo->Style == csDropDownList)) {
    user_->Fail("On " + NameOf(*form_) + ": " + std::string(control) + " (" + c.ClassName() +
                ") cannot be typed into\n" + RenderText(*form_));
  }
  return Act([&] {
    input::Focus(c);
    if (!c.Focused()) return;
    if (edit != nullptr) edit->SelectAll();
    if (combo != nullptr) combo->SetText("");
    input::TypeText(*form_, text);
  });
}

FormUser& FormUser::TypeKeys(std::string_view text) {
  return Act([&] { input::TypeText(*form_, text); });
}

FormUser& FormUser::Leave() {
  return Act([&] { input::PressKey(*form_, VK_TAB); });
}

FormUser& FormUser::Press(Word key, TShiftState shift) {
  return Act([&] { input::PressKey(*form_, key, shift); });
}

FormUser& FormUser::Check(std::string_view control, bool checked) {
  TComponent* component = Find(control);
  if (auto* box = dynamic_cast<TCheckBox*>(component)) {
    if (box->Checked() != checked) Act([&] { input::Click(*box); });
    return *this;
  }
  if (auto* radio = dynamic_cast<TRadioButton*>(component)) {
    if (!checked && radio->Checked()) {
      user_->Fail("On " + NameOf(*form_) +
                  ": a radio button cannot be unchecked by clicking it: " + std::string(control));
    }
    if (checked && !radio->Checked()) Act([&] { input::Click(*radio); });
    return *this;
  }
  NotFound(control, "TCheckBox or TRadioButton");
}

FormUser& FormUser::Select(std::string_view control, std::string_view item) {
  TComponent* component = Find(control);
  if (auto* combo = dynamic_cast<TComboBox*>(component))
    return Act([&] { input::SelectText(*combo, item); });
  if (auto* group = dynamic_cast<TRadioGroup*>(component))
    return Act([&] { input::SelectText(*group, item); });
  if (auto* lookup = dynamic_cast<TDBLookupComboBox*>(component))
    return Act([&] { input::SelectText(*lookup, item); });
  NotFound(control, "TComboBox, TRadioGroup or TDBLookupComboBox");
}

FormUser& FormUser::Select(std::string_view control, int index) {
  TComponent* component = Find(control);
  if (auto* combo = dynamic_cast<TComboBox*>(component))
    return Act([&] { input::SelectItem(*combo, index); });
  if (auto* group = dynamic_cast<TRadioGroup*>(component))
    return Act([&] { input::SelectItem(*group, index); });
  if (auto* lookup = dynamic_cast<TDBLookupComboBox*>(component))
    return Act([&] { input::SelectItem(*lookup, index); });
  NotFound(control, "TComboBox, TRadioGroup or TDBLookupComboBox");
}

FormUser& FormUser::SelectKey(std::string_view control, const rtl::Variant& key) {
  auto& lookup = Get<TDBLookupComboBox>(control);
  return Act([&] { input::SelectKey(lookup, key); });
}

FormUser& FormUser::ChooseMenu(std::string_view item) {
  auto& menu_item = Get<TMenuItem>(item);
  return Act([&] { input::ChooseMenuItem(menu_item); });
}

FormUser& FormUser::SelectTab(std::string_view page_control, std::string_view sheet) {
  auto& control = Get<TPageControl>(page_control);
  auto& page = Get<TTabSheet>(sheet);
  return Act([&] { input::SelectTab(control, page); });
}

FormUser& FormUser::SelectCell(std::string_view grid, int col, int row) {
  auto& g = Get<TCustomGrid>(grid);
  return Act([&] { input::SelectCell(g, col, row); });
}

FormUser& FormUser::PickDate(std::string_view picker, rtl::TDateTime value) {
  auto& p = Get<TDateTimePicker>(picker);
  return Act([&] { input::ChangeDate(p, value); });
}

TcxGridDBColumn* FormUser::ColumnOf(TcxCustomGridTableView& view, std::string_view column) const {
  if (column.empty()) return nullptr;
  TcxGridDBColumn* c = view.ColumnByName(column);
  if (c == nullptr)
    user_->Fail("On " + NameOf(*form_) + ": " + view.Name() + " has no column " + std::string(column) + "\n" +
                RenderText(*form_));
  return c;
}

FormUser& FormUser::ClickCell(std::string_view view, int row, std::string_view column, TShiftState shift) {
  auto& v = Get<TcxCustomGridTableView>(view);
  TcxGridDBColumn* c = ColumnOf(v, column);
  return Act([&] { input::ClickCell(v, row, c, shift); });
}

FormUser& FormUser::DoubleClickCell(std::string_view view, int row, std::string_view column) {
  auto& v = Get<TcxCustomGridTableView>(view);
  TcxGridDBColumn* c = ColumnOf(v, column);
  return Act([&] { input::DoubleClickCell(v, row, c); });
}

FormUser& FormUser::CheckCell(std::string_view view, int row, std::string_view column, bool checked) {
  auto& v = Get<TcxCustomGridTableView>(view);
  TcxGridDBColumn* c = ColumnOf(v, column);
  if (c == nullptr || c->Properties.Kind != ekCheckBox)
    user_->Fail("On " + NameOf(*form_) + ": " + std::string(column) + " is no check-box column of " +
                std::string(view));
  if (row >= 0 && row < v.RowCount() && !v.Rows(row).IsGroupRow &&
      (v.CellText(v.Rows(row).RecordIndex, *c) == "[x]") == checked)
    return *this;
  return Act([&] { input::ClickCell(v, row, c); });
}

FormUser& FormUser::TypeCell(std::string_view view, int row, std::string_view column, std::string_view text) {
  auto& v = Get<TcxCustomGridTableView>(view);
  TcxGridDBColumn* c = ColumnOf(v, column);
  if (c == nullptr) user_->Fail("On " + NameOf(*form_) + ": no column named to type into on " + std::string(view));
  return Act([&] { input::TypeCell(v, row, *c, text); });
}

FormUser& FormUser::ClickCellButton(std::string_view view, int row, std::string_view column) {
  auto& v = Get<TcxCustomGridTableView>(view);
  TcxGridDBColumn* c = ColumnOf(v, column);
  if (c == nullptr) user_->Fail("On " + NameOf(*form_) + ": no column named to click on " + std::string(view));
  return Act([&] { input::ClickCellButton(v, row, *c); });
}

FormUser& FormUser::ClickNewItemRow(std::string_view view) {
  auto& v = Get<TcxCustomGridTableView>(view);
  return Act([&] { input::ClickNewItemRow(v); });
}

FormUser& FormUser::Expand(std::string_view view, int row, bool expanded) {
  auto& v = Get<TcxCustomGridTableView>(view);
  return Act([&] { input::ExpandRow(v, row, expanded); });
}

FormUser& FormUser::ExpandAll(std::string_view view, bool expanded) {
  auto& v = Get<TcxCustomGridTableView>(view);
  return Act([&] { input::ExpandAll(v, expanded); });
}

FormUser& FormUser::Navigate(std::string_view navigator, TNavigateBtn button) {
  auto& n = Get<TDBNavigator>(navigator);
  return Act([&] { input::ClickButton(n, button); });
}

FormUser& FormUser::ClickRecord(std::string_view grid, int record, TShiftState shift) {
  auto& g = Get<TDBGrid>(grid);
  return Act([&] { input::ClickRecord(g, record, shift); });
}

FormUser& FormUser::DoubleClickRecord(std::string_view grid, int record) {
  auto& g = Get<TDBGrid>(grid);
  return Act([&] { input::DoubleClickRecord(g, record); });
}

FormUser& FormUser::ClickTitle(std::string_view grid, std::string_view column) {
  auto& g = Get<TDBGrid>(grid);
  TColumn* c = g.ColumnByName(column);
  if (c == nullptr)
    user_->Fail("On " + NameOf(*form_) + ": " + std::string(grid) + " shows no column " + std::string(column) + "\n" +
                RenderText(*form_));
  return Act([&] { input::ClickTitle(g, *c); });
}

FormUser& FormUser::ClickPanel(std::string_view grid, int panel) {
  auto& g = Get<TDBCtrlGrid>(grid);
  return Act([&] { input::ClickPanel(g, panel); });
}

FormUser& FormUser::CloseWindow() {
  return Act([&] { input::CloseWindow(*form_); });
}

std::string FormUser::Text() const { return RenderText(*form_); }

// --- ScriptedUser --------------------------------------------------------------------------

ScriptedUser::ScriptedUser(TApplication& app, FailureSink sink)
    : app_(app), previous_(app.InstalledRunner()), sink_(std::move(sink)) {
  app_.SetModalRunner(this);
}

ScriptedUser::~ScriptedUser() {
  app_.SetModalRunner(previous_);
  if (!failed_) {
    for (const Expectation& e : expected_) Report("Expected " + e.Describe() + ", but it never appeared");
  }
}

ScriptedUser& ScriptedUser::ExpectForm(std::string form, FormStep step) {
  Expectation e{Expectation::Kind::Form};
  e.form = std::move(form);
  e.step = std::move(step);
  expected_.push_back(std::move(e));
  return *this;
}

ScriptedUser& ScriptedUser::ExpectBox(BoxMatch match, TModalResult answer) {
  Expectation e{Expectation::Kind::Box};
  e.box = std::move(match);
  e.answer = answer;
  expected_.push_back(std::move(e));
  return *this;
}

ScriptedUser& ScriptedUser::ExpectBox(std::string text, TModalResult answer) {
  return ExpectBox(BoxMatch{.text = std::move(text)}, answer);
}

ScriptedUser& ScriptedUser::ExpectBox(BoxMatch match, TModalResult answer, std::function<void()> meanwhile) {
  ExpectBox(std::move(match), answer);
  expected_.back().meanwhile = std::move(meanwhile);
  return *this;
}

ScriptedUser& ScriptedUser::ExpectFileDialog(std::optional<std::string> file_name) {
  Expectation e{Expectation::Kind::FileDialog};
  e.file_name = std::move(file_name);
  expected_.push_back(std::move(e));
  return *this;
}

ScriptedUser& ScriptedUser::ExpectPrintDialog(bool confirm) {
  Expectation e{Expectation::Kind::PrintDialog};
  e.confirm = confirm;
  expected_.push_back(std::move(e));
  return *this;
}

void ScriptedUser::Wait(rtl::FakeClock& clock, int milliseconds) {
  clock.AdvanceMilliseconds(milliseconds);
  app_.ProcessMessages();
}

void ScriptedUser::VerifyDone() {
  std::deque<Expectation> pending;
  pending.swap(expected_);
  for (const Expectation& e : pending) Report("Expected " + e.Describe() + ", but it never appeared");
}

void ScriptedUser::Report(const std::string& message) {
  if (sink_) {
    sink_(message);
  } else {
    ADD_FAILURE() << message;
  }
}

void ScriptedUser::Fail(const std::string& message) {
  if (!failed_) {
    failed_ = true;
    Report(message);
  }
  throw ScriptFailure(message);
}

std::string ScriptedUser::Expectation::Describe() const {
  switch (kind) {
    case Kind::Form:
      return "the modal form " + form;
    case Kind::Box:
      return "the message box \"" + box.text + "\"";
    case Kind::FileDialog:
      return "a file dialog";
    case Kind::PrintDialog:
      return "a print dialog";
  }
  return {};
}

ScriptedUser::Expectation ScriptedUser::Next(Expectation::Kind kind, const std::string& seen,
                                             const std::string& detail) {
  if (failed_) throw ScriptFailure("the script has already failed; " + seen + " appeared");
  log_.push_back(seen);
  if (expected_.empty()) Fail("Unexpected " + seen + ":\n" + detail);
  if (expected_.front().kind != kind) {
    Fail("Expected " + expected_.front().Describe() + ", but " + seen + " appeared:\n" + detail);
  }
  Expectation e = std::move(expected_.front());
  expected_.pop_front();
  return e;
}

void ScriptedUser::RunModal(TForm& form) {
  const std::string seen = "form " + NameOf(form);
  if (!expected_.empty() && expected_.front().kind == Expectation::Kind::Form &&
      expected_.front().form != form.Name() && expected_.front().form != form.ClassName() && !failed_) {
    log_.push_back(seen);
    Fail("Expected " + expected_.front().Describe() + ", but the modal form " + NameOf(form) + " (" +
         form.ClassName() + ") appeared:\n" + RenderText(form));
  }
  Expectation e = Next(Expectation::Kind::Form, seen, RenderText(form));
  FormUser user(*this, form);
  try {
    if (e.step) e.step(user);
  } catch (const ScriptFailure&) {
    throw;
  } catch (const FrontEndError& error) {
    Fail(std::string(error.what()) + "\n" + RenderText(form));
  } catch (const std::exception& error) {
    Fail("The step for " + NameOf(form) + " raised: " + error.what() + "\n" + RenderText(form));
  }
  if (!form.ModalRunEnded())
    Fail("The script did not end the modal run of " + NameOf(form) + ":\n" + RenderText(form));
}

TModalResult ScriptedUser::ShowMessageBox(const MessageBoxInfo& box) {
  const std::string seen = "box " + RenderText(box);
  if (!expected_.empty() && expected_.front().kind == Expectation::Kind::Box && !failed_ &&
      !BoxMatches(expected_.front().box, box)) {
    log_.push_back(seen);
    Fail("Expected " + expected_.front().Describe() + ", but the message box " + RenderText(box) +
         " appeared");
  }
  Expectation e = Next(Expectation::Kind::Box, seen, RenderText(box));
  if (e.meanwhile) e.meanwhile();
  TModalResult answer = e.answer == kEscape ? box.EscapeResult : e.answer;
  if (answer == mrNone) Fail("The message box cannot be dismissed with Esc: " + RenderText(box));
  if (!box.HasButton(answer)) {
    Fail("The answer " + ModalResultName(answer) + " is not a button of the message box " + RenderText(box));
  }
  return answer;
}

bool ScriptedUser::ExecuteDialog(TCommonDialog& dialog) {
  const std::string seen = "dialog " + NameOf(dialog);
  auto* file = dynamic_cast<TOpenDialog*>(&dialog);
  Expectation e = Next(file != nullptr ? Expectation::Kind::FileDialog : Expectation::Kind::PrintDialog, seen,
                       NameOf(dialog) + " (" + dialog.ClassName() + ") \"" + dialog.Title + "\"");
  if (file == nullptr) return e.confirm;
  if (!e.file_name) return false;
  std::string name = *e.file_name;
  size_t slash = name.find_last_of('/');
  if (!file->DefaultExt.empty() &&
      name.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) {
    name += "." + file->DefaultExt;
  }
  file->FileName = name;
  return true;
}

}  // namespace orv::ui::testing
