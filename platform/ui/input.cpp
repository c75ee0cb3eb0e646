#include "platform/ui/input.h"

#include <algorithm>

#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/utf8.h"

namespace orv::ui {

// Reaches the protected key and mouse handling of controls for the user's actions.
struct InputDispatch {
  static void KeyDown(TWinControl& c, Word& key, TShiftState shift) { c.KeyDown(key, shift); }
  static void KeyUp(TWinControl& c, Word& key, TShiftState shift) { c.KeyUp(key, shift); }
  static void KeyPress(TWinControl& c, char32_t& key) { c.KeyPress(key); }
  static void DefaultKeyDown(TWinControl& c, Word key, TShiftState shift) { c.DefaultKeyDown(key, shift); }
  static void DefaultKeyPress(TWinControl& c, char32_t key) { c.DefaultKeyPress(key); }
  static bool WantsReturn(const TWinControl& c) { return c.WantsReturn(); }
  static bool FocusOnClick(const TWinControl& c) { return c.FocusOnClick(); }
  static void MouseClick(TControl& c) { c.MouseClick(); }
};

namespace input {
namespace {

std::string Who(const TControl& control) {
  std::string who =
      (control.Name().empty() ? "<unnamed>" : control.Name()) + " (" + control.ClassName() + ")";
  if (TForm* form = GetParentForm(&control); form != nullptr && form != &control)
    who += " on " + form->Name();
  return who;
}

}  // namespace

void Refuse(std::string_view what, const TControl& control, std::string_view why) {
  throw FrontEndError("The user cannot " + std::string(what) + " " + Who(control) + ": " + std::string(why));
}

namespace {

void CheckFormReachable(const TForm& form, const std::string& what, const TControl& control) {
  if (!form.Visible()) Refuse(what, control, "the form is not shown");
  if (!form.Enabled()) Refuse(what, control, "the form is disabled");
  const auto& modal = Application().ModalForms();
  if (modal.empty() || modal.back() == &form) return;
  // A form shown after the modal one lies above it and can be used.
  const auto& z = Application().Screen().ZOrder();
  auto form_at = std::find(z.begin(), z.end(), &form);
  auto modal_at = std::find(z.begin(), z.end(), modal.back());
  if (form_at != z.end() && modal_at != z.end() && form_at > modal_at) return;
  Refuse(what, control, "the modal form " + modal.back()->Name() + " is in front");
}

TForm& CheckReachable(const TControl& control, const std::string& what) {
  TForm* form = GetParentForm(&control);
  if (form == nullptr) Refuse(what, control, "it is on no form");
  CheckFormReachable(*form, what, control);
  if (!control.Showing()) Refuse(what, control, "it is not showing");
  for (const TControl* c = &control; c != nullptr; c = c->Parent()) {
    if (!c->Enabled()) Refuse(what, control, c == &control ? "it is disabled" : c->Name() + " is disabled");
  }
  return *form;
}

// Moves the focus to control as a click into it would; false when it did not arrive.
bool FocusByClick(TWinControl& control, TForm& form) {
  if (&control == &form || !InputDispatch::FocusOnClick(control) || !control.CanFocus()) return true;
  if (!control.Focused()) control.SetFocus();
  return control.Focused();
}

bool ShortCutPhase(TForm& form, TWinControl& target, TShortCut shortcut) {
  for (TControl* c = &target; c != nullptr; c = c->Parent()) {
    if (TPopupMenu* menu = c->PopupMenu(); menu != nullptr && menu->IsShortCut(shortcut)) return true;
  }
  return form.Menu() != nullptr && form.Menu()->IsShortCut(shortcut);
}

bool DialogKeyPhase(TForm& form, TWinControl& target, Word key, TShiftState shift) {
  if (key == VK_TAB && shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
    // The page control that has the focus or holds it turns its pages (the outermost one).
    TPageControl* pages = nullptr;
    for (TControl* c = &target; c != nullptr && c != &form; c = c->Parent())
      if (auto* p = dynamic_cast<TPageControl*>(c)) pages = p;
    if (pages == nullptr) return false;
    pages->SelectNextPage(!shift.Contains(ssShift));
    return true;
  }
  if (!shift.Empty() || (key != VK_RETURN && key != VK_ESCAPE)) return false;
  if (key == VK_RETURN) {
    if (auto* focused = dynamic_cast<TButton*>(&target)) {
      focused->Click();
      return true;
    }
    if (InputDispatch::WantsReturn(target)) return false;
  }
  for (TWinControl* c : form.TabOrderList()) {
    auto* button = dynamic_cast<TButton*>(c);
    if (button == nullptr || !button->CanFocus()) continue;
    if ((key == VK_RETURN && button->Default) || (key == VK_ESCAPE && button->Cancel)) {
      button->Click();
      return true;
    }
  }
  return false;
}

void KeyStroke(TForm& form, Word key, TShiftState shift, char32_t ch) {
  CheckFormReachable(form, "type into", form);
  TWinControl* target = form.ActiveControl() != nullptr ? form.ActiveControl() : &form;
  const bool preview = form.KeyPreview && target != &form;
  Application().HandleMessage(target, [&] {
    bool used = false;
    if (key != 0)
      used = ShortCutPhase(form, *target, TShortCut{key, shift}) || DialogKeyPhase(form, *target, key, shift);
    if (!used && key != 0) {
      Word k = key;
      if (preview) InputDispatch::KeyDown(form, k, shift);
      if (k != 0) InputDispatch::KeyDown(*target, k, shift);
      if (k != 0) InputDispatch::DefaultKeyDown(*target, k, shift);
    }
    if (!used && ch != 0 && form.Visible() && !(form.Modal() && form.ModalResult != mrNone)) {
      char32_t c = ch;
      if (preview) InputDispatch::KeyPress(form, c);
      if (c != 0) InputDispatch::KeyPress(*target, c);
      if (c != 0) InputDispatch::DefaultKeyPress(*target, c);
    }
    if (key != 0 && form.Visible() && !(form.Modal() && form.ModalResult != mrNone)) {
      Word k = key;
      if (preview) InputDispatch::KeyUp(form, k, shift);
      if (k != 0) InputDispatch::KeyUp(*target, k, shift);
    }
  });
}

// Every control inside container (graphic ones too), depth first.
void CollectControls(const TWinControl& container, std::vector<TControl*>& out) {
  for (int i = 0; i < container.ControlCount(); ++i) {
    TControl* c = container.Controls(i);
    out.push_back(c);
    if (auto* w = dynamic_cast<TWinControl*>(c)) CollectControls(*w, out);
  }
}

}  // namespace

void Click(TControl& control) {
  TForm& form = CheckReachable(control, "click");
  Application().HandleMessage(&control, [&] {
    if (auto* windowed = dynamic_cast<TWinControl*>(&control)) {
      if (!FocusByClick(*windowed, form)) return;
    }
    InputDispatch::MouseClick(control);
  });
}

void DoubleClick(TControl& control) {
  Click(control);
  SecondClick(control);
}

void SecondClick(TControl& control) {
  if (!control.Showing() || GetParentForm(&control) == nullptr) return;
  CheckReachable(control, "double-click");
  Application().HandleMessage(&control, [&] { control.DblClick(); });
}

void Focus(TWinControl& control) {
  CheckReachable(control, "focus");
  if (!control.CanFocus()) Refuse("focus", control, "it cannot take the focus");
  Application().HandleMessage(&control, [&] { control.SetFocus(); });
}

void PressKey(TForm& form, Word key, TShiftState shift) {
  KeyStroke(form, key, shift, key == VK_TAB ? 0 : KeyChar(key, shift));
}

void TypeText(TForm& form, std::string_view text) {
  for (char32_t c : utf8::Decode(text)) {
    TShortCut key = KeyForChar(c);
    KeyStroke(form, key.Key, key.Shift, c == U'\t' ? 0 : c);
  }
}

namespace {

std::string MenuItemName(const TMenuItem& item) {
  return (item.Name().empty() ? std::string("<unnamed>") : item.Name()) + " (TMenuItem)";
}

}  // namespace

TControl* MenuHost(TMenuItem& item) {
  TMenu* menu = item.GetParentMenu();
  if (menu == nullptr) return nullptr;
  const auto& z = Application().Screen().ZOrder();
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    TForm* form = *it;
    if (menu == form->Menu() || menu == form->PopupMenu()) return form;
    std::vector<TControl*> controls;
    CollectControls(*form, controls);
    for (TControl* c : controls)
      if (c->PopupMenu() == menu && c->Showing()) return c;
  }
  return nullptr;
}

void OpenPopupMenu(TPopupMenu& popup, TControl& host) {
  CheckReachable(host, "open the menu of");
  if (!popup.AutoPopup)
    throw FrontEndError("The user cannot open " + popup.Name() + " (TPopupMenu): it does not open by itself");
  Application().HandleMessage(&popup, [&] {
    popup.PopupComponent = &host;
    popup.Popup(0, 0);
  });
}

void ChooseOpenedMenuItem(TMenuItem& item) {
  for (const TMenuItem* i = &item; i != nullptr && i->Parent() != nullptr; i = i->Parent()) {
    if (!i->Visible) throw FrontEndError("The user cannot choose " + MenuItemName(item) + ": it is hidden");
    if (!i->Enabled) throw FrontEndError("The user cannot choose " + MenuItemName(item) + ": it is disabled");
  }
  Application().HandleMessage(&item, [&] { item.Click(); });
}

void ChooseMenuItem(TMenuItem& item) {
  TMenu* menu = item.GetParentMenu();
  const std::string who = MenuItemName(item);
  if (menu == nullptr) throw FrontEndError("The user cannot choose " + who + ": it belongs to no menu");
  TControl* host = MenuHost(item);
  if (host == nullptr)
    throw FrontEndError("The user cannot choose " + who + ": its menu is attached to nothing shown");
  CheckReachable(*host, "open the menu of");
  if (auto* popup = dynamic_cast<TPopupMenu*>(menu)) {
    if (!popup->AutoPopup)
      throw FrontEndError("The user cannot choose " + who + ": its popup menu does not open");
    OpenPopupMenu(*popup, *host);
  }
  ChooseOpenedMenuItem(item);
}

void CloseWindow(TForm& form) {
  CheckFormReachable(form, "close", form);
  if (form.BorderStyle == bsNone || !form.BorderIcons.Contains(biSystemMenu)) {
    Refuse("close", form, "the window has no close button");
  }
  Application().HandleMessage(&form, [&] { form.Close(); });
}

TControl* SplitterSizes(const TSplitter& splitter) {
  TWinControl* parent = splitter.Parent();
  if (parent == nullptr || splitter.Align == alNone || splitter.Align == alClient) return nullptr;
  TControl* sized = nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c == &splitter) break;
    if (c != nullptr && c->Visible() && c->Align == splitter.Align) sized = c;
  }
  return sized;
}

