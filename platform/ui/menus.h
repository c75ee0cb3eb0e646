#pragma once
// Menus: menu items with short cuts, popup menus attached to controls, the form's main menu.
//
// Items are components like any other (the form owns them and lists them among its
// Components); a menu holds them as the children of its root item. A key reaches a menu's
// short cuts only through a control the menu is attached to (its PopupMenu, or the form's
// Menu): a menu attached to nothing never acts.

#include <string>
#include <vector>

#include "platform/ui/component.h"
#include "platform/ui/keys.h"

namespace orv::ui {

class TMenu;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  std::string Caption;  // "-" makes the item a separator line
  std::string Hint;
  TShortCut ShortCut;
  bool Enabled = true;
  bool Visible = true;
  bool Checked = false;
  TNotifyEvent OnClick;

  // Runs OnClick when the item is enabled; a disabled item does nothing, even from code.
  virtual void Click();

  // Child items (a submenu, or the top items of a menu's root).
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const;
  TMenuItem* Parent() const { return parent_; }
  int MenuIndex() const;
  bool IsLine() const { return Caption == "-"; }
  // The menu the item belongs to (through its parents), or null.
  TMenu* GetParentMenu() const;
  // The item with this short cut at any depth below, visible or not, or null.
  TMenuItem* FindItem(TShortCut shortcut) const;

  bool SetTextProperty(std::string_view property, const std::string& value) override;
  void Describe(TextView& view) const override;

 private:
  friend class TMenu;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;  // set on a menu's root only
  std::vector<TMenuItem*> items_;
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* owner);

  // The root: its children are the menu's top items.
  TMenuItem* Items() const { return items_; }
  // A key with this short cut: the item that has it is clicked (its parents' OnClick first,
  // root downwards; a disabled item or parent stops there). True when an item has the short
  // cut, enabled or not: the key is then used up.
  bool IsShortCut(TShortCut shortcut);

  void Describe(TextView& view) const override;

 private:
  TMenuItem* items_;
};

class TPopupMenu : public TMenu {
 public:
  using TMenu::TMenu;
  bool AutoPopup = true;
  // The control the menu was last opened on.
  TComponent* PopupComponent = nullptr;
  TNotifyEvent OnPopup;
  // The menu opens (on a right click of a control it is attached to): runs OnPopup.
  virtual void Popup(int x, int y);
};

class TMainMenu : public TMenu {
 public:
  using TMenu::TMenu;
};

}  // namespace orv::ui
