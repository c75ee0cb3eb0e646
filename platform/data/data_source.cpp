#include "platform/data/data_source.h"

#include <algorithm>

namespace orv::data {

namespace {

bool IsEditState(TDataSetState s) { return s == dsEdit || s == dsInsert; }

}  // namespace

// ---- TDataLink -----------------------------------------------------------------------------

TDataLink::~TDataLink() {
  if (source_) std::erase(source_->links_, this);
}

void TDataLink::SetDataSource(TDataSource* source) {
  if (source_ == source) return;
  if (source_) std::erase(source_->links_, this);
  source_ = source;
  if (source_) source_->links_.push_back(this);
  UpdateState();
}

TDataSet* TDataLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

bool TDataLink::Edit() {
  if (source_) source_->Edit();
  const TDataSet* ds = DataSet();
  return ds && IsEditState(ds->State());
}

void TDataLink::UpdateState() {
  const bool active = source_ && source_->State() != dsInactive;
  if (active != active_) {
    active_ = active;
    ActiveChanged();
  }
  const bool editing = active_ && IsEditState(source_->State());
  if (editing != editing_) {
    editing_ = editing;
    EditingChanged();
  }
}

void TDataLink::DataEvent(TDataEvent event, TField* field) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!active_) return;
  switch (event) {
    case deFieldChange:
      RecordChanged(field);
      break;
    case deRecordChange:
      RecordChanged(nullptr);
      break;
    case deDataSetChange:
      DataSetChanged();
      break;
    case deDataSetScroll:
      DataSetScrolled(0);
      break;
    case deLayoutChange:
      LayoutChanged();
      break;
    case deUpdateRecord:
      UpdateData();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case deUpdateState:
      break;
  }
}

// ---- TDataSource ---------------------------------------------------------------------------

TDataSource::~TDataSource() {
  if (dataset_) dataset_->RemoveSource(this);
  RemoveFreeNotification(dataset_);
  dataset_ = nullptr;
  for (TDataLink* link : links_) {
    link->source_ = nullptr;
    link->active_ = link->editing_ = false;
  }
}

void TDataSource::SetDataSet(TDataSet* dataset) {
  if (dataset_ == dataset) return;
  if (dataset_) {
    dataset_->RemoveSource(this);
    RemoveFreeNotification(dataset_);
  }
  dataset_ = dataset;
  if (dataset_) {
    dataset_->AddSource(this);
    FreeNotification(dataset_);
  }
  UpdateState();
}

void TDataSource::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  if (operation == rtl::opRemove && dataset_ && static_cast<rtl::TComponent*>(dataset_) == component) {
    dataset_ = nullptr;
    UpdateState();
  }
}

void TDataSource::SetEnabled(bool enabled) {
  enabled_ = enabled;
  UpdateState();
}

void TDataSource::Edit() {
  if (AutoEdit && dataset_ && dataset_->State() == dsBrowse) dataset_->Edit();
}

void TDataSource::UpdateState() {
  const TDataSetState state = (enabled_ && dataset_) ? dataset_->State() : dsInactive;
  if (state == state_) return;
  state_ = state;
  const std::vector<TDataLink*> copy = links_;
  for (TDataLink* link : copy)
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->UpdateState();
  if (OnStateChange) OnStateChange(*this);
}

void TDataSource::DataEvent(TDataEvent event, TField* field) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (state_ == dsInactive) return;
  const std::vector<TDataLink*> copy = links_;
  for (TDataLink* link : copy)
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->DataEvent(event, field);
  switch (event) {
    case deFieldChange:
      if (OnDataChange) OnDataChange(*this, field);
      break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(*this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(*this);
      break;
    default:
      break;
  }
}

}  // namespace orv::data