void DragSplitter(TSplitter& splitter, int size) {
  TControl* sized = SplitterSizes(splitter);
  if (sized == nullptr) Refuse("drag", splitter, "it sizes no control");
  CheckReachable(splitter, "drag");
  Application().HandleMessage(&splitter, [&] {
    const int taken = std::max(size, 1);
    if (splitter.Align == alTop || splitter.Align == alBottom) sized->Height = taken;
    else sized->Width = taken;
  });
}

void ResizeWindow(TForm& form, int width, int height) {
  if (!form.Visible()) Refuse("resize", form, "the form is hidden");
  Application().HandleMessage(&form, [&] {
    bool resize = true;
    if (form.OnCanResize) form.OnCanResize(&form, width, height, resize);
    if (!resize) return;
    form.Width = form.ClientWidth = width;
    form.Height = form.ClientHeight = height;
    if (form.OnResize) form.OnResize(&form);
  });
}

namespace {

// The user picks item index of a list control: the focus goes there, then choose runs.
template <class Control>
void ChooseItem(Control& control, int index, const std::function<void()>& choose) {
  TForm& form = CheckReachable(control, "choose in");
  if (index < 0 || index >= control.Items.Count()) {
    Refuse("choose item " + std::to_string(index) + " in", control, "no such item");
  }
  Application().HandleMessage(&control, [&] {
    if (FocusByClick(control, form)) choose();
  });
}

}  // namespace

