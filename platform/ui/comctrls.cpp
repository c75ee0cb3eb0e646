#include "platform/ui/comctrls.h"

#include <stdexcept>
#include <vector>

#include "platform/ui/form.h"

namespace orv::ui {

namespace {

std::vector<TTabSheet*> SheetsOf(const TPageControl& control) {
  std::vector<TTabSheet*> sheets;
  for (int i = 0; i < control.ControlCount(); ++i) {
    if (auto* sheet = dynamic_cast<TTabSheet*>(control.Controls(i))) sheets.push_back(sheet);
  }
  return sheets;
}

}  // namespace

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {}

TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }

void TTabSheet::SetPageControl(TPageControl* control) { SetParent(control); }

int TTabSheet::PageIndex() const {
  TPageControl* control = PageControl();
  if (control == nullptr) return -1;
  std::vector<TTabSheet*> sheets = SheetsOf(*control);
  for (size_t i = 0; i < sheets.size(); ++i) {
    if (sheets[i] == this) return static_cast<int>(i);
  }
  return -1;
}

void TTabSheet::Describe(TextView& view) const {
  TWinControl::Describe(view);
  if (!TabVisible) view.flags.push_back("tab hidden");
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) { TabStop = true; }

int TPageControl::PageCount() const { return static_cast<int>(SheetsOf(*this).size()); }

TTabSheet* TPageControl::Pages(int index) const {
  std::vector<TTabSheet*> sheets = SheetsOf(*this);
  if (index < 0 || index >= static_cast<int>(sheets.size())) {
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return sheets[static_cast<size_t>(index)];
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page != nullptr && page->Parent() != this)
    throw EInvalidOperation("The sheet is not a page of " + Name());
  if (page == active_) return;
  TTabSheet* old = active_;
  active_ = page;
  if (page != nullptr) page->SetVisible(true);
  if (old != nullptr) old->SetVisible(false);
}

int TPageControl::ActivePageIndex() const { return active_ == nullptr ? -1 : active_->PageIndex(); }

void TPageControl::SetActivePageIndex(int index) {
  SetActivePage(index < 0 || index >= PageCount() ? nullptr : Pages(index));
}

void TPageControl::UserSelect(TTabSheet* page) {
  if (page == active_) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  SetActivePage(page);
  if (OnChange) OnChange(this);
}

bool TPageControl::SelectNextPage(bool forward) {
  const std::vector<TTabSheet*> sheets = SheetsOf(*this);
  const int count = static_cast<int>(sheets.size());
  if (count == 0) return false;
  const int from = active_ == nullptr ? (forward ? count - 1 : 0) : active_->PageIndex();
  TTabSheet* next = nullptr;
  for (int step = 1; step < count + (active_ == nullptr ? 1 : 0) && next == nullptr; ++step) {
    TTabSheet* candidate = sheets[static_cast<size_t>(((from + (forward ? step : -step)) % count + count) % count)];
    if (candidate->TabVisible) next = candidate;
  }
  if (next == nullptr || next == active_) return false;
  TForm* form = GetParentForm(this);
  const bool focus_on_page =
      form != nullptr && active_ != nullptr && form->ActiveControl() != nullptr && active_->ContainsControl(form->ActiveControl());
  TTabSheet* before = active_;
  UserSelect(next);
  if (active_ == before) return true;  // OnChanging refused
  if (focus_on_page && active_ == next && form->Visible()) {
    if (TWinControl* first = next->FindNextControl(nullptr, true, true)) first->SetFocus();
  }
  return true;
}

void TPageControl::ChildAdded(TControl* child) {
  auto* sheet = dynamic_cast<TTabSheet*>(child);
  if (sheet == nullptr) return;
  if (active_ == nullptr) {
    active_ = sheet;
    sheet->SetVisible(true);
  } else {
    sheet->SetVisible(false);
  }
}

void TPageControl::ChildRemoved(TControl* child) {
  if (child != active_) return;
  active_ = nullptr;
  std::vector<TTabSheet*> sheets = SheetsOf(*this);
  if (!sheets.empty()) SetActivePage(sheets.front());
}

void TPageControl::Describe(TextView& view) const {
  TWinControl::Describe(view);
  view.value = active_ == nullptr ? std::string() : active_->Caption;
}

}  // namespace orv::ui
