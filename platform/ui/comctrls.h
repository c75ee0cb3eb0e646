#pragma once
// Page controls: tab sheets inside a page control, one shown at a time. The sheets are the
// page control's TTabSheet children in the order they were put in; only the active one is
// visible (so controls on the others cannot take the focus). The first sheet put in becomes
// active.

#include <functional>

#include "platform/ui/controls.h"

namespace orv::ui {

class TPageControl;

class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* owner);
  TPageControl* PageControl() const;
  void SetPageControl(TPageControl* control);
  // A sheet without visible tab can still be made active by code, not by the user.
  bool TabVisible = true;
  // Position among the page control's sheets; -1 outside one.
  int PageIndex() const;
  bool FocusOnClick() const override { return false; }
  // Flagged "tab hidden" without a visible tab (an inactive page is "hidden" as any control).
  void Describe(TextView& view) const override;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* owner);
  int PageCount() const;
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const { return active_; }
  // By code: no handler runs. The sheet must be one of this control's (null: none).
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

  // The user clicks page's tab: OnChanging may refuse; otherwise the page becomes active and
  // OnChange runs.
  void UserSelect(TTabSheet* page);
  // Ctrl+Tab (forward) or Ctrl+Shift+Tab: the user goes to the next page with a visible tab,
  // from the last back to the first, as by a click on its tab. When the focus was on the page
  // left, it goes to the first control of the new page that takes it. False when there is no
  // other page to go to.
  bool SelectNextPage(bool forward);

  void Describe(TextView& view) const override;

 protected:
  void ChildAdded(TControl* child) override;
  void ChildRemoved(TControl* child) override;

 private:
  TTabSheet* active_ = nullptr;
};

}  // namespace orv::ui
