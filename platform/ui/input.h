#pragma once
// The user's actions on the model: what a person at the screen does, turned into the same
// calls a windowed front end would make. The scripted user of the tests acts through these.
//
// Each action runs as one user action of the application (TApplication::HandleMessage): a
// failure raised by a handler goes to the exception handling and ends the action; afterwards
// the innermost modal run is checked for its end and posted work runs. Each action first
// checks that a person could do it, and throws FrontEndError otherwise: the control is not
// showing or not enabled (itself or a container), or its form lies behind the current modal
// form.
//
// Keys: a key goes to the focused control of the form (the form itself when none has the
// focus) in this order:
//   1. short cuts: the popup menus of the focused control and of each container up to the
//      form, then the form's main menu (an item with the key's short cut uses the key up);
//   2. Enter clicks the focused button, or else the form's default button, unless the focused
//      control takes Enter itself (a memo, a grid's cell editor); Esc clicks the form's cancel
//      button; Ctrl+Tab and Ctrl+Shift+Tab turn the pages of the outermost page control that
//      has the focus or holds it (TPageControl::SelectNextPage);
//   3. key down: the form's OnKeyDown first when KeyPreview, then the control's; a handler
//      that sets the key to 0 stops it; then the control's own handling (Tab moves the focus);
//   4. the key's character, if it has one (Tab has none): the form's OnKeyPress first when
//      KeyPreview, then the control's (a handler that sets it to 0 swallows it), then the
//      control's own handling (an edit types it). The character still comes when a key-down
//      handler stopped the key, as in the class library; it does not when the form's modal run
//      is ending or the form was hidden.
// A click on a control that takes the focus moves the focus there first; when the focus
// does not arrive (the exit was refused or failed), the click does not happen.

#include <functional>
#include <string_view>

#include "platform/rtl/types.h"
#include "platform/ui/component.h"
#include "platform/ui/keys.h"

namespace orv::ui {

class TControl;
class TWinControl;
class TForm;
class TMenuItem;
class TPopupMenu;
class TSplitter;
class TComboBox;
class TRadioGroup;
class TPageControl;
class TTabSheet;
class TCustomGrid;
class TDateTimePicker;

namespace input {

// A left click (buttons click, check boxes toggle, radio buttons check themselves).
void Click(TControl& control);
// A double click: the click, then OnDblClick.
void DoubleClick(TControl& control);
// The second press of a double click whose first press came as Click: OnDblClick (a window's
// double click is the two; a grid pack grid's acts on the cell its hit was set to).
void SecondClick(TControl& control);
// Puts the focus on the control (a click into it, or reaching it with the keyboard).
void Focus(TWinControl& control);
// A key with its shift state, to the form's focused control.
void PressKey(TForm& form, Word key, TShiftState shift = {});
// Types the text into the form's focused control, character by character, each as its key
// (characters without a key of their own come as the character alone).
void TypeText(TForm& form, std::string_view text);
// Opens the popup menu of a showing control of the form it belongs to, or the form's main
// menu, and chooses the item. Throws FrontEndError when the item is hidden or disabled after
// OnPopup, or its menu is attached to nothing that shows.
void ChooseMenuItem(TMenuItem& item);
// The parts of ChooseMenuItem, as a window's menus take them: the control (or form) whose
// menu holds the item, the front-most that shows (null: none); the popup menu opened on host
// (a right click: OnPopup runs; throws when the menu does not open by itself or host cannot
// be reached); an item of an opened menu chosen (throws when it is hidden or disabled).
TControl* MenuHost(TMenuItem& item);
void OpenPopupMenu(TPopupMenu& popup, TControl& host);
void ChooseOpenedMenuItem(TMenuItem& item);
// The close button of the form's title bar (Close). Throws FrontEndError for a form without
// system menu or without border.
void CloseWindow(TForm& form);
// The form's window takes a new size (its border dragged, maximized, restored): OnCanResize
// may change the size or refuse it; then the form has it (Width, Height and its client's, the
// model drawing no frame) and OnResize runs. Refused for a hidden form.
void ResizeWindow(TForm& form, int width, int height);
// The control a splitter sizes: the visible one docked on the splitter's side just before it
// (null: none). The user drags the splitter: that control takes the size (its Height for a
// splitter docked at the top or bottom, its Width at the left or right; at least 1). Refused
// for a splitter that sizes nothing or cannot be reached.
TControl* SplitterSizes(const TSplitter& splitter);
void DragSplitter(TSplitter& splitter, int size);
// Picks an item from a combo box's list, or a radio group's button.
void SelectItem(TComboBox& combo, int index);
void SelectItem(TRadioGroup& group, int index);
// The same by the item's text, compared without regard to case (the first that matches).
void SelectText(TComboBox& combo, std::string_view text);
void SelectText(TRadioGroup& group, std::string_view text);
// Clicks a tab of a page control.
void SelectTab(TPageControl& control, TTabSheet& page);
// Clicks a cell of a grid (the focus first, then the current cell moves there).
void SelectCell(TCustomGrid& grid, int col, int row);
// Picks a date (and time) in a date picker.
void ChangeDate(TDateTimePicker& picker, rtl::TDateTime value);

// For the actions of controls declared elsewhere (a lookup combo's list, a navigator's
// buttons): the user works control in a way of its own. The checks of a click first (what
// names the act in a refusal); then, as one user action, the focus as a click gives it and
// act, which does not run when the focus did not arrive.
void ActOn(TWinControl& control, std::string_view what, const std::function<void()>& act);
// Throws FrontEndError "The user cannot <what> <control>: <why>".
[[noreturn]] void Refuse(std::string_view what, const TControl& control, std::string_view why);

// What a person names on the screen: the form's component of that name, or else one owned by
// its components (a grid's view, a view's column), the first found depth first; null when none.
TComponent* FindByName(const TForm& form, std::string_view name);

}  // namespace input
}  // namespace orv::ui
