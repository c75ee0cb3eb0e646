#pragma once
// TDataSource joins a dataset to the data-aware controls (and to detail queries): it passes
// on the dataset's state and data changes to its data links and to its own OnStateChange and
// OnDataChange handlers. TDataLink is what a control (or a detail query) derives from to
// hear them.
//
// A data source is a component (made by its form or data module with rtl::Create). Its link
// to the dataset is a free notification, so either may be freed first: a source whose dataset
// goes becomes inactive. A data link (not a component) unhooks itself when it goes; a source
// going leaves its links without source.

#include <functional>
#include <string>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/rtl/component.h"

namespace orv::data {

class TDataSource;

class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return source_; }
  void SetDataSource(TDataSource* source);
  TDataSet* DataSet() const;
  // The source has an open dataset (and is enabled).
  bool Active() const { return active_; }
  // The dataset is in edit or insert state.
  bool Editing() const { return editing_; }
  // Puts the dataset into edit state when the source allows it (AutoEdit); true when the
  // dataset is in edit or insert state afterwards.
  bool Edit();

 protected:
  virtual void ActiveChanged() {}
  virtual void EditingChanged() {}
  // The rows or the position changed; by default the record changed.
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int) { DataSetChanged(); }
  virtual void LayoutChanged() { DataSetChanged(); }
  // A field of the active record (field) or the whole record (nullptr) changed.
  virtual void RecordChanged(TField*) {}
  // Write the control's pending text into its field (the dataset is about to post).
  virtual void UpdateData() {}
  // The dataset is about to post or leave its record.
  virtual void CheckBrowseMode() {}

 private:
  friend class TDataSource;
  void DataEvent(TDataEvent event, TField* field);
  void UpdateState();

  TDataSource* source_ = nullptr;
  bool active_ = false;
  bool editing_ = false;
};

class TDataSource : public rtl::TComponent {
 public:
  explicit TDataSource(rtl::TComponent* owner = nullptr) : rtl::TComponent(owner) {}
  ~TDataSource() override;

  // Controls may put the dataset into edit state when the user types.
  bool AutoEdit = true;

  TDataSet* DataSet() const { return dataset_; }
  void SetDataSet(TDataSet* dataset);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // The dataset's state; dsInactive without an open dataset or while disabled.
  TDataSetState State() const { return state_; }
  // Edit() of the dataset when AutoEdit is on and it is in browse state.
  void Edit();

  std::function<void(TDataSource& Sender)> OnStateChange;
  // After a field (Field) or the record or the rows (nullptr) changed.
  std::function<void(TDataSource& Sender, TField* Field)> OnDataChange;
  std::function<void(TDataSource& Sender)> OnUpdateData;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent event, TField* field);
  void UpdateState();

  TDataSet* dataset_ = nullptr;
  bool enabled_ = true;
  TDataSetState state_ = dsInactive;
  std::vector<TDataLink*> links_;
};

}  // namespace orv::data