void SelectItem(TComboBox& combo, int index) {
  ChooseItem(combo, index, [&] { combo.UserSelect(index); });
}

void SelectItem(TRadioGroup& group, int index) {
  ChooseItem(group, index, [&] { group.SetItemIndex(index); });
}

namespace {

template <class Control>
int ItemOfText(const Control& control, std::string_view text) {
  for (int i = 0; i < control.Items.Count(); ++i)
    if (rtl::AnsiSameText(control.Items[i], text)) return i;
  Refuse("choose \"" + std::string(text) + "\" in", control, "no such item");
}

}  // namespace

void SelectText(TComboBox& combo, std::string_view text) { SelectItem(combo, ItemOfText(combo, text)); }

void SelectText(TRadioGroup& group, std::string_view text) { SelectItem(group, ItemOfText(group, text)); }

void SelectTab(TPageControl& control, TTabSheet& page) {
  TForm& form = CheckReachable(control, "choose a tab of");
  if (page.PageControl() != &control)
    Refuse("choose the tab " + page.Name() + " of", control, "no such page");
  if (!page.TabVisible) Refuse("choose the tab " + page.Name() + " of", control, "its tab is hidden");
  Application().HandleMessage(&control, [&] {
    if (FocusByClick(control, form)) control.UserSelect(&page);
  });
}

void SelectCell(TCustomGrid& grid, int col, int row) {
  TForm& form = CheckReachable(grid, "click a cell of");
  if (col < grid.FixedCols() || col >= grid.ColCount() || row < grid.FixedRows() || row >= grid.RowCount()) {
    Refuse("click the cell (" + std::to_string(col) + ", " + std::to_string(row) + ") of", grid,
           "no such cell");
  }
  Application().HandleMessage(&grid, [&] {
    if (FocusByClick(grid, form)) grid.MoveTo(col, row);
  });
}

void ChangeDate(TDateTimePicker& picker, rtl::TDateTime value) {
  TForm& form = CheckReachable(picker, "pick a date in");
  Application().HandleMessage(&picker, [&] {
    if (FocusByClick(picker, form)) picker.UserChange(value);
  });
}

void ActOn(TWinControl& control, std::string_view what, const std::function<void()>& act) {
  TForm& form = CheckReachable(control, std::string(what));
  Application().HandleMessage(&control, [&] {
    if (FocusByClick(control, form)) act();
  });
}

TComponent* FindByName(const TForm& form, std::string_view name) {
  if (TComponent* found = form.FindComponent(name)) return found;
  std::function<TComponent*(const TComponent&)> inside = [&](const TComponent& owner) -> TComponent* {
    for (TComponent* c : owner.ComponentList()) {
      if (dynamic_cast<TForm*>(c)) continue;  // another form's components are not on this one
      if (TComponent* found = c->FindComponent(name)) return found;
      if (TComponent* deeper = inside(*c)) return deeper;
    }
    return nullptr;
  };
  return inside(form);
}

}  // namespace input
}  // namespace orv::ui
